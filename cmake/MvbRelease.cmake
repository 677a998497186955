# Native libraries as they are shipped: reproducible and stripped.
#
# Reproducible: two builds of the same sources in different folders give
# byte-identical libraries (scripts/check-reproducible checks it).
# - No build paths: the source and the build folder are mapped to "." and
#   "build" in file names, __FILE__ and the debug information (the build
#   folder is named last, so it wins where it lies inside the sources).
# - No time stamps: the Windows linker and objcopy write 0 as the PE time
#   stamp.
# - Archives in deterministic mode (no dates, owners or modes), whatever
#   the tools' own default.
#
# Stripped: every shared library (the JNI library, the simulated runtime,
# the test helpers) is linked with its debug information and then split:
# <file>.debug beside it holds the debug information and the symbols, the
# library keeps only what it needs to load and a .gnu_debuglink naming
# <file>.debug (with its checksum), which debuggers follow. The sanitizer
# builds keep their symbols in place for the sanitizers' reports.
include_guard(GLOBAL)

add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")

if(MVB_WINDOWS)
  foreach(kind SHARED MODULE EXE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " -Wl,--no-insert-timestamp")
  endforeach()
endif()

foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
endforeach()

if(NOT MVB_SANITIZE)
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "objcopy not found: it splits the debug information off the shared libraries")
  endif()
  # objcopy writes the time of the copy as a PE file's time stamp unless
  # SOURCE_DATE_EPOCH says otherwise; 0 is what the linker wrote.
  set(objcopy "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=0 "${CMAKE_OBJCOPY}")
  list(JOIN objcopy " " objcopy)
  foreach(lang C CXX)
    foreach(rule CREATE_SHARED_LIBRARY CREATE_SHARED_MODULE)
      list(APPEND CMAKE_${lang}_${rule}
           "${objcopy} --only-keep-debug <TARGET> <TARGET>.debug"
           "${objcopy} --strip-all --add-gnu-debuglink=<TARGET>.debug <TARGET>")
    endforeach()
  endforeach()
endif()
