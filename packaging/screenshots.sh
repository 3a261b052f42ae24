#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Korvalin 3D developers
#
# Takes two of the metainfo's screenshots of the game in a window under Xvfb, with the
# end-to-end steps of tests/e2e/lib.sh: a run on level 18 held by the step key after six
# commands, the main program calling function 2, which calls function 1
# (docs/screenshot-functions.png), and the level select of a player on level 18
# (docs/screenshot-levels.png). The first one, docs/screenshot.png, is the README's.
# Usage: packaging/screenshots.sh [BUILD_DIR (build)]
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
docs=$(pwd)/docs
SHOTS=$(mktemp -d "${TMPDIR:-/tmp}/korvalin-screenshots.XXXXXX")
source tests/e2e/lib.sh

# A player on level 18 whose best counts are the fewest commands of the levels before it,
# a few of them with more slots than the target (two stars); the total counts the first,
# longer tries.
progress() {
  local level commands=(4 8 9 9 11 4 5 8 9 9 23 14 24 14 14 19 21) stars=(3 3 3 3 3 3 3 3 3 3 2 3 2 3 3 3 2)
  printf '[GAME]\nCurrentLevel=18\nCountCommands=231\n[BEST]\n'
  for level in $(seq 17); do
    printf 'Level%dCommands=%d\nLevel%dStars=%d\n' "$level" "${commands[level - 1]}" \
      "$level" "${stars[level - 1]}"
  done
}

prepare_game "$build"
progress >"$WORK/game/game.ini"
start_game "$WORK/game"
wait_drawn first-frame
sleep 1
rest_pointer

choose_menu_item 5
sleep 1
shot levels
click_at 458 374  # Назад в меню
rest_pointer

choose_menu_item 1
sleep 1
put_commands MAIN 1 f2 f2 right f2
put_commands F1_ 1 move jump light
put_commands F2_ 1 f1 f1
# The first step starts the run held at its first command; each one after carries out one
# command, and the pause lets its animation end.
for _ in $(seq 7); do
  pointer mousemove --window "$WID" 890 40
  pointer key s
  sleep 1.5
done
shot functions

for name in functions levels; do
  timeout 30 convert "$SHOTS/$name.ppm" "$docs/screenshot-$name.png" || fail "cannot write $name"
done
pass "docs/screenshot-functions.png and docs/screenshot-levels.png"
