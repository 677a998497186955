# Messages of a program without a StartUp object: a process of its own,
# since the base tests construct one before main.
mvb_add_gtest(base_nomodule_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/nomodule/no_start_up_test.cpp
  LIBS ${MVB_BASE_TEST_LIBS})
