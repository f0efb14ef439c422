#!/usr/bin/env bash
# Makes the folder a Windows player unpacks and runs from a Windows build:
# <build>/package/quillstorm/ with the game, langconv and contentcrypt, every
# DLL they load that Windows does not bring, and the staged sample with its
# shipped configuration; and <build>/package/quillstorm-windows.zip of it.
#
# Usage: package-windows.sh BUILD
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
triple=x86_64-w64-mingw32
prefix=$(sed -n 's/^BRIX_WINDEPS_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
out=$build/package/quillstorm
zip=$build/package/quillstorm-windows.zip

# Where a DLL that is not part of Windows comes from: the cross-built
# libraries (with the thread library of the compiler's runtime).
search=("$prefix/bin")
# What every Windows since 7 has in its system folder.
system_dll() {
  case ${1,,} in
    kernel32.dll | user32.dll | gdi32.dll | shell32.dll | ole32.dll | oleaut32.dll | advapi32.dll | \
      ws2_32.dll | msvcrt.dll | opengl32.dll | winmm.dll | imm32.dll | version.dll | setupapi.dll | \
      shlwapi.dll | comdlg32.dll | cfgmgr32.dll | dinput8.dll | dsound.dll | hid.dll | crypt32.dll | \
      bcrypt.dll | glu32.dll | comctl32.dll | dwmapi.dll | uxtheme.dll | ntdll.dll | api-ms-win-*)
      return 0 ;;
  esac
  return 1
}

rm -rf "$out" "$zip"
mkdir -p "$out"
cp "$build/quillstorm/quillstorm.exe" "$build/langconv/langconv.exe" \
  "$build/tools/contentcrypt/contentcrypt.exe" "$out/"

# Each program's and each copied DLL's imports, until nothing new is named.
queue=("$out"/*.exe)
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $("$triple-objdump" -p "$file" | awk '/DLL Name:/ {print $3}'); do
    [ -f "$out/$dll" ] && continue
    found=
    for dir in "${search[@]}"; do
      if [ -f "$dir/$dll" ]; then found=$dir/$dll; break; fi
    done
    if [ -n "$found" ]; then
      cp "$found" "$out/"
      queue+=("$out/$dll")
    elif ! system_dll "$dll"; then
      echo "$(basename "$file") needs $dll, which is neither part of Windows nor built" >&2
      exit 1
    fi
  done
done
"$triple-strip" "$out"/*.exe "$out"/*.dll

# The sample as the build staged it, with the configuration a game ships
# with: an empty datapath, the folder of the program.
cp -r "$build/sample/data" "$out/data"
cp "$here/examples/config.lua" "$out/config.lua"

(cd "$build/package" && zip -q -r -9 "$(basename "$zip")" quillstorm)
echo "Windows package: $out ($(du -sh "$zip" | cut -f1) zipped as $zip)"
