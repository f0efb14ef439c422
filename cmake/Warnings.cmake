# Our own code is built with warnings on, and with BRIX_WERROR (make test's
# builds) a warning fails the build; dependency sources are not.
function(brix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(BRIX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
