#!/usr/bin/env bash
# Cross-builds the libraries the Windows build links (SDL2, GLEW, zlib, libpng,
# libjpeg-turbo, mpg123, cJSON, GoogleTest) from Debian's source packages into
# a prefix outside the clone, and prints that prefix's path on its last line.
#
# The prefix is named by a key made of this script, our patches to the
# sources, the toolchain file, the compiler's version and the source versions
# the archive offers, so a second run on the same machine finds it and builds
# nothing. BRIX_WINDEPS_CACHE chooses where the prefixes live; JOBS how many
# compilers run at once.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cache=${BRIX_WINDEPS_CACHE:-/var/cache/brix/windows-deps}
# Someone who may not write there keeps the libraries in their own cache.
if ! mkdir -p "$cache" 2>/dev/null || [ ! -w "$cache" ]; then
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/brix/windows-deps
fi
jobs=${JOBS:-$(nproc)}
toolchain=$here/cmake/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32
packages=(zlib libpng1.6 libjpeg-turbo libsdl2 glew mpg123 cjson googletest)

# The archive may list a security version of a source that its pool does not
# serve yet: the versions are tried newest first.
versions_of() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u |
    while read -r v; do echo "$v"; done | sort -r -V
}

key=$(
  {
    cat "$0" "$toolchain"
    cat "$here"/patches/windeps-*.patch 2>/dev/null || true
    "$triple-g++-posix" --version | head -n 1
    for p in "${packages[@]}"; do echo "$p $(versions_of "$p" | tr '\n' ' ')"; done
  } | sha256sum | cut -c1-16
)
prefix=$cache/$key
mkdir -p "$cache"
# Two builds on one machine wait for each other rather than build one prefix twice.
exec 9>"$cache/$key.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "Windows libraries: cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi

if [ -z "$(versions_of zlib)" ]; then
  echo "No source packages are known to apt: run tools/install-deps.sh first" >&2
  exit 1
fi

work=$(mktemp -d "$cache/.build-$key.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The libraries are installed where they stay (their .pc and CMake files name
# the folder); the folder counts only once .complete is written last.
stage=$prefix
rm -rf "$stage"
mkdir -p "$stage"

# Fetches a source package and unpacks it by hand, then applies Debian's own
# patches and ours (patches/windeps-<package>-*.patch). dpkg-source is not used:
# a signature file the .dsc names may be missing from the pool, and the tree
# is the same without it.
unpack() {
  local pkg=$1 dl=$work/dl-$1 src=$work/src-$1 v got=
  mkdir -p "$dl" "$src"
  for v in $(versions_of "$pkg"); do
    rm -f "$dl"/*
    (cd "$dl" && apt-get source -q --download-only "$pkg=$v" >/dev/null 2>&1) || true
    local dsc=$dl/${pkg}_${v#*:}.dsc
    [ -f "$dsc" ] || continue
    local ok=1 f
    for f in $(awk '/^Files:/ {on=1; next} /^[^ ]/ {on=0} on {print $3}' "$dsc"); do
      case $f in *.asc) continue ;; esac
      [ -f "$dl/$f" ] || ok=0
    done
    if [ $ok = 1 ]; then got=$v; break; fi
  done
  if [ -z "$got" ]; then
    echo "No version of the source package $pkg could be fetched" >&2
    exit 1
  fi
  echo "$pkg $got" >>"$stage/VERSIONS"
  tar -xf "$(ls "$dl"/*.orig.tar.* | grep -v '\.asc$' | head -n 1)" -C "$src" --strip-components=1
  tar -xf "$(ls "$dl"/*.debian.tar.*)" -C "$src"
  if [ -f "$src/debian/patches/series" ]; then
    local p
    for p in $(grep -v '^\s*#' "$src/debian/patches/series" | awk 'NF {print $1}'); do
      patch -s -d "$src" -p1 <"$src/debian/patches/$p"
    done
  fi
  for p in "$here"/patches/windeps-"$pkg"-*.patch; do
    [ -f "$p" ] || continue
    patch -s -d "$src" -p1 <"$p"
  done
}

# A compiler cache, when the machine has one, makes a build after a change of
# the key cheap; nothing needs it.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake_build() {
  local name=$1 srcdir=$2
  shift 2
  echo "Cross-building $name" >&2
  cmake -S "$srcdir" -B "$work/build-$name" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBRIX_WINDEPS_PREFIX="$stage" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" \
    -DCMAKE_PREFIX_PATH="$stage" "${launcher[@]}" "$@" >"$work/log-$name" 2>&1 &&
    cmake --build "$work/build-$name" -j "$jobs" >>"$work/log-$name" 2>&1 &&
    cmake --install "$work/build-$name" >>"$work/log-$name" 2>&1 || {
    tail -n 40 "$work/log-$name" >&2
    echo "Cross-building $name failed" >&2
    exit 1
  }
}

for p in "${packages[@]}"; do unpack "$p"; done

cmake_build zlib "$work/src-zlib"
# The CMake build of zlib names a DLL zlib1.dll with an import library
# libzlib.dll.a; FindZLIB and libpng look for that name.
cmake_build libpng "$work/src-libpng1.6" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF \
  -DZLIB_ROOT="$stage"
cmake_build libjpeg-turbo "$work/src-libjpeg-turbo" -DENABLE_SHARED=ON -DENABLE_STATIC=OFF \
  -DWITH_TURBOJPEG=OFF -DCMAKE_ASM_NASM_COMPILER=nasm
cmake_build sdl2 "$work/src-libsdl2" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
cmake_build glew "$work/src-glew/build/cmake" -DBUILD_UTILS=OFF -DBUILD_SHARED_LIBS=ON
cmake_build mpg123 "$work/src-mpg123/ports/cmake" -DBUILD_LIBOUT123=OFF -DBUILD_SHARED_LIBS=ON
cmake_build cjson "$work/src-cjson" -DENABLE_CJSON_TEST=OFF -DENABLE_CJSON_UTILS=OFF \
  -DBUILD_SHARED_LIBS=ON -DENABLE_CUSTOM_COMPILER_FLAGS=OFF
cmake_build googletest "$work/src-googletest" -DBUILD_GMOCK=ON -DBUILD_SHARED_LIBS=OFF

# The mingw runtime's DLLs beside the libraries', so that one folder serves
# both the Wine runs and the player's package.
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/bin/"

touch "$prefix/.complete"
echo "Windows libraries: built in $prefix" >&2
echo "$prefix"
