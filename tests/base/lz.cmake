# The fuzz target of the LZ codec: a libFuzzer program, built with clang and
# the address and undefined-behaviour sanitizers, run for a bounded time as
# one CTest entry. The codec is compiled into the target with clang, so the
# fuzzer sees its coverage; everything else comes from mvb_base as built.
# Linux build only; skipped when clang++ is missing.
if(NOT MVB_WINDOWS)
  find_program(MVB_CLANGXX NAMES clang++)
  # The sanitizer builds leave it out: its runtime is clang's, not gcc's.
  if(MVB_CLANGXX AND NOT MVB_SANITIZE)
    set(MVB_LZ_FUZZ ${CMAKE_BINARY_DIR}/bin/lz_fuzz)
    set(MVB_LZ_FUZZ_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lz_fuzz.cpp ${CMAKE_SOURCE_DIR}/base/lz.cpp)
    add_custom_command(
      OUTPUT ${MVB_LZ_FUZZ}
      COMMAND ${MVB_CLANGXX} -std=c++17 -O1 -g -Wall -Wextra
              -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
              -I${CMAKE_SOURCE_DIR} ${MVB_LZ_FUZZ_SOURCES} $<TARGET_FILE:mvb_base>
              -o ${MVB_LZ_FUZZ} -ldl -pthread
      DEPENDS ${MVB_LZ_FUZZ_SOURCES} ${CMAKE_SOURCE_DIR}/base/lz.h mvb_base
      COMMENT "Building the LZ fuzz target with clang"
      VERBATIM)
    add_custom_target(lz_fuzz ALL DEPENDS ${MVB_LZ_FUZZ})
    # A fixed seed and a bounded run: 20 seconds of fuzzing, no corpus kept.
    add_test(NAME lz_fuzz
             COMMAND ${MVB_LZ_FUZZ} -seed=1 -max_total_time=20 -max_len=4096 -rss_limit_mb=2048
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  endif()
endif()
