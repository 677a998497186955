# GoogleTest for both builds and the helper that turns a folder of test
# sources into one test program.
#
# Linux uses the system's GoogleTest; the Windows build compiles Debian's
# googletest sources with the cross compiler.

if(MVB_WINDOWS)
  set(MVB_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
  if(NOT EXISTS ${MVB_GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${MVB_GTEST_SOURCE_DIR} (Debian package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${MVB_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(MVB_GTEST_LIBS gtest gmock)
  set(MVB_GTEST_MAIN gtest_main)
else()
  find_package(GTest REQUIRED)
  set(MVB_GTEST_LIBS GTest::gtest GTest::gmock)
  set(MVB_GTEST_MAIN GTest::gtest_main)
endif()

# Test results (GoogleTest and JUnit XML) of a build go here; the test
# command of the README sums them up.
set(MVB_TEST_RESULTS ${CMAKE_BINARY_DIR}/test-results)
file(MAKE_DIRECTORY ${MVB_TEST_RESULTS})
# The Windows test programs see the Linux file system as drive Z: under Wine.
if(MVB_WINDOWS)
  set(MVB_TEST_RESULTS_ARG "Z:${MVB_TEST_RESULTS}")
else()
  set(MVB_TEST_RESULTS_ARG "${MVB_TEST_RESULTS}")
endif()

# What a JVM run with -Xcheck:jni prints when the library breaks a JNI rule,
# in one pattern for every test that runs our code in a JVM: the checks'
# warnings and fatal errors ("WARNING in native method: ...", "FATAL ERROR
# in native method: ..."), the local-reference overflow ("WARNING: JNI local
# refs: ..."), and the lines HotSpot starts with "Warning: " (a JNI call
# inside a Get/Release...Critical region, a signal handler the library
# replaced). The Python tests that start JVMs get it as MVB_JNI_CHECK_FAIL.
set(MVB_JNI_CHECK_FAIL "WARNING in native method|FATAL ERROR in native method|JNI local refs|Warning: ")

# mvb_add_gtest(<name> SOURCES <files...> [LIBS <targets...>]
#               [ENVIRONMENT <VAR=value...>] [NO_MAIN])
# Builds one test program and registers it with CTest (under Wine for the
# Windows build, through CMAKE_CROSSCOMPILING_EMULATOR).
function(mvb_add_gtest name)
  cmake_parse_arguments(T "NO_MAIN" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${MVB_GTEST_LIBS})
  if(NOT T_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${MVB_GTEST_MAIN})
  endif()
  add_test(NAME ${name}
           COMMAND ${name} --gtest_output=xml:${MVB_TEST_RESULTS_ARG}/${name}.xml
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(T_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()
