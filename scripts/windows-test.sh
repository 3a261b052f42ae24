#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Korvalin 3D developers
#
# The Windows stage of the test command: scripts/windows.sh builds the release (zip and MSI)
# with the tests in build-windows-test; then, on a private Xvfb display,
#   - the executable's import table names only Windows' own DLLs (tests/windows/imports.sh),
#   - the GoogleTest executables named in wine_tests run under 64-bit wine (CTest, label
#     windows),
#   - the MSI is installed, played, upgraded and removed with a Cyrillic user name
#     (tests/windows/msi_install.sh).
# The libraries come from the cross cache (built on the machine's first run only).
# Usage: scripts/windows-test.sh [build-folder (build-windows-test)]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows-test}
# The GoogleTest executables run under wine, each whole (CTest label windows). They are built
# only when named here: their tests still use POSIX calls that mingw-w64 lacks (setenv,
# fork, kill, SIGHUP, fontconfig's environment), so that none compiles for Windows yet; each
# is named here once its tests compile there.
wine_tests=()
start=$SECONDS
tests_on=OFF
[ ${#wine_tests[@]} -eq 0 ] || tests_on=ON
mapfile -t products < <(scripts/windows.sh "$dir" -DKORVALIN_TESTS=$tests_on -DKORVALIN_BENCH=OFF)
msi=${products[1]}
[ ${#wine_tests[@]} -eq 0 ] || cmake --build "$dir" -j "$(nproc)" --target "${wine_tests[@]}"
echo "windows: built in $((SECONDS - start)) s" >&2

tests/windows/imports.sh "$dir/korvalin3d.exe"

if [ ${#wine_tests[@]} -gt 0 ]; then
  # One display for the test executables (some open SDL windows), one wine prefix for all.
  export KORVALIN_WINEPREFIX=$PWD/$dir/wine
  display=$(for n in $(seq 170 230); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo ":$n"; break; }; done)
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$dir/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'WINEPREFIX=$KORVALIN_WINEPREFIX wineserver -k 2>/dev/null; kill $xvfb 2>/dev/null' EXIT
  regex=$(IFS='|'; echo "^(${wine_tests[*]})$")
  (cd "$dir" && DISPLAY=$display ctest --output-on-failure -L windows -R "$regex" --timeout 900)
fi

bash tests/windows/msi_install.sh "$msi" "$dir" "$dir/shots/msi_install"
echo "windows: stage passed in $((SECONDS - start)) s" >&2
