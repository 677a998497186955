# Local-time tests in a zone with daylight saving: a process of their own,
# with TZ set (the C library's zone on POSIX; Wine takes the zone of its
# Windows programs from the same variable).
mvb_add_gtest(base_timezone_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/timezone/local_bias_test.cpp
  LIBS ${MVB_BASE_TEST_LIBS}
  ENVIRONMENT TZ=Europe/Berlin)

# The same in a zone whose database entry has a daylight-saving time behind
# its standard time. POSIX only: there the library derives the zone's
# standard time itself, while on Windows the system gives it, and Wine,
# which runs the Windows tests here, takes the database's view of this zone.
if(NOT MVB_WINDOWS)
  mvb_add_gtest(base_timezone_negative_dst_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/timezone/negative_daylight_test.cpp
    LIBS ${MVB_BASE_TEST_LIBS}
    ENVIRONMENT TZ=Europe/Dublin)
endif()
