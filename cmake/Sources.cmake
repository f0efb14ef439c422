# Every library lists its sources by name in a CMakeLists.txt in its own source
# folder, so that adding a file touches only that folder's list and the build
# compiles exactly what the lists say.

# brix_sources(<target> <files>...): adds the files, relative to the calling
# CMakeLists.txt, to the target and records them as listed.
function(brix_sources target)
  if(NOT ARGN)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    message(FATAL_ERROR "${folder}/CMakeLists.txt lists no sources for ${target}")
  endif()
  target_sources(${target} PRIVATE ${ARGN})
  foreach(f ${ARGN})
    get_filename_component(path ${f} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY BRIX_LISTED_SOURCES ${path})
  endforeach()
endfunction()

# brix_other_system_sources(<files>...): records the forms written for the
# system the build is not for as listed, without building them.
function(brix_other_system_sources)
  foreach(f ${ARGN})
    get_filename_component(path ${f} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY BRIX_LISTED_SOURCES ${path})
  endforeach()
endfunction()

# brix_check_sources(<folder>...): fails the configure when a .cpp file under
# one of the folders is on no list, or when a folder there holds no source at
# all: either would be code that the build silently leaves out.
function(brix_check_sources)
  get_property(listed GLOBAL PROPERTY BRIX_LISTED_SOURCES)
  foreach(top ${ARGN})
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${top})
      continue()
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${top}/*.cpp)
    foreach(path ${found})
      if(NOT path IN_LIST listed)
        file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${path})
        get_filename_component(folder ${name} DIRECTORY)
        message(FATAL_ERROR "${name} is on no source list: add it to ${folder}/CMakeLists.txt "
          "(a new library also needs its line in brix/CMakeLists.txt)")
      endif()
    endforeach()
    file(GLOB_RECURSE entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${top}/*)
    foreach(dir ${CMAKE_SOURCE_DIR}/${top} ${entries})
      if(IS_DIRECTORY ${dir})
        file(GLOB_RECURSE inside ${dir}/*.cpp)
        if(NOT inside)
          file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${dir})
          message(FATAL_ERROR "${name} holds no source files: a library without sources does not exist yet")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
