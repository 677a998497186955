# call_cost: cost per call of the Java API, with the API jar and with the
# declared API (java/declared), against an empty JNI method and against JNA
# (Debian package libjna-java). Linux build; run it with
#   cmake --build build/linux --target run_call_cost
# which prints the table and writes build/linux/call_cost.png.
# The probe classes of the Java tests program the simulated runtime; their
# folder is configured after this one, so the jar is named by its path.
if(MVB_WINDOWS OR NOT TARGET tzjavaapi)
  return()
endif()
set(TZ_BENCH_TESTS_JAR ${CMAKE_BINARY_DIR}/bin/tztests.jar)
set(TZ_JNA_JAR /usr/share/java/jna.jar CACHE FILEPATH "JNA (Debian package libjna-java)")
if(NOT EXISTS ${TZ_JNA_JAR})
  message(STATUS "${TZ_JNA_JAR} not found (Debian package libjna-java): call_cost skipped")
  return()
endif()

find_package(Java 17 REQUIRED COMPONENTS Runtime Development)
include(UseJava)
file(GLOB TZ_BENCH_JAVA CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java/com/morvane/bench/*.java)
set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 -Xlint:all,-processing -Werror)
add_jar(tzbench
        SOURCES ${TZ_BENCH_JAVA}
        INCLUDE_JARS tzjavaapi ${TZ_BENCH_TESTS_JAR} ${TZ_JNA_JAR}
        OUTPUT_DIR ${CMAKE_BINARY_DIR}/bin
        GENERATE_NATIVE_HEADERS tzbench_headers DESTINATION ${CMAKE_BINARY_DIR}/jni-headers-bench)
add_library(tzbenchfloor SHARED ${CMAKE_CURRENT_SOURCE_DIR}/call_cost_floor.cpp)
target_link_libraries(tzbenchfloor PRIVATE tz_jni tzbench_headers ${CMAKE_DL_LIBS})
add_dependencies(tzbench tztests tezraljni64 tzprobe)

get_target_property(TZ_BENCH_JAR tzbench JAR_FILE)
get_target_property(TZ_BENCH_API_JAR tzjavaapi JAR_FILE)
get_target_property(TZ_BENCH_DECLARED_JAR tzdeclaredapi JAR_FILE)
add_custom_target(run_call_cost
  COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${TZSIM_DIR}
          ${Java_JAVA_EXECUTABLE} -Djava.awt.headless=true -Djava.library.path=${CMAKE_BINARY_DIR}/bin
          -Dtz.runtime=${TZSIM_DIR}/TzWin64.dll -Dtz.declared.jar=${TZ_BENCH_DECLARED_JAR}
          -cp ${TZ_BENCH_API_JAR}:${TZ_BENCH_TESTS_JAR}:${TZ_BENCH_JAR}:${TZ_JNA_JAR}
          com.morvane.bench.CallCost ${CMAKE_BINARY_DIR}/call_cost.png
  DEPENDS tzbench tzbenchfloor tezraljni64 tzprobe tzsim_main tzdeclaredapi
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
  USES_TERMINAL
  VERBATIM)
