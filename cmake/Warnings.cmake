# Our own code is built with warnings on, and with BRIX_WERROR (make test's
# builds) a warning fails the build; dependency sources are not.
function(brix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(BRIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC's undefined set leaves out float-to-integer conversions out of range
  # (NaN and infinities from scripts among them); our code is checked for
  # them too. Lua's own table keys convert any number, so dependencies are not.
  if(BRIX_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fsanitize=float-cast-overflow
      -fno-sanitize-recover=float-cast-overflow)
  endif()
endfunction()
