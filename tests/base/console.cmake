# The console entry's place in the auto-initialisation list, checked in a
# process of its own: base_tests tears the list down in other tests.
mvb_add_gtest(console_registration_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/console_registration.cpp
  LIBS mvb_base)
