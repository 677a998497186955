# File faults of the base library's files and the configuration store's INI
# files. The read-only and full-disk cases mount a small tmpfs (Linux, as
# root) and skip with a message where that cannot be done.
set(TZ_FILE_FAULT_LIBS mvb_profiling mvb_base)
if(TARGET mvb_messages)
  list(APPEND TZ_FILE_FAULT_LIBS mvb_messages)
endif()
mvb_add_gtest(file_fault_tests
              SOURCES file_faults_test.cpp scratch_mount.cpp ${CMAKE_SOURCE_DIR}/tests/profiling/profiling_fixture.cpp
              LIBS ${TZ_FILE_FAULT_LIBS})
target_include_directories(file_fault_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/profiling)

# A writer killed at each of its changing calls in turn: the writer is
# crash_worker, started once per call (both builds).
add_executable(crash_worker crash_worker.cpp crash_cases.cpp)
target_link_libraries(crash_worker PRIVATE ${TZ_FILE_FAULT_LIBS})
mvb_add_gtest(crash_write_tests
              SOURCES crash_write_test.cpp crash_cases.cpp
                      ${CMAKE_SOURCE_DIR}/tests/profiling/profiling_fixture.cpp
                      ${CMAKE_SOURCE_DIR}/tests/profiling/worker_processes.cpp
              LIBS ${TZ_FILE_FAULT_LIBS})
target_include_directories(crash_write_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/profiling)
add_dependencies(crash_write_tests crash_worker)
