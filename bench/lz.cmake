# The LZ codec against the system's compress (Linux build): lz_file, a
# stream filter over the codec, and lz_bench, which times it and compress
# as whole processes over the same files.
if(MVB_WINDOWS)
  return()
endif()

add_executable(lz_file ${CMAKE_CURRENT_LIST_DIR}/lz_file.cpp)
target_link_libraries(lz_file PRIVATE mvb_base)

add_executable(lz_bench ${CMAKE_CURRENT_LIST_DIR}/lz_bench.cpp)
target_link_libraries(lz_bench PRIVATE mvb_base)
add_dependencies(lz_bench lz_file)
