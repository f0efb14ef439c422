# Lua 5.1 (compiled as C++, float numbers) and Box2D 2.4.1 from the unpacked and
# patched Debian sources in third_party/, plus the system libraries from Debian.
set(BRIX_THIRD_PARTY ${CMAKE_SOURCE_DIR}/third_party)
if(NOT EXISTS ${BRIX_THIRD_PARTY}/lua5.1/.brix-stamp OR NOT EXISTS ${BRIX_THIRD_PARTY}/box2d/.brix-stamp)
  message(FATAL_ERROR "third_party/ is not prepared: run tools/install-deps.sh (make does)")
endif()

set(LUA_DIR ${BRIX_THIRD_PARTY}/lua5.1/src)
set(LUA_CORE_NAMES lapi lcode ldebug ldo ldump lfunc lgc llex lmem lobject lopcodes
  lparser lstate lstring ltable ltm lundump lvm lzio
  lauxlib lbaselib ldblib liolib lmathlib loslib ltablib lstrlib loadlib linit)
set(LUA_SOURCES)
foreach(n ${LUA_CORE_NAMES})
  list(APPEND LUA_SOURCES ${LUA_DIR}/${n}.c)
endforeach()
# Compiled as C++ so that a Lua error is a C++ exception that unwinds native frames.
set_source_files_properties(${LUA_SOURCES} PROPERTIES LANGUAGE CXX)
add_library(lua51 STATIC ${LUA_SOURCES})
target_include_directories(lua51 SYSTEM PUBLIC ${LUA_DIR})
if(NOT WIN32)
  target_compile_definitions(lua51 PRIVATE LUA_USE_POSIX)
endif()
if(BRIX_LUA_APICHECK)
  target_compile_definitions(lua51 PUBLIC LUA_USE_APICHECK)
endif()
target_compile_options(lua51 PRIVATE -w -x c++)
# math.random draws from the engine's generator (brix_crt, in platform/).
target_link_libraries(lua51 PUBLIC brix_crt m)

file(GLOB_RECURSE BOX2D_SOURCES ${BRIX_THIRD_PARTY}/box2d/src/*.cpp)
add_library(box2d STATIC ${BOX2D_SOURCES})
target_include_directories(box2d SYSTEM PUBLIC ${BRIX_THIRD_PARTY}/box2d/include)
target_include_directories(box2d PRIVATE ${BRIX_THIRD_PARTY}/box2d/src)
target_compile_definitions(box2d PRIVATE NDEBUG)
target_compile_options(box2d PRIVATE -w)
# The builds a game ships are made as a release is. Box2D's step is most of
# a physics frame: -O3, as plain objects, so that every program that steps a
# world (the game, the physics benchmarks, the tests) runs the same machine
# code for it. Link-time optimisation of Box2D into the programs made its
# step run some 4% more instructions than these objects do, and differently
# from program to program (each inlined the library into its own callers
# and listeners its own way). Lua is -O3 too, and with the engine libraries
# that write the scripts' tables every frame (brix_release_objects()) it is
# optimised across files at the link of the programs that call
# brix_release_link() (the game and the physics benchmark): the write-back
# then runs its table writes without the calls between the engine's loop
# and Lua's table code. Nothing here changes a result: no fast-math, no
# other instruction set, and the physics tests and reference pictures are
# the same. The link-time objects keep their ordinary code too (fat
# objects), so the tests link them without the slow link-time step. The
# sanitizer, thread and fuzz builds keep their own flags.
set(BRIX_RELEASE_LTO OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND NOT BRIX_SANITIZE AND NOT BRIX_TSAN AND NOT BRIX_FUZZ)
  target_compile_options(box2d PRIVATE -O3)
  target_compile_options(lua51 PRIVATE -O3)
  if(NOT CMAKE_CROSSCOMPILING)
    set(BRIX_RELEASE_LTO ON)
  endif()
endif()
# A library whose code the release programs optimise at their link.
function(brix_release_objects target)
  if(BRIX_RELEASE_LTO)
    target_compile_options(${target} PRIVATE -flto=auto -ffat-lto-objects)
  endif()
endfunction()
brix_release_objects(lua51)
function(brix_release_link target)
  if(BRIX_RELEASE_LTO)
    target_link_options(${target} PRIVATE -O3 -flto=auto)
  endif()
endfunction()

if(WIN32)
  # SDL's sdl2.pc for Windows makes every program a GUI program entered
  # through SDL_main; the engine has its own entry, and the console tools and
  # tests stay console programs, so SDL is linked alone.
  find_package(SDL2 REQUIRED CONFIG)
  add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
  target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2)
  target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)
else()
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  # What SDL does not tell about the X display: the keyboard layout and touch input.
  pkg_check_modules(XLIB REQUIRED IMPORTED_TARGET x11 xi)
endif()
pkg_check_modules(CJSON REQUIRED IMPORTED_TARGET libcjson)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
if(WIN32)
  # The Windows libmpg123 is built with a 64-bit off_t and exports its seeking
  # calls only under their _64 names, which its header picks for a caller
  # built the same way.
  set_property(TARGET PkgConfig::MPG123 APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS _FILE_OFFSET_BITS=64)
endif()
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenGL REQUIRED)
find_package(GLEW REQUIRED)
