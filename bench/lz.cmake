# The LZ codec against the system's compress (Google Benchmark, Linux build).
if(MVB_WINDOWS)
  return()
endif()
find_package(benchmark QUIET)
if(NOT benchmark_FOUND)
  message(STATUS "Google Benchmark not found: no LZ benchmark")
  return()
endif()

add_executable(lz_bench ${CMAKE_CURRENT_LIST_DIR}/lz_bench.cpp)
target_link_libraries(lz_bench PRIVATE mvb_base benchmark::benchmark)
