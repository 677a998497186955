# mvb_add_fuzz(<name> SOURCES <files...> FOLDERS <folders...> [SECONDS <n>] [MAX_LEN <n>])
# Builds a libFuzzer program with clang, the address and undefined-behaviour
# sanitizers, from the given sources and every non-Windows .cpp below the
# given source folders, and registers a bounded run (fixed seed) with CTest.
# Linux build only; without clang++ the target is skipped with a message.
function(mvb_add_fuzz name)
  cmake_parse_arguments(F "" "SECONDS;MAX_LEN" "SOURCES;FOLDERS" ${ARGN})
  if(MVB_WINDOWS)
    return()
  endif()
  find_program(MVB_FUZZ_CLANGXX NAMES clang++)
  if(NOT MVB_FUZZ_CLANGXX)
    message(STATUS "clang++ not found: fuzz target ${name} skipped")
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 4096)
  endif()
  set(sources ${F_SOURCES})
  set(headers)
  foreach(folder ${F_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(FILTER found EXCLUDE REGEX "_win\\.cpp$")
    list(APPEND sources ${found})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()
  set(program ${CMAKE_BINARY_DIR}/bin/${name})
  add_custom_command(
    OUTPUT ${program}
    COMMAND ${MVB_FUZZ_CLANGXX} -std=c++17 -O1 -g -Wall -Wextra
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${CMAKE_SOURCE_DIR} ${sources} -o ${program} -ldl -pthread
    DEPENDS ${sources} ${headers}
    COMMENT "Building the fuzz target ${name} with clang"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${program})
  add_test(NAME ${name}
           COMMAND ${program} -seed=1 -max_total_time=${F_SECONDS} -max_len=${F_MAX_LEN} -rss_limit_mb=2048
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()
