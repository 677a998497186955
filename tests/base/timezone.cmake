# Local-time tests in a zone with daylight saving: a process of their own,
# with TZ set (the C library's zone on POSIX; Wine takes the zone of its
# Windows programs from the same variable).
mvb_add_gtest(base_timezone_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/timezone/local_bias_test.cpp
  LIBS ${MVB_BASE_TEST_LIBS}
  ENVIRONMENT TZ=Europe/Berlin)
