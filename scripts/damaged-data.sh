#!/usr/bin/env bash
# Starts the game of a build folder with every data file damaged in every way (truncated,
# emptied, garbage), one case at a time, and lists the cases where it crashed, hung or
# showed no menu. The test command runs each file once (of the levels, three); this runs
# the whole matrix (about four times as long). Screenshots of failing cases stay in BUILD/tests/e2e/shots/.
# Usage: scripts/damaged-data.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(cd "${1:-build}" && pwd)
exec bash tests/e2e/damaged_data.sh "$dir" "$dir/tests/e2e/shots/damaged_data_all" all
