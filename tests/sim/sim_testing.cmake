# Test programs that use the simulated runtime.
#
# tzsim_add_gtest(<name> SOURCES ... [LIBS ...] [RUNTIME <folder>])
# The program's library search path (LD_LIBRARY_PATH; WINEPATH under Wine)
# names one folder: RUNTIME, a folder of the simulated runtime build, or
# else build/sim-search/<name>, which the program empties at its start and
# into which MakeReachable copies the runtime later (TZSIM_SEARCH_DIR).
include_guard(GLOBAL)

# A path as the test programs see it (Wine maps the Linux root to Z:).
function(tzsim_program_path out path)
  if(MVB_WINDOWS)
    set(path "Z:${path}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

if(NOT TARGET tzsim_test_support)
  add_library(tzsim_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/sim_support.cpp)
  target_link_libraries(tzsim_test_support PUBLIC mvb_base)
  tzsim_program_path(dir "${TZSIM_DIR}")
  tzsim_program_path(no72 "${TZSIM_NO72_DIR}")
  target_compile_definitions(tzsim_test_support PRIVATE "TZSIM_TEST_DIR=\"${dir}\"" "TZSIM_TEST_NO72_DIR=\"${no72}\"")
endif()

# tzsim_test_environment(<out> <folder>): the environment of a program
# whose library search path names <folder>.
function(tzsim_test_environment out folder)
  tzsim_program_path(folder "${folder}")
  if(MVB_WINDOWS)
    string(REPLACE "/" "\\" folder "${folder}")
    set(${out} "WINEPATH=${folder}" PARENT_SCOPE)
  else()
    set(${out} "LD_LIBRARY_PATH=${folder}" PARENT_SCOPE)
  endif()
endfunction()

function(tzsim_add_gtest name)
  cmake_parse_arguments(T "" "RUNTIME" "SOURCES;LIBS" ${ARGN})
  set(search ${CMAKE_BINARY_DIR}/sim-search/${name})
  file(MAKE_DIRECTORY ${search})
  if(T_RUNTIME)
    tzsim_test_environment(path_env ${T_RUNTIME})
  else()
    tzsim_test_environment(path_env ${search})
  endif()
  tzsim_program_path(search "${search}")
  mvb_add_gtest(${name} SOURCES ${T_SOURCES} LIBS ${T_LIBS} tzsim_test_support
                ENVIRONMENT "${path_env}" "TZSIM_SEARCH_DIR=${search}")
  add_dependencies(${name} tzsim_main tzsim_main_no72 tzsim_ext)
endfunction()
