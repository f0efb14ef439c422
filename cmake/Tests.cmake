# The settings every test runs with, in one place: a time limit, and message
# boxes and audio answered without a person (plus the sanitizers' options in
# their build). A ctest run by hand gets the same as make test.
set(BRIX_TEST_TIMEOUT 120)
set(BRIX_TEST_ENV "BRIX_MSGBOX=ignore;SDL_AUDIODRIVER=dummy")
# intercept_tls_get_addr=0: the sanitizer runtime of this compiler takes a
# thread's dynamic TLS block that happens to start 16 bytes into a page for
# an old glibc's header and reads a bogus address and length before it; the
# leak check at exit then dies in its tracer ("Tracer caught signal 11") after
# a test has passed. Mesa's driver threads make such blocks, so any test that
# opens a window could fail that way by chance (the driver is loaded at run
# time, so its thread-local data lives in such blocks).
if(BRIX_SANITIZE)
  list(APPEND BRIX_TEST_ENV "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# Tests that hold real-time behaviour against an outside process (a sound
# server fed in time) run alone: the rest of a parallel run would starve the
# threads they measure, and a gap caused by the suite's own load says nothing
# about the engine.
set(BRIX_SERIAL_TESTS "\\.AudioServer\\.")

# brix_discover_tests(<target> <prefix>): registers the target's GoogleTest
# cases as <prefix><Suite>.<Test> with the settings above. They are set by a
# script that ctest runs after the discovery, since handed over as
# gtest_discover_tests' PROPERTIES a list-valued ENVIRONMENT is split on the
# way and only its first entry reaches the tests.
function(brix_discover_tests target prefix)
  gtest_discover_tests(${target}
    TEST_PREFIX "${prefix}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${target}_TESTS)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_settings.cmake)
  file(WRITE ${script} "# Written by brix_discover_tests: the time limit and environment of ${target}'s tests.\n"
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES TIMEOUT ${BRIX_TEST_TIMEOUT}\n"
    "    ENVIRONMENT [==[${BRIX_TEST_ENV}]==])\n"
    "  foreach(test IN LISTS ${target}_TESTS)\n"
    "    if(test MATCHES [==[${BRIX_SERIAL_TESTS}]==])\n"
    "      set_tests_properties(\${test} PROPERTIES RUN_SERIAL TRUE)\n"
    "    endif()\n"
    "  endforeach()\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
