#!/usr/bin/env bash
# The end of the game: a program folder with levels 1 and 2 only and a progress file on
# level 2. Continue, solve level 2 with its reference solution: the congratulation box
# appears; dismissed, the menu is back and the progress file is reset to level 1 with no
# commands; Continue then starts level 1.
# Usage: game_end.sh BUILD_DIR SHOTS_DIR
build=$1
SHOTS=$2
source "$(dirname "$0")/lib.sh"

prepare_game "$build"
require_message_boxes
find "$WORK/game/levels" -type f ! -name Level01.level ! -name Level02.level -delete
printf '[GAME]\nCurrentLevel=2\nCountCommands=4\n' >"$WORK/game/game.ini"
BOARD=760x330+80+110

start_game "$WORK/game"
wait_drawn first-frame
sleep 1
rest_pointer
choose_menu_item 1
sleep 0.3
shot level-2
[ "$(white_pixels level-2 $LEVEL_LINE)" -gt 20 ] || fail "no level text after Continue"
put_commands MAIN 1 move move right move move light
shot program
expect_commands program MAIN 1 move move right move move light
before=$(top_windows)
press_button 1
box=$(wait_new_window "$before" 15) || fail "no congratulation box after the last level"
sleep 0.3
shot box
game_alive || fail "the game ended at the congratulation box"
dismiss_box "$box"
for _ in $(seq 30); do
  window_gone "$box" && break
  sleep 0.1
done
window_gone "$box" || fail "the congratulation box did not close on Return"
rest_pointer
sleep 0.3
shot menu
game_alive || fail "the game ended after the congratulation box"
expect_menu menu
expect_progress "$WORK/game/game.ini" 1 0

# Continue now starts over on level 1: a board unlike level 2's.
choose_menu_item 1
sleep 0.3
shot level-1
boards=$(differing_pixels level-2 level-1 $BOARD 10%)
note "boards of level 2 and the level after the end: $boards pixels differ"
[ "$boards" -gt 3000 ] || fail "Continue after the end did not start over ($boards pixels)"
press_button 3
choose_menu_item 4
wait_game_end 10 || fail "the game did not end within 10 s of choosing the exit"
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"
expect_progress "$WORK/game/game.ini" 1 0

pass "end of the game: passed"
