# Our own code is built with warnings on; dependency sources are not.
function(brix_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
