# brix_python_with_pillow(<var> <who>): sets <var> to a Python that has Pillow,
# for the generators that draw pictures: $BRIX_PYTHON, the system's own, or the
# first on the path. Without one the configure fails, saying who needed it.
function(brix_python_with_pillow var who)
  find_package(Python3 COMPONENTS Interpreter)
  foreach(candidate $ENV{BRIX_PYTHON} /usr/bin/python3 ${Python3_EXECUTABLE})
    execute_process(COMMAND ${candidate} -c "import PIL" RESULT_VARIABLE no_pillow OUTPUT_QUIET ERROR_QUIET)
    if(no_pillow EQUAL 0)
      set(${var} ${candidate} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${who} a Python with Pillow (python3-pil, installed by make deps)")
endfunction()
