# lz_bench: the LZ codec against the system's compress (Google Benchmark,
# Linux build; skipped without Google Benchmark).
if(NOT MVB_WINDOWS)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(lz_bench ${CMAKE_CURRENT_SOURCE_DIR}/lz_bench.cpp)
    target_link_libraries(lz_bench PRIVATE mvb_base benchmark::benchmark)
  else()
    message(STATUS "Google Benchmark not found: lz_bench skipped")
  endif()
endif()
