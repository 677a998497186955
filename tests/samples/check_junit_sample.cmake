# Installs a build into a fresh prefix, the simulated runtime as its own
# component, and runs the installed JUnit sample against it.
#   cmake -DBUILD=<build folder> -DPREFIX=<prefix> -DJUNIT=<console launcher jar> -P check_junit_sample.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../install/run_step.cmake)

# refused(<what> <expected status> <regex of the one line> <command...>): a
# run of the sample's runner that must end at once with that status and one
# line on standard error matching the pattern, nothing on standard output.
function(refused what expected pattern)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks lines)
  if(NOT status EQUAL expected OR NOT out STREQUAL "" OR NOT lines EQUAL 1 OR NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: expected status ${expected} and one line matching '${pattern}', got status "
                        "${status}:\n--- stdout\n${out}--- stderr\n${err}")
  endif()
endfunction()

set(simulator "${PREFIX}/lib/tezraljni64-simulated-runtime")
file(REMOVE_RECURSE "${PREFIX}")
# The steps' log lies beside the prefix.
get_filename_component(parent "${PREFIX}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}")
run("install" ${CMAKE_COMMAND} --install ${BUILD} --prefix "${PREFIX}")
if(EXISTS "${simulator}")
  message(FATAL_ERROR "a plain install carries the simulated runtime")
endif()
run("install of the simulator" ${CMAKE_COMMAND} --install ${BUILD} --prefix "${PREFIX}" --component simulator)
foreach(file TzWin64.dll TzExt64.dll default-keys.ini README.txt tzsimtest.jar)
  if(NOT EXISTS "${simulator}/${file}")
    message(FATAL_ERROR "not installed: ${simulator}/${file}")
  endif()
endforeach()
file(READ "${simulator}/README.txt" readme)
if(NOT readme MATCHES "^SIMULATED")
  message(FATAL_ERROR "the simulator's README does not say what it is")
endif()
# Every file the README names is installed beside it.
string(REGEX MATCHALL "[A-Za-z0-9_./-]+\\.(md|ini|txt|dll)" named "${readme}")
list(REMOVE_DUPLICATES named)
foreach(file ${named})
  if(NOT EXISTS "${simulator}/${file}")
    message(FATAL_ERROR "the simulator's README names ${file}, which is not installed beside it")
  endif()
endforeach()
set(runner "${PREFIX}/share/tezraljni64/samples/junit/run-tests.sh")
refused("the runner without arguments" 2 "^usage: run-tests.sh <install prefix>" sh "${runner}")
refused("the runner with a JUnit jar that is not there" 2 "${PREFIX}/no-junit.jar .*Debian package junit5"
        sh "${runner}" "${PREFIX}" "${PREFIX}/no-junit.jar")
refused("the runner with a folder that is no prefix" 2 "not an install prefix" sh "${runner}" "${PREFIX}/lib")
run("the JUnit sample" sh "${PREFIX}/share/tezraljni64/samples/junit/run-tests.sh" "${PREFIX}" ${JUNIT})
string(REGEX MATCHALL "([0-9]+) tests successful" passed "${output}")
if(NOT passed STREQUAL "2 tests successful;1 tests successful;4 tests successful")
  message(FATAL_ERROR "the JUnit sample did not run its tests:\n${output}")
endif()
