# The sanitizer build's runtime options and leak suppressions, built into
# every program of that build, so that a program started by hand is judged
# as the tests are, with no variable to set. The suppressions are read from
# tools/lsan.supp, the one list of them; an edit there reconfigures the build.
# Variables set in the environment (ASAN_OPTIONS and the like) still add to
# and override these.
#
# intercept_tls_get_addr=0: the sanitizer runtime of this compiler takes a
# thread's dynamic TLS block that happens to start 16 bytes into a page for
# an old glibc's header and reads a bogus address and length before it; the
# leak check at exit then dies in its tracer ("Tracer caught signal 11") after
# a program has run well. Mesa's driver threads make such blocks, so any
# program that opens a window could fail that way by chance (the driver is
# loaded at run time, so its thread-local data lives in such blocks).
set(BRIX_ASAN_DEFAULTS "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0")
set(BRIX_UBSAN_DEFAULTS "print_stacktrace=1:halt_on_error=1")

function(brix_sanitizer_defaults)
  set(list ${CMAKE_SOURCE_DIR}/tools/lsan.supp)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} lines)
  set(suppressions "")
  foreach(line IN LISTS lines)
    string(REPLACE "\\" "\\\\" line "${line}")
    string(REPLACE "\"" "\\\"" line "${line}")
    string(APPEND suppressions "\n           \"${line}\\n\"")
  endforeach()
  set(source ${CMAKE_BINARY_DIR}/generated/SanitizerDefaults.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT [==[
// Written by cmake/SanitizerDefaults.cmake from tools/lsan.supp: the
// sanitizer runtime asks a program for these when it starts.
extern "C" const char* __asan_default_options()
{
    return "@BRIX_ASAN_DEFAULTS@";
}

extern "C" const char* __ubsan_default_options()
{
    return "@BRIX_UBSAN_DEFAULTS@";
}

extern "C" const char* __lsan_default_suppressions()
{
    return ""@suppressions@;
}
]==] @ONLY)
  add_library(brix_sanitizer_defaults OBJECT ${source})
endfunction()

# brix_add_sanitizer_defaults(<folder>): gives every program made in the
# folder and below it the defaults above.
function(brix_add_sanitizer_defaults folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:brix_sanitizer_defaults>)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS folders)
    brix_add_sanitizer_defaults(${sub})
  endforeach()
endfunction()
