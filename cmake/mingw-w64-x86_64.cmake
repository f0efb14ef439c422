# Cross-compiling for Windows x86-64 with Debian's mingw-w64. Only the posix
# thread model of the compiler gives std::thread and std::mutex.
#
# The libraries the engine links (SDL2, GLEW, libpng, ...) come from the prefix
# tools/build-windows-deps.sh fills: BRIX_WINDEPS_PREFIX, given with -D or in
# the environment.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRIX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRIX_MINGW_TRIPLE}-windres)

if(NOT BRIX_WINDEPS_PREFIX AND DEFINED ENV{BRIX_WINDEPS_PREFIX})
  set(BRIX_WINDEPS_PREFIX $ENV{BRIX_WINDEPS_PREFIX})
endif()
# try_compile projects read this file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRIX_WINDEPS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${BRIX_MINGW_TRIPLE})
if(BRIX_WINDEPS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${BRIX_WINDEPS_PREFIX})
  # pkg-config sees the cross-built libraries' .pc files and none of the host's.
  set(ENV{PKG_CONFIG_LIBDIR} ${BRIX_WINDEPS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
