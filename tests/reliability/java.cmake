# The Java API under hostile callers and concurrent first use: a fuzz run of
# every native method and the concurrent calls, each in a JVM of its own.
# Linux build only, like the other Java tests.
if(MVB_WINDOWS OR NOT TARGET tztests)
  return()
endif()

find_package(Java 17 REQUIRED COMPONENTS Runtime Development)
include(UseJava)

file(GLOB TZ_RELIABILITY_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java/com/morvane/reliability/*.java)
set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 -Xlint:all,-processing -Werror)
add_jar(tzreliability
        SOURCES ${TZ_RELIABILITY_SOURCES}
        INCLUDE_JARS tzjavaapi tztests ${TZ_JUNIT_JAR}
        OUTPUT_DIR ${CMAKE_BINARY_DIR}/bin
        GENERATE_NATIVE_HEADERS tzreliability_headers DESTINATION ${CMAKE_BINARY_DIR}/jni-headers-reliability)
add_dependencies(tzreliability tezraljni64 tzprobe)
add_library(tzjniwarn SHARED jni_warning.cpp)
target_link_libraries(tzjniwarn PRIVATE tz_jni tzreliability_headers)
get_target_property(TZ_RELIABILITY_JAR tzreliability JAR_FILE)
get_target_property(TZ_RELIABILITY_API_JAR tzjavaapi JAR_FILE)
get_target_property(TZ_RELIABILITY_TESTS_JAR tztests JAR_FILE)

# Same pattern as the other Java tests: any JNI warning of -Xcheck:jni fails.
set(TZ_JNI_WARNINGS "${MVB_JNI_CHECK_FAIL}")

# tz_add_reliability_test(<name> <test class> <environment> [-D... options])
function(tz_add_reliability_test name testClass environment)
  add_test(NAME ${name}
           COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni ${ARGN} -Djava.library.path=${CMAKE_BINARY_DIR}/bin
                   -jar ${TZ_JUNIT_JAR} --disable-banner --disable-ansi-colors --fail-if-no-tests
                   --class-path ${TZ_RELIABILITY_API_JAR}:${TZ_RELIABILITY_TESTS_JAR}:${TZ_RELIABILITY_JAR}
                   --reports-dir ${MVB_TEST_RESULTS}/${name}
                   --select-class com.morvane.reliability.${testClass}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${name} PROPERTIES
                       ENVIRONMENT "LD_LIBRARY_PATH=${TZSIM_DIR};${environment}"
                       FAIL_REGULAR_EXPRESSION "${TZ_JNI_WARNINGS}")
endfunction()

# The fuzz run asks the memory transfers for buffers of up to 2 GiB, which
# the address sanitizer would fill at great cost: in that build such
# allocations fail instead (the transfers then fail the call cleanly).
string(REPLACE "ASAN_OPTIONS=" "ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=16:"
       TZ_FUZZ_ENV "${MVB_JVM_SANITIZER_ENV}")
tz_add_reliability_test(java_fuzz NativeFuzzTest "${TZ_FUZZ_ENV}" -Dtz.seed=11)
# Several fresh JVMs, each with other arguments.
foreach(round 1 2 3)
  tz_add_reliability_test(java_concurrent_${round} ConcurrentCallsTest "${MVB_JVM_SANITIZER_ENV}" -Dtz.seed=${round})
endforeach()

# The JNI checks really print what the Java tests fail on: a native method
# that breaks a rule on purpose must produce a line of that pattern.
foreach(rule pending-exception local-references critical-region)
  add_test(NAME java_jni_check_${rule}
           COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -Djava.library.path=${CMAKE_BINARY_DIR}/bin
                   -cp ${TZ_RELIABILITY_JAR} com.morvane.reliability.JniWarningMain ${rule}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(java_jni_check_${rule} PROPERTIES
                       ENVIRONMENT "${MVB_JVM_SANITIZER_ENV}"
                       PASS_REGULAR_EXPRESSION "${TZ_JNI_WARNINGS}")
endforeach()
