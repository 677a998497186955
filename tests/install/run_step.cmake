# run(<what> <command...>): runs a step of an install check, its output going
# through a file, not a pipe (under Wine, helper processes that outlive the
# program would keep a pipe open and the wait would not end); stops the check
# with that output when the step fails, else leaves it in `output`.
# Needs PREFIX, the prefix the check installs into.
function(run what)
  set(log "${PREFIX}-run.log")
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_FILE ${log} ERROR_FILE ${log})
  file(READ ${log} out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()
