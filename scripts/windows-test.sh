#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Korvalin 3D developers
#
# The Windows stage of the test command: scripts/windows.sh builds the release (zip and MSI)
# with the tests in build-windows-test; then, on a private Xvfb display,
#   - the executable's import table names only Windows' own DLLs (tests/windows/imports.sh),
#   - the GoogleTest executables run under 64-bit wine (CTest, label windows),
#   - the MSI is installed, played, upgraded and removed with a Cyrillic user name
#     (tests/windows/msi_install.sh).
# The libraries come from the cross cache (built on the machine's first run only).
# Usage: scripts/windows-test.sh [build-folder (build-windows-test)]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows-test}
start=$SECONDS
mapfile -t products < <(scripts/windows.sh "$dir" -DKORVALIN_TESTS=ON -DKORVALIN_BENCH=OFF)
msi=${products[1]}
cmake --build "$dir" -j "$(nproc)"
echo "windows: built in $((SECONDS - start)) s" >&2

tests/windows/imports.sh "$dir/korvalin3d.exe"

# One display for the test executables (some open SDL windows), one wine prefix for all.
export KORVALIN_WINEPREFIX=$PWD/$dir/wine
display=$(for n in $(seq 170 230); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo ":$n"; break; }; done)
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$dir/xvfb.log" 2>&1 &
xvfb=$!
trap 'WINEPREFIX=$KORVALIN_WINEPREFIX wineserver -k 2>/dev/null; kill $xvfb 2>/dev/null' EXIT
export DISPLAY=$display
(cd "$dir" && ctest --output-on-failure -L windows --timeout 900)

bash tests/windows/msi_install.sh "$msi" "$dir" "$dir/shots/msi_install"
echo "windows: stage passed in $((SECONDS - start)) s" >&2
