# The settings every test runs with, in one place: a time limit, and message
# boxes and audio answered without a person. A ctest run by hand gets the same
# as make test; the sanitizers' options are built into the programs of their
# build (cmake/SanitizerDefaults.cmake).
set(BRIX_TEST_TIMEOUT 120)
set(BRIX_TEST_ENV "BRIX_MSGBOX=ignore;SDL_AUDIODRIVER=dummy")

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

# brix_quick_test_code(<target>): a test program's own code is compiled for a
# quick build rather than for speed (the tests spend their time in the engine,
# whose libraries keep the build's optimisation). About a third less compile
# time for the test files in the optimised builds; the sanitizer build has no
# optimisation anyway.
function(brix_quick_test_code target)
  if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Og)
  endif()
endfunction()
