# Installs a build into a fresh prefix, checks the layout and builds and
# runs a consumer project against the installed CMake package.
#   cmake -DBUILD=<build folder> -DPREFIX=<prefix> -DCONSUMER=<consumer source>
#         -DWINDOWS=ON|OFF [-DTOOLCHAIN=<file>] [-DEMULATOR=<program>] -P check_install.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)

file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-consumer ${PREFIX}-consumer-cxx14)
get_filename_component(parent ${PREFIX} DIRECTORY)
file(MAKE_DIRECTORY ${parent})
run("install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX})

if(WINDOWS)
  set(library bin/tezraljni64.dll)
  set(archives lib/libmvb_base.a lib/libmvb_profiling.a)
else()
  set(library lib/libtezraljni64.so)
  set(archives lib/libmvb_base.a lib/libmvb_profiling.a)
endif()
foreach(file ${library} ${archives}
        share/java/tzjavaapi.jar share/java/tzjavaapi-javadoc.jar share/java/tzjavaapi-sources.jar
        share/java/tzsamples.jar share/tezraljni64/samples/com/morvane/samples/KeyInfo.java
        include/tezraljni64/base/string.h include/tezraljni64/profiling/profiling_ini.h
        lib/cmake/tezraljni64/tezraljni64Config.cmake lib/cmake/tezraljni64/tezraljni64ConfigVersion.cmake)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

set(configure ${CMAKE_COMMAND} -S ${CONSUMER} -B ${PREFIX}-consumer -G Ninja -DCMAKE_BUILD_TYPE=Release
    -Dtezraljni64_DIR=${PREFIX}/lib/cmake/tezraljni64)
if(TOOLCHAIN)
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_EXE_LINKER_FLAGS=-static)
endif()
run("configure of the consumer" ${configure})
run("build of the consumer" ${CMAKE_COMMAND} --build ${PREFIX}-consumer)
if(WINDOWS)
  set(program ${PREFIX}-consumer/consumer.exe)
else()
  set(program ${PREFIX}-consumer/consumer)
endif()
run("consumer" ${EMULATOR} ${program})
if(NOT output MATCHES "consumer: ok")
  message(FATAL_ERROR "consumer: ${output}")
endif()
message(STATUS "${output}")

# A consumer that asks for C++14: the package's targets require C++17, so
# CMake builds it as C++17 (main.cpp asserts the standard it is compiled
# with) rather than failing in the headers on std::string_view.
string(REPLACE "${PREFIX}-consumer" "${PREFIX}-consumer-cxx14" configure "${configure}")
run("configure of the C++14 consumer" ${configure} -DCMAKE_CXX_STANDARD=14)
run("build of the C++14 consumer" ${CMAKE_COMMAND} --build ${PREFIX}-consumer-cxx14)
string(REPLACE "${PREFIX}-consumer" "${PREFIX}-consumer-cxx14" program "${program}")
run("C++14 consumer" ${EMULATOR} ${program})
if(NOT output MATCHES "consumer: ok")
  message(FATAL_ERROR "C++14 consumer: ${output}")
endif()
