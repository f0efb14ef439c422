#!/usr/bin/env bash
# Installs what the build needs on Debian 12 and unpacks the Lua and Box2D
# sources into third_party/. Idempotent: returns quickly when all is present.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
packages=(build-essential cmake ninja-build pkg-config dpkg-dev
  libsdl2-dev libglew-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libmpg123-dev libcjson-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri xdg-utils python3 python3-pil libjpeg-turbo-progs clang clang-format
  lame libx11-dev libxi-dev libxtst-dev x11-xkb-utils
  pulseaudio pulseaudio-utils # sound through a real sound server is tested against a private daemon
  fluxbox openbox # the window's life is tested under these two ordinary window managers
  ccache) # a second build of the same sources, in any clone, is taken from the cache
# The benchmarks' peer engine and the instruction counter, only for `make bench`
# (tools/install-deps.sh --bench).
if [ "${1:-}" = --bench ]; then packages+=(love valgrind); fi
# The Windows cross-build and its test run under Wine, only for `make windows`
# and `make test-windows` (tools/install-deps.sh --windows). Only the posix
# thread model of the cross-compiler gives std::thread and std::mutex.
if [ "${1:-}" = --windows ]; then
  packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 nasm zip)
fi

sudo_cmd=()
if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

updated=0
apt_update() {
  if [ $updated = 0 ]; then
    "${sudo_cmd[@]}" apt-get update -q
    updated=1
  fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Source packages: derive a deb-src entry from the machine's own Debian entries.
# Each unpacked tree carries a stamp of the patches applied to it, so a changed
# patch unpacks and patches the tree afresh.
srcfile=/etc/apt/sources.list.d/brix-deb-src.sources
stamp_of() {
  cat "$here"/patches/"$1"-*.patch | sha256sum | cut -d' ' -f1
}
need_source() { [ "$(cat "$here/third_party/$1/.brix-stamp" 2>/dev/null)" != "$(stamp_of "$1")" ]; }

if need_source lua5.1 || need_source box2d; then
  if ! apt-get source --print-uris -q lua5.1 >/dev/null 2>&1 || \
     ! apt-get source --print-uris -q lua5.1 2>/dev/null | grep -q "\.dsc"; then
    if [ ! -f "$srcfile" ]; then
      tmp=$(mktemp)
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        [ "$f" = "$srcfile" ] && continue
        # Keep the stanzas that name Debian's archive key, retyped as deb-src.
        awk 'BEGIN{RS=""; ORS="\n\n"} /debian-archive-keyring/ && /Types:[^\n]*deb/ {
               gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
      done
      if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >>"$tmp.list" || true
        if [ -s "$tmp.list" ]; then
          "${sudo_cmd[@]}" cp "$tmp.list" /etc/apt/sources.list.d/brix-deb-src.list
        fi
        rm -f "$tmp.list"
      fi
      if [ -s "$tmp" ]; then
        "${sudo_cmd[@]}" cp "$tmp" "$srcfile"
      fi
      rm -f "$tmp"
    fi
    updated=0
    apt_update
  fi
  mkdir -p "$here/third_party"
  for pkg in lua5.1 box2d; do
    if need_source "$pkg"; then
      echo "Unpacking and patching $pkg"
      work=$(mktemp -d "$here/third_party/.get.XXXXXX")
      (cd "$work" && apt-get source -q --download-only "$pkg" >/dev/null)
      dsc=$(ls "$work"/*.dsc | head -n 1)
      rm -rf "$here/third_party/$pkg"
      (cd "$work" && dpkg-source -x --skip-patches "$dsc" "$here/third_party/$pkg" >/dev/null 2>&1)
      rm -rf "$work"
      rm -f "$here"/third_party/*.orig.tar.*
      if [ "$pkg" = lua5.1 ]; then
        # Debian's fix for the vararg stack overflow; its build-system patches are not ours.
        patch -s -d "$here/third_party/$pkg" -p1 <"$here/third_party/$pkg/debian/patches/0004-Fix-stack-overflow-in-vararg-functions.patch"
      fi
      for p in "$here"/patches/"$pkg"-*.patch; do
        patch -s -d "$here/third_party/$pkg" -p1 <"$p"
      done
      stamp_of "$pkg" >"$here/third_party/$pkg/.brix-stamp"
    fi
  done
fi
