# The fuzz target of the text scanner: ReadKeyword, ReadStringToken and the
# cursor operations over arbitrary text with arbitrary flags and limits, run
# for a bounded time as one CTest entry of the Linux build.
include(${CMAKE_SOURCE_DIR}/cmake/MvbFuzzing.cmake)
mvb_add_fuzz_target(parsing_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/parsing_fuzz.cpp
  ARGS -seed=1 -max_total_time=20 -max_len=2048 -rss_limit_mb=2048)
