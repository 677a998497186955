# The Java artefacts as they are shipped, made after the native library:
#
#   package/tzjavaapi.jar     the API classes with the native library of each
#                             platform built (com/morvane/native/<os>-<arch>/)
#                             and the native-image JNI description
#   package/tzjavaapi-sources.jar, package/tzjavaapi-javadoc.jar
#   package/tzsamples.jar     the key report
#   maven/                    the same jars as a Maven repository
#                             (com/morvane/tzjavaapi/<version>/ with the POM,
#                             every file with its checksums)
#
# Every jar carries LICENSE and NOTICE in META-INF/.
#
# Every jar is written by cmake/java/make_jar.py, so two builds of the same
# sources in different folders give the same bytes. The build-tree jars of
# add_jar (bin/tzjavaapi.jar, bin/tzsamples.jar) stay what the tests run.
#
# The Linux build always carries its own libtezraljni64.so; it also carries
# tezraljni64.dll when TZ_WINDOWS_DLL names one that exists when the Linux
# build is configured (by default the Windows preset's build tree), so
# building Windows first and then configuring Linux gives one jar for both.
# The Windows build carries its own DLL.
include_guard(GLOBAL)
if(NOT TARGET tzjavaapi OR NOT TARGET tezraljni64)
  return()
endif()
find_package(Java 17 REQUIRED COMPONENTS Development)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TZ_MAVEN_GROUP com.morvane)
set(TZ_MAVEN_ARTIFACT tzjavaapi)
set(TZ_MAVEN_VERSION ${PROJECT_VERSION})
set(TZ_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(TZ_MAVEN_REPO ${CMAKE_BINARY_DIR}/maven)
set(TZ_MAVEN_DIR ${TZ_MAVEN_REPO}/com/morvane/${TZ_MAVEN_ARTIFACT}/${TZ_MAVEN_VERSION})
set(TZ_MAKE_JAR ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/java/make_jar.py)
# The licence and the notice, in META-INF/ of every jar shipped.
set(TZ_LEGAL_FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NOTICE)
set(legal --file META-INF/LICENSE=${CMAKE_SOURCE_DIR}/LICENSE --file META-INF/NOTICE=${CMAKE_SOURCE_DIR}/NOTICE)
file(MAKE_DIRECTORY ${TZ_PACKAGE_DIR} ${TZ_MAVEN_DIR})

function(tz_manifest file module)
  file(WRITE ${file} "Manifest-Version: 1.0\nAutomatic-Module-Name: ${module}\n"
       "Implementation-Title: ${TZ_MAVEN_ARTIFACT}\nImplementation-Version: ${TZ_MAVEN_VERSION}\n"
       "Implementation-Vendor: Morvane\n${ARGN}")
endfunction()

# The native libraries the jar carries.
set(natives)
set(native_files)
if(MVB_WINDOWS)
  list(APPEND natives --file com/morvane/native/windows-x86_64/tezraljni64.dll=$<TARGET_FILE:tezraljni64>)
else()
  list(APPEND natives --file com/morvane/native/linux-x86_64/libtezraljni64.so=$<TARGET_FILE:tezraljni64>)
  set(TZ_WINDOWS_DLL ${CMAKE_SOURCE_DIR}/build/windows/bin/tezraljni64.dll CACHE FILEPATH
      "Windows DLL the Linux build's jar carries beside its own library (when it exists)")
  if(EXISTS ${TZ_WINDOWS_DLL})
    list(APPEND natives --file com/morvane/native/windows-x86_64/tezraljni64.dll=${TZ_WINDOWS_DLL})
    list(APPEND native_files ${TZ_WINDOWS_DLL})
  endif()
endif()

# The JNI description for ahead-of-time compilers: printed by tz_jni_config
# (bridge/tool) from the lookup descriptions the bridge itself uses, so it
# names what the library looks up. The Windows build cannot run its own
# while it builds: it takes the Linux build's (TZ_JNI_CONFIG_FILE, when it
# exists at configure time; its test java_jni_config checks it against its
# own tz_jni_config under Wine) and otherwise leaves the description out.
set(jni_config_entry)
if(MVB_WINDOWS)
  set(TZ_JNI_CONFIG_FILE ${CMAKE_SOURCE_DIR}/build/linux/jni-config.json CACHE FILEPATH
      "JNI description the Windows build's jar carries (made by a Linux build; left out when missing)")
  set(TZ_JNI_CONFIG)
  if(EXISTS ${TZ_JNI_CONFIG_FILE})
    set(TZ_JNI_CONFIG ${TZ_JNI_CONFIG_FILE})
  endif()
elseif(TARGET tz_jni_config)
  set(TZ_JNI_CONFIG ${CMAKE_BINARY_DIR}/jni-config.json)
  add_custom_command(
    OUTPUT ${TZ_JNI_CONFIG}
    COMMAND tz_jni_config ${TZ_JNI_CONFIG}
    DEPENDS tz_jni_config
    COMMENT "JNI description of the bridge's lookups"
    VERBATIM)
endif()
if(TZ_JNI_CONFIG)
  set(jni_config_entry --file META-INF/native-image/${TZ_MAVEN_GROUP}/${TZ_MAVEN_ARTIFACT}/jni-config.json=${TZ_JNI_CONFIG})
endif()

get_target_property(TZ_API_CLASSES tzjavaapi JAR_FILE)
set(TZ_API_PACKAGE_JAR ${TZ_PACKAGE_DIR}/tzjavaapi.jar)
tz_manifest(${CMAKE_BINARY_DIR}/tzjavaapi.manifest com.morvane.tzjavaapi)
add_custom_command(
  OUTPUT ${TZ_API_PACKAGE_JAR}
  COMMAND ${TZ_MAKE_JAR} ${TZ_API_PACKAGE_JAR} --manifest ${CMAKE_BINARY_DIR}/tzjavaapi.manifest
          --jar ${TZ_API_CLASSES} ${natives} ${jni_config_entry} ${legal}
  DEPENDS ${TZ_API_CLASSES} tzjavaapi tezraljni64 ${native_files} ${TZ_JNI_CONFIG} ${TZ_LEGAL_FILES}
          ${CMAKE_SOURCE_DIR}/cmake/java/make_jar.py ${CMAKE_BINARY_DIR}/tzjavaapi.manifest
  COMMENT "Java API jar with its native libraries"
  VERBATIM)

# Javadoc (without its time stamp) and sources. The Javadoc carries the key
# file's description (docs/key-file.md, installed beside the simulated
# runtime too) as com/morvane/doc-files/key-file.md: the raw API's Javadoc
# links to it for what the simulated runtime takes each argument as.
set(TZ_API_SOURCES ${CMAKE_SOURCE_DIR}/java)
file(GLOB_RECURSE TZ_API_JAVA CONFIGURE_DEPENDS ${TZ_API_SOURCES}/com/*.java)
set(docs ${CMAKE_BINARY_DIR}/javadoc)
set(TZ_API_DOC_JAR ${TZ_PACKAGE_DIR}/tzjavaapi-javadoc.jar)
set(TZ_API_SOURCE_JAR ${TZ_PACKAGE_DIR}/tzjavaapi-sources.jar)
tz_manifest(${CMAKE_BINARY_DIR}/tzjavaapi-doc.manifest com.morvane.tzjavaapi)
add_custom_command(
  OUTPUT ${TZ_API_DOC_JAR}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${docs}
  COMMAND ${Java_JAVADOC_EXECUTABLE} -quiet -notimestamp -encoding UTF-8 -Xdoclint:all -Werror
          -d ${docs} -sourcepath ${TZ_API_SOURCES} com.morvane com.morvane.tz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/key-file.md ${docs}/com/morvane/doc-files/key-file.md
  COMMAND ${TZ_MAKE_JAR} ${TZ_API_DOC_JAR} --manifest ${CMAKE_BINARY_DIR}/tzjavaapi-doc.manifest --tree ${docs}
          ${legal}
  DEPENDS ${TZ_API_JAVA} ${CMAKE_SOURCE_DIR}/docs/key-file.md ${CMAKE_SOURCE_DIR}/cmake/java/make_jar.py
          ${TZ_LEGAL_FILES}
  COMMENT "Javadoc jar of the Java API"
  VERBATIM)
add_custom_command(
  OUTPUT ${TZ_API_SOURCE_JAR}
  COMMAND ${TZ_MAKE_JAR} ${TZ_API_SOURCE_JAR} --manifest ${CMAKE_BINARY_DIR}/tzjavaapi-doc.manifest
          --tree ${TZ_API_SOURCES}/com=com ${legal}
  DEPENDS ${TZ_API_JAVA} ${CMAKE_SOURCE_DIR}/cmake/java/make_jar.py ${TZ_LEGAL_FILES}
  COMMENT "Sources jar of the Java API"
  VERBATIM)
set(TZ_PACKAGE_JARS ${TZ_API_PACKAGE_JAR} ${TZ_API_DOC_JAR} ${TZ_API_SOURCE_JAR})

if(TARGET tzsamples)
  get_target_property(TZ_SAMPLES_CLASSES tzsamples JAR_FILE)
  set(TZ_SAMPLES_PACKAGE_JAR ${TZ_PACKAGE_DIR}/tzsamples.jar)
  tz_manifest(${CMAKE_BINARY_DIR}/tzsamples-package.manifest com.morvane.samples
              "Main-Class: com.morvane.samples.KeyInfo\nClass-Path: tzjavaapi.jar\n")
  add_custom_command(
    OUTPUT ${TZ_SAMPLES_PACKAGE_JAR}
    COMMAND ${TZ_MAKE_JAR} ${TZ_SAMPLES_PACKAGE_JAR} --manifest ${CMAKE_BINARY_DIR}/tzsamples-package.manifest
            --jar ${TZ_SAMPLES_CLASSES} ${legal}
    DEPENDS ${TZ_SAMPLES_CLASSES} tzsamples ${CMAKE_SOURCE_DIR}/cmake/java/make_jar.py ${TZ_LEGAL_FILES}
    COMMENT "Key report jar"
    VERBATIM)
  list(APPEND TZ_PACKAGE_JARS ${TZ_SAMPLES_PACKAGE_JAR})
endif()

# The Maven repository: the three jars under their Maven names, the POM and
# the artifact's metadata, each with its SHA-1, MD5, SHA-256 and SHA-512
# beside it (a consumer may require them: checksumPolicy=fail).
set(base ${TZ_MAVEN_DIR}/${TZ_MAVEN_ARTIFACT}-${TZ_MAVEN_VERSION})
set(metadata ${TZ_MAVEN_REPO}/com/morvane/${TZ_MAVEN_ARTIFACT}/maven-metadata.xml)
configure_file(${CMAKE_SOURCE_DIR}/cmake/java/tzjavaapi.pom.in ${base}.pom @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/java/maven-metadata.xml.in ${metadata} @ONLY)
set(maven_files ${base}.jar ${base}-sources.jar ${base}-javadoc.jar ${base}.pom ${metadata})
set(maven_outputs ${base}.jar ${base}-sources.jar ${base}-javadoc.jar)
foreach(file ${maven_files})
  foreach(kind sha1 md5 sha256 sha512)
    list(APPEND maven_outputs ${file}.${kind})
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${maven_outputs}
  COMMAND ${CMAKE_COMMAND} -E copy ${TZ_API_PACKAGE_JAR} ${base}.jar
  COMMAND ${CMAKE_COMMAND} -E copy ${TZ_API_SOURCE_JAR} ${base}-sources.jar
  COMMAND ${CMAKE_COMMAND} -E copy ${TZ_API_DOC_JAR} ${base}-javadoc.jar
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/java/checksums.py ${maven_files}
  DEPENDS ${TZ_API_PACKAGE_JAR} ${TZ_API_SOURCE_JAR} ${TZ_API_DOC_JAR} ${base}.pom ${metadata}
          ${CMAKE_SOURCE_DIR}/cmake/java/checksums.py
  COMMENT "Maven repository of the Java API"
  VERBATIM)
add_custom_target(tzjavaapi_package ALL DEPENDS ${TZ_PACKAGE_JARS} ${maven_outputs})

include(${CMAKE_SOURCE_DIR}/tests/java/package.cmake)
