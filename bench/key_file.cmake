# key_file_bench: the simulated runtime's key-file reader over generated
# files of 10 000 and 100 000 boxes (both builds; the reader is compiled in).
add_executable(key_file_bench ${CMAKE_CURRENT_LIST_DIR}/key_file_bench.cpp ${TZSIM_KEY_FILE_SOURCES})
target_include_directories(key_file_bench PRIVATE ${CMAKE_SOURCE_DIR})
