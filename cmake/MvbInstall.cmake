# The distribution: what `cmake --install` lays out (and CPack packs: a ZIP
# for Windows, a tarball for Linux).
#
#   bin/tezraljni64.dll (Windows) or lib/libtezraljni64.so (Linux)
#   share/java/tzjavaapi.jar, tzjavaapi-javadoc.jar, tzjavaapi-sources.jar
#   share/java/tzsamples.jar                  the key report, java -jar runs it
#   share/maven-repo/                         the Java API as a Maven repository
#   share/tezraljni64/samples/                the samples' sources
#   share/doc/tezraljni64/LICENSE, NOTICE     the licence and the notice
#   lib/libmvb_base.a, lib/libmvb_profiling.a the base library and the
#   lib/tezraljni64/objects/                  configuration store; the message table
#   include/tezraljni64/{base,profiling}/     their headers
#   README.txt, CHANGELOG.md                  the packages only: their first page
#   lib/cmake/tezraljni64/                    the CMake package: find_package(tezraljni64)
#                                             gives tezraljni64::mvb_base,
#                                             tezraljni64::mvb_profiling,
#                                             tezraljni64::mvb_messages
include_guard(GLOBAL)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TZ_INSTALL_INCLUDE ${CMAKE_INSTALL_INCLUDEDIR}/tezraljni64)
set(TZ_INSTALL_CMAKE ${CMAKE_INSTALL_LIBDIR}/cmake/tezraljni64)
set(TZ_INSTALL_JAVA ${CMAKE_INSTALL_DATADIR}/java)

install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The JNI library.
if(TARGET tezraljni64)
  if(MVB_WINDOWS)
    install(FILES $<TARGET_FILE:tezraljni64> DESTINATION ${CMAKE_INSTALL_BINDIR})
  else()
    install(FILES $<TARGET_FILE:tezraljni64> DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endif()

# The Java jars as cmake/MvbJavaPackage.cmake makes them (reproducible, the
# API jar with its native libraries), and the same as a Maven repository:
#   share/maven-repo/com/morvane/tzjavaapi/<version>/   jar, sources, javadoc, POM
if(TARGET tzjavaapi_package)
  install(FILES ${TZ_PACKAGE_JARS} DESTINATION ${TZ_INSTALL_JAVA})
  install(DIRECTORY ${TZ_MAVEN_REPO}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/maven-repo)
endif()
if(TARGET tzsamples)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/java/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tezraljni64/samples
          FILES_MATCHING PATTERN "*.java")
endif()

# The base library and the configuration store for other C++ code. Their
# headers are included as "base/..." and "profiling/...", from the source
# tree in the build and from include/tezraljni64 once installed. The
# headers need C++17 (std::string_view, inline variables): each target
# requires it of whoever links it, so a project set to an older standard
# is compiled as C++17 instead of failing inside the headers.
set(TZ_EXPORTED)
foreach(target mvb_base mvb_profiling)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
      "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>;$<INSTALL_INTERFACE:${TZ_INSTALL_INCLUDE}>")
    target_compile_features(${target} PUBLIC cxx_std_17)
    list(APPEND TZ_EXPORTED ${target})
  endif()
endforeach()
if(TARGET mvb_messages)
  target_compile_features(mvb_messages PUBLIC cxx_std_17)
  list(APPEND TZ_EXPORTED mvb_messages)
endif()
if(TZ_EXPORTED)
  install(TARGETS ${TZ_EXPORTED} EXPORT tezraljni64Targets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/tezraljni64/objects)
  foreach(folder base profiling)
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/${folder}/ DESTINATION ${TZ_INSTALL_INCLUDE}/${folder}
            FILES_MATCHING PATTERN "*.h")
  endforeach()
  install(EXPORT tezraljni64Targets NAMESPACE tezraljni64:: DESTINATION ${TZ_INSTALL_CMAKE})
  configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/tezraljni64Config.cmake.in
                                ${CMAKE_BINARY_DIR}/tezraljni64Config.cmake
                                INSTALL_DESTINATION ${TZ_INSTALL_CMAKE})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/tezraljni64ConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/tezraljni64Config.cmake ${CMAKE_BINARY_DIR}/tezraljni64ConfigVersion.cmake
          DESTINATION ${TZ_INSTALL_CMAKE})
endif()

# The packages' own first page, at their top level beside the folders:
# README.txt (what each folder holds, the key report and the JUnit sample
# run from there with the platform's commands) and CHANGELOG.md. A plain
# `cmake --install` into a prefix leaves them out (component package).
if(MVB_WINDOWS)
  set(tz_package_readme ${CMAKE_SOURCE_DIR}/cmake/package/README-windows.txt.in)
else()
  set(tz_package_readme ${CMAKE_SOURCE_DIR}/cmake/package/README-linux.txt.in)
endif()
configure_file(${tz_package_readme} ${CMAKE_BINARY_DIR}/package-README.txt @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package-README.txt DESTINATION . RENAME README.txt
        COMPONENT package EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/CHANGELOG.md DESTINATION . COMPONENT package EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};tezraljni64;ALL;/"
                                 "${CMAKE_BINARY_DIR};tezraljni64;package;/")

# The simulated key runtime, a component of its own for testing programs
# on a machine without a key: `cmake --install <build> --component
# simulator`. A plain install leaves it out; the packages (the Windows ZIP,
# the Linux tarball) always carry it, in its own folder:
#   lib/tezraljni64-simulated-runtime/ (Linux), simulated-runtime/ (Windows)
#       TzWin64.dll, TzExt64.dll, default-keys.ini, README.txt, key-file.md
#       (the README points to the key file's description beside it),
#       tzsimtest.jar (com.morvane.sim: the control class and the JUnit
#       extension, whose natives the simulated TzWin64.dll exports)
#   share/tezraljni64/samples/junit/      a licence check tested against key files, its
#                                         error paths through com.morvane.sim
if(TARGET tzsim_main AND TARGET tzsim_ext)
  if(MVB_WINDOWS)
    set(TZ_INSTALL_SIMULATOR simulated-runtime)
  else()
    set(TZ_INSTALL_SIMULATOR ${CMAKE_INSTALL_LIBDIR}/tezraljni64-simulated-runtime)
  endif()
  install(FILES $<TARGET_FILE:tzsim_main> $<TARGET_FILE:tzsim_ext> ${CMAKE_SOURCE_DIR}/sim/default-keys.ini
          DESTINATION ${TZ_INSTALL_SIMULATOR} COMPONENT simulator EXCLUDE_FROM_ALL)
  install(FILES ${CMAKE_SOURCE_DIR}/sim/README-simulated.txt DESTINATION ${TZ_INSTALL_SIMULATOR}
          RENAME README.txt COMPONENT simulator EXCLUDE_FROM_ALL)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/key-file.md DESTINATION ${TZ_INSTALL_SIMULATOR}
          COMPONENT simulator EXCLUDE_FROM_ALL)
  if(TARGET tzsimtest)
    get_target_property(tz_sim_test_jar tzsimtest JAR_FILE)
    install(FILES ${tz_sim_test_jar} DESTINATION ${TZ_INSTALL_SIMULATOR} COMPONENT simulator EXCLUDE_FROM_ALL)
  endif()
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/junit/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tezraljni64/samples/junit
          USE_SOURCE_PERMISSIONS COMPONENT simulator EXCLUDE_FROM_ALL)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};tezraljni64;simulator;/")
  set(CPACK_COMPONENT_SIMULATOR_DISPLAY_NAME "Simulated key runtime (not the real runtime)")
  set(CPACK_COMPONENT_SIMULATOR_DESCRIPTION
      "A simulated TzWin64.dll and TzExt64.dll answering from a key file, for testing programs without a key")
endif()

set(CPACK_PACKAGE_NAME tezraljni64)
set(CPACK_PACKAGE_VENDOR Morvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "JNI library for the Tezral hardware-key runtime, with the base library")
if(MVB_WINDOWS)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
