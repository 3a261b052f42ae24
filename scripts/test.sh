#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the whole suite under
# AddressSanitizer + UndefinedBehaviorSanitizer (with LeakSanitizer and a short run of
# every fuzz target), then the Windows build's tests under wine (scripts/windows-test.sh),
# then the plain build's suite, which ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# A new compiler warning in our own code fails the build, under both compilers.
# The benchmarks are built by the plain build only (nothing runs them here).
scripts/build.sh build-sanitize -DKORVALIN_SANITIZE=ON -DKORVALIN_FUZZ=ON -DKORVALIN_WERROR=ON \
  -DKORVALIN_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# The window tests and the whole shipped course's check run in the plain build only.
(cd build-sanitize && ctest --output-on-failure -j "$(nproc)" --timeout 900 -LE 'window|whole-course')

# The Windows build under wine: import table, the test executables, the MSI played through
# with a Cyrillic user name (the libraries are built once per machine into the cross cache).
scripts/windows-test.sh

scripts/build.sh build -DKORVALIN_WERROR=ON
cd build && ctest --output-on-failure -j "$(nproc)" --timeout 900
