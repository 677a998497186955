# libFuzzer programs of the Linux build.
#
# mvb_add_fuzz_target(<name> SOURCES <files...> [ARGS <libFuzzer options...>])
#
# Builds build/<preset>/bin/<name> with clang++ (whatever compiler the build
# itself uses) and the fuzzer, address and undefined-behaviour sanitizers,
# from the given sources and every POSIX source of the base library, and
# registers it as a CTest entry run with ARGS; bound the run there, e.g.
# -max_total_time=20. Where clang++ cannot build libFuzzer programs (no
# clang, no fuzzer runtime) the target is skipped with a warning.
include_guard(GLOBAL)

function(mvb_fuzzing_available out)
  get_property(checked GLOBAL PROPERTY MVB_FUZZING_CHECKED)
  if(NOT checked)
    set(available OFF)
    find_program(MVB_CLANGXX NAMES clang++)
    if(MVB_CLANGXX)
      set(dir ${CMAKE_BINARY_DIR}/fuzz-check)
      file(WRITE ${dir}/check.cpp
           "#include <cstddef>\n#include <cstdint>\n"
           "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
      execute_process(COMMAND ${MVB_CLANGXX} -fsanitize=fuzzer,address,undefined check.cpp -o check
                      WORKING_DIRECTORY ${dir} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
      if(result EQUAL 0)
        set(available ON)
      endif()
    endif()
    if(NOT available)
      message(WARNING "clang++ cannot build libFuzzer programs here (Debian packages clang and "
                      "libclang-rt-14-dev); the fuzz targets are left out")
    endif()
    set_property(GLOBAL PROPERTY MVB_FUZZING_CHECKED ON)
    set_property(GLOBAL PROPERTY MVB_FUZZING_AVAILABLE ${available})
  endif()
  get_property(available GLOBAL PROPERTY MVB_FUZZING_AVAILABLE)
  set(${out} ${available} PARENT_SCOPE)
endfunction()

function(mvb_add_fuzz_target name)
  # The sanitizer builds leave them out: they carry their own sanitizers.
  if(MVB_WINDOWS OR MVB_SANITIZE)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;ARGS" ${ARGN})
  mvb_fuzzing_available(available)
  if(NOT available)
    return()
  endif()
  file(GLOB_RECURSE base_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/base/*.cpp)
  list(FILTER base_sources EXCLUDE REGEX "_win\\.cpp$")
  file(GLOB_RECURSE base_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/base/*.h)
  set(program ${CMAKE_BINARY_DIR}/bin/${name})
  add_custom_command(
    OUTPUT ${program}
    COMMAND ${MVB_CLANGXX} -std=c++17 -O1 -g -Wall -Wextra
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${CMAKE_SOURCE_DIR} ${F_SOURCES} ${base_sources}
            -o ${program} -ldl -pthread
    DEPENDS ${F_SOURCES} ${base_sources} ${base_headers}
    COMMENT "Building the fuzz target ${name} with clang"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${program})
  add_test(NAME ${name} COMMAND ${program} ${F_ARGS} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()
