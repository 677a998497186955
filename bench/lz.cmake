# The LZ codec against the system's compress (Linux build): lz_file, a
# stream filter over the codec, and lz_bench, which times it and compress
# as whole processes over the same files.
if(MVB_WINDOWS)
  return()
endif()

add_executable(lz_file ${CMAKE_CURRENT_LIST_DIR}/lz_file.cpp)
target_link_libraries(lz_file PRIVATE mvb_base)
# compress, a C program, loads no C++ runtime; with the runtime linked in,
# lz_file does not either, and the short rows time the codec rather than
# the loading of a shared library.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT MVB_SANITIZE)
  target_link_options(lz_file PRIVATE -static-libstdc++ -static-libgcc)
endif()

add_executable(lz_bench ${CMAKE_CURRENT_LIST_DIR}/lz_bench.cpp)
target_link_libraries(lz_bench PRIVATE mvb_base)
add_dependencies(lz_bench lz_file)
