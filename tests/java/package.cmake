# Tests of the shipped jars (included by cmake/MvbJavaPackage.cmake, which
# makes them): the layout of the API jar in both builds; in the Linux build
# also the loading from the jar, the jar made again elsewhere, the JNI
# description against the bridge's lookups and a Maven consumer offline.
set(check ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/java/check_package.py)
# The JNI description against the bridge's lookups: no JNI lookup outside
# the lookup descriptions, the jar's description what tz_jni_config prints
# (under Wine for the Windows build), and every member it lists present in
# the compiled classes with the bridge's signature (the record fields of
# the API jar and of the declared API have the types the bridge looks them
# up with first).
set(jni_config_check)
if(TZ_JNI_CONFIG AND TARGET tz_jni_config)
  get_filename_component(javac_dir ${Java_JAVAC_EXECUTABLE} DIRECTORY)
  find_program(TZ_JAVAP javap HINTS ${javac_dir} ${TZ_JDK_HOME}/bin REQUIRED)
  # The API jar's classes and the declared API, each checked (the build
  # host's path separator: javac and python always run there).
  get_target_property(tz_declared_classes tzdeclaredapi JAR_FILE)
  set(jni_config_check ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/java/check_jni_config.py
      ${TZ_API_PACKAGE_JAR} ${TZ_API_CLASSES}:${tz_declared_classes} ${TZ_JAVAP}
      ${CMAKE_SOURCE_DIR}/bridge ${CMAKE_SOURCE_DIR}/frame
      --generator ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:tz_jni_config>)
endif()
# In both builds, the raw API's Javadoc: the key file's description it
# links to carried in the jar, and no placeholder parameter left.
add_test(NAME java_javadoc
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/java/check_javadoc.py ${TZ_API_DOC_JAR}
                 ${CMAKE_SOURCE_DIR}/docs/key-file.md)
set(jni_config_layout)
if(NOT TZ_JNI_CONFIG)
  set(jni_config_layout --no-jni-config)
endif()
if(MVB_WINDOWS)
  add_test(NAME java_package_layout
           COMMAND ${check} layout ${jni_config_layout} ${TZ_API_PACKAGE_JAR} windows-x86_64=$<TARGET_FILE:tezraljni64>)
  if(jni_config_check)
    add_test(NAME java_jni_config COMMAND ${jni_config_check})
  endif()
  return()
endif()
set(libraries linux-x86_64=$<TARGET_FILE:tezraljni64>)
set(jar_files com/morvane/native/linux-x86_64/libtezraljni64.so=$<TARGET_FILE:tezraljni64>)
if(EXISTS ${TZ_WINDOWS_DLL})
  list(APPEND libraries windows-x86_64=${TZ_WINDOWS_DLL})
  list(APPEND jar_files com/morvane/native/windows-x86_64/tezraljni64.dll=${TZ_WINDOWS_DLL})
endif()
add_test(NAME java_package_layout COMMAND ${check} layout ${jni_config_layout} ${TZ_API_PACKAGE_JAR} ${libraries})

if(NOT TARGET tztests)
  return()
endif()
find_package(Java 17 REQUIRED COMPONENTS Runtime)
get_target_property(TZ_TESTS_JAR tztests JAR_FILE)
add_test(NAME java_package_extract
         COMMAND ${check} extract ${Java_JAVA_EXECUTABLE} ${TZ_API_PACKAGE_JAR} ${TZ_API_CLASSES} ${TZ_TESTS_JAR})
# The library named by the property tezraljni64.library.path.
add_test(NAME java_package_property COMMAND ${check} property ${Java_JAVA_EXECUTABLE} ${TZ_API_PACKAGE_JAR} ${TZ_TESTS_JAR})
# The API jar in several class loaders of one JVM; as two unprivileged
# accounts sharing a tmpdir, and from read-only folders (skipped where the
# tests cannot switch users).
add_test(NAME java_package_loaders COMMAND ${check} loaders ${Java_JAVA_EXECUTABLE} ${TZ_API_PACKAGE_JAR} ${TZ_TESTS_JAR})
add_test(NAME java_package_users COMMAND ${check} users ${Java_JAVA_EXECUTABLE} ${TZ_API_PACKAGE_JAR} ${TZ_TESTS_JAR})
set_tests_properties(java_package_extract java_package_property java_package_users PROPERTIES
                     ENVIRONMENT "${MVB_JVM_SANITIZER_ENV}")
# The JVM's own library unloading prints the name of a library it has just
# closed (freed memory, in the JVM): the sanitizer's printf check is off for
# the loaders that are collected, its checks of our code stay on.
set(unload_env "${MVB_JVM_SANITIZER_ENV}")
if(unload_env MATCHES "ASAN_OPTIONS=([^;]*)")
  string(REPLACE "ASAN_OPTIONS=${CMAKE_MATCH_1}" "ASAN_OPTIONS=${CMAKE_MATCH_1}:check_printf=0" unload_env "${unload_env}")
endif()
set_tests_properties(java_package_loaders PROPERTIES ENVIRONMENT "${unload_env}")
set_tests_properties(java_package_users PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME java_package_reproducible
         COMMAND ${check} reproducible ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/java/make_jar.py
                 ${Java_JAVAC_EXECUTABLE} ${CMAKE_SOURCE_DIR}/java ${CMAKE_BINARY_DIR}/tzjavaapi.manifest
                 ${TZ_API_PACKAGE_JAR} ${TZ_JAVA_RELEASE_API} ${TZ_JAVA_RELEASE_LAYER} ${jar_files}
                 META-INF/native-image/com.morvane/tzjavaapi/jni-config.json=${TZ_JNI_CONFIG}
                 META-INF/LICENSE=${CMAKE_SOURCE_DIR}/LICENSE META-INF/NOTICE=${CMAKE_SOURCE_DIR}/NOTICE)
add_test(NAME java_jni_config COMMAND ${jni_config_check})

add_test(NAME java_maven_artifact
         COMMAND ${check} artifact ${TZ_MAVEN_REPO} ${TZ_PACKAGE_DIR} ${CMAKE_SOURCE_DIR}/LICENSE)
find_program(TZ_MVN mvn)
if(TZ_MVN)
  add_test(NAME java_maven_consumer
           COMMAND ${check} maven ${TZ_MVN} ${Java_JAVA_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/java/maven-consumer
                   ${TZ_MAVEN_REPO} ${CMAKE_BINARY_DIR}/maven-consumer)
  set_tests_properties(java_maven_consumer PROPERTIES ENVIRONMENT "${MVB_JVM_SANITIZER_ENV}")
  # The README's POM snippet in a POM of its own, built with the README's
  # offline command.
  add_test(NAME readme_maven_snippet
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/docs/check_readme_maven.py
                   ${CMAKE_SOURCE_DIR}/README.md ${TZ_MVN} ${CMAKE_SOURCE_DIR}/tests/java/maven-consumer/settings.xml
                   ${TZ_MAVEN_REPO} ${CMAKE_BINARY_DIR}/readme-maven)
endif()
