# The fuzz target of the LZ codec: a libFuzzer program, built with clang and
# the address sanitizer from the base library's sources, and run for a
# bounded time as one CTest entry. Linux build only; skipped when clang++
# is missing.
if(NOT MVB_WINDOWS)
  find_program(MVB_CLANGXX NAMES clang++)
  if(MVB_CLANGXX)
    file(GLOB_RECURSE MVB_LZ_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/base/*.cpp)
    list(FILTER MVB_LZ_FUZZ_SOURCES EXCLUDE REGEX "_win\\.cpp$")
    file(GLOB_RECURSE MVB_LZ_FUZZ_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/base/*.h)
    set(MVB_LZ_FUZZ ${CMAKE_BINARY_DIR}/bin/lz_fuzz)
    add_custom_command(
      OUTPUT ${MVB_LZ_FUZZ}
      COMMAND ${MVB_CLANGXX} -std=c++17 -O1 -g -Wall -Wextra
              -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
              -I${CMAKE_SOURCE_DIR}
              ${CMAKE_CURRENT_SOURCE_DIR}/lz_fuzz.cpp ${MVB_LZ_FUZZ_SOURCES}
              -o ${MVB_LZ_FUZZ} -ldl -pthread
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lz_fuzz.cpp ${MVB_LZ_FUZZ_SOURCES} ${MVB_LZ_FUZZ_HEADERS}
      COMMENT "Building the LZ fuzz target with clang"
      VERBATIM)
    add_custom_target(lz_fuzz ALL DEPENDS ${MVB_LZ_FUZZ})
    # A fixed seed and a bounded run: 20 seconds of fuzzing, no corpus kept.
    add_test(NAME lz_fuzz
             COMMAND ${MVB_LZ_FUZZ} -seed=1 -max_total_time=20 -max_len=4096 -rss_limit_mb=2048
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  endif()
endif()
