#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Korvalin 3D developers
#
# Builds the Windows release on this Debian machine: cross-compiles the game with mingw-w64
# against the libraries scripts/windows-libs.sh keeps in the cross cache (built there on the
# first run), lays out the program folder (cmake --install) and packs it twice:
#   dist/korvalin3d-<version>-windows-x64.zip   portable: unzip and start korvalin3d.exe
#   dist/korvalin3d-<version>-windows-x64.msi   per-machine installer (wixl)
# Prints the two paths last. Extra arguments go to CMake (the test command builds the tests
# in its own folder this way).
# Usage: scripts/windows.sh [build-folder (build-windows)] [extra CMake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=${1:-build-windows}
shift || true
scripts/install-deps.sh windows >&2
scripts/windows-libs.sh > /dev/null

version=$(sed -n 's/^project(Korvalin3D VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=korvalin3d-$version-windows-x64
mkdir -p "$dir" dist
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DKORVALIN_TESTS=OFF "$@" > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log" >&2; exit 1; }
cmake --build "$dir" -j "$(nproc)" --target korvalin3d >&2

# The program folder, stripped.
stage=$dir/stage
rm -rf "$stage"
cmake --install "$dir" --prefix "$stage/$name" --strip > /dev/null

zip=dist/$name.zip
rm -f "$zip"
(cd "$stage" && zip -q -r -X "$root/$zip" "$name")

msi=dist/$name.msi
scripts/windows-msi.sh "$dir" "$name" "$version" "$msi" >&2
echo "$zip"
echo "$msi"
