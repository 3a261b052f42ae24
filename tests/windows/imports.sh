#!/usr/bin/env bash
# The Windows executable needs only Windows' own DLLs: every DLL in its import table is one
# that Windows itself keeps in System32 (msvcrt.dll, the C runtime mingw-w64 targets,
# included). A C++ runtime, threads library or SDL2.dll left to be found beside the
# executable would fail to start on a school PC; this names it.
# Usage: imports.sh korvalin3d.exe
set -euo pipefail
exe=$1
SYSTEM_DLLS=(advapi32 cfgmgr32 comctl32 comdlg32 dinput8 dwmapi gdi32 hid imm32 kernel32 msvcrt
  ole32 oleaut32 opengl32 setupapi shell32 shlwapi user32 uxtheme version winmm ws2_32)
allowed=" ${SYSTEM_DLLS[*]} "
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: *//p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || { echo "FAIL: no import table read from $exe" >&2; exit 1; }
foreign=()
for dll in $dlls; do
  case "$allowed" in *" ${dll%.dll} "*) ;; *) foreign+=("$dll") ;; esac
done
if [ ${#foreign[@]} -gt 0 ]; then
  echo "FAIL: $exe imports DLLs that are not Windows' own: ${foreign[*]}" >&2
  exit 1
fi
echo "imports: passed ($(echo $dlls))"
