# Writes a variant of the declared API (java/declared) into a folder of the
# build tree: every source copied, the text OLD replaced by NEW. Fails when
# OLD is found nowhere, so that a variant cannot silently be the declared
# API itself. A file is written only when its text changed.
#   cmake -DSOURCE_DIR=<java/declared> -DOUT_DIR=<folder> -DOLD=<text> -DNEW=<text> -P declaration_variant.cmake
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.java)
set(found FALSE)
foreach(source IN LISTS sources)
  file(READ ${SOURCE_DIR}/${source} text)
  string(FIND "${text}" "${OLD}" at)
  if(at GREATER -1)
    string(REPLACE "${OLD}" "${NEW}" text "${text}")
    set(found TRUE)
  endif()
  set(out ${OUT_DIR}/${source})
  set(old_text)
  if(EXISTS ${out})
    file(READ ${out} old_text)
  endif()
  if(NOT old_text STREQUAL text)
    file(WRITE ${out} "${text}")
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "declaration variant: \"${OLD}\" is found in no source of ${SOURCE_DIR}")
endif()
