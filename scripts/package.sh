#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Korvalin 3D developers
#
# Builds the game alone (optimised, no tests) and packs it as a .deb, stripped as
# `cmake --install --strip` installs it, then checks the package with lintian (errors fail
# the script; every other tag is shown). Prints the package's path last. The logs of the
# configuration, the build and CPack stay in the build folder (configure.log, build.log,
# cpack.log); the package test (tests/package/check.sh) reads them for warnings.
# Usage: scripts/package.sh [build-folder (build-package)]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}
scripts/install-deps.sh package >&2
mkdir -p "$dir"
# Debian's usual hardening: checked buffers, stack protector, read-only relocations.
# Installing builds only what it installs (not the tools beside the game).
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKORVALIN_TESTS=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now" > "$dir/configure.log" 2>&1 || {
  cat "$dir/configure.log" >&2; exit 1; }
cmake --build "$dir" -j "$(nproc)" --target korvalin3d korvalin_package_docs 2>&1 |
  tee "$dir/build.log" >&2
(cd "$dir" && cpack -G DEB > cpack.log 2>&1) || { cat "$dir/cpack.log" >&2; exit 1; }
deb=$(ls -t "$dir"/korvalin3d_*.deb | head -n 1)
# Errors fail; warnings, informational and pedantic tags are shown for the record.
findings=$(lintian --display-info --pedantic --tag-display-limit 0 "$deb" 2>/dev/null || true)
[ -z "$findings" ] || echo "$findings" >&2
if grep -q '^E:' <<< "$findings"; then
  echo "lintian found errors in $deb" >&2
  exit 1
fi
echo "$deb"
