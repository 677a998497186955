# Sanitizer builds (presets linux-asan and linux-tsan). MVB_SANITIZE names
# the sanitizers: "address" (AddressSanitizer with UndefinedBehaviorSanitizer)
# or "thread" (ThreadSanitizer). Every target of the build is compiled and
# linked with them.
#
# MVB_JVM_SANITIZER_ENV holds the environment a test needs when it runs our
# instrumented code inside a JVM: the JVM itself is not instrumented, so the
# sanitizer runtime is preloaded, and the JVM's own use of SIGSEGV (and its
# never-freed allocations) are left to it. The C++ runtime is preloaded with
# it: the JVM's launcher does not load it, and the address sanitizer can
# only intercept C++ throws (the simulated runtime throws inside itself)
# when the C++ runtime is there as it starts.
set(MVB_SANITIZE "" CACHE STRING "Sanitizers of this build: empty, address or thread")
set(MVB_JVM_SANITIZER_ENV "")

if(MVB_SANITIZE STREQUAL "address")
  set(mvb_san_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE mvb_libasan OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(MVB_JVM_SANITIZER_ENV
      "LD_PRELOAD=${mvb_libasan}:libstdc++.so.6"
      "ASAN_OPTIONS=handle_segv=0:detect_leaks=0:allow_user_segv_handler=1:abort_on_error=1")
elseif(MVB_SANITIZE STREQUAL "thread")
  set(mvb_san_flags -fsanitize=thread)
elseif(NOT MVB_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MVB_SANITIZE must be empty, address or thread, not '${MVB_SANITIZE}'")
endif()

if(MVB_SANITIZE)
  if(MVB_WINDOWS)
    message(FATAL_ERROR "sanitizer builds are Linux builds")
  endif()
  add_compile_options(${mvb_san_flags})
  add_link_options(${mvb_san_flags})
endif()
