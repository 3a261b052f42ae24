#!/usr/bin/env bash
# Installs what the game needs, builds the game alone (no tests, tools or benchmarks) and
# starts it. The build's own output goes to build.log; the terminal gets one line when
# the build starts and one when the game starts.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$PWD/build.log
: > "$log"
fail() {
  echo "$1; the details are in $log" >&2
  exit 1
}
# Its one "Installing: ..." line reaches the terminal; apt's own lines go to the log.
scripts/install-deps.sh game 2>&1 >> "$log" || fail "Installing the packages the game needs failed"
echo "Building Korvalin 3D..."
# A folder configured before (by this script or the test command) keeps its settings.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALIN_TESTS=OFF >> "$log" 2>&1 ||
    fail "Configuring the build failed"
fi
cmake --build build -j "$(nproc)" --target korvalin3d >> "$log" 2>&1 || fail "The build failed"
echo "Starting Korvalin 3D"
exec build/korvalin3d
