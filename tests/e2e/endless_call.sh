#!/usr/bin/env bash
# The refusal of a program whose functions call each other without end: function 1 calls
# function 2, function 2 calls function 1, the main program calls function 1. Run shows a
# message box; dismissed with the keyboard, the game goes on, the run button shows its
# run picture again and the robot has not moved; a second run is refused the same way.
# Usage: endless_call.sh BUILD_DIR SHOTS_DIR
build=$1
SHOTS=$2
source "$(dirname "$0")/lib.sh"

prepare_game "$build"
require_message_boxes
# The cells of level 1 ahead of the robot, up to the lamp: the robot is there once it walks.
PATH_AHEAD=225x135+343+105

# Run; a new top-level window must appear and the game must wait in it.
refused_run() {
  local name=$1 before box
  before=$(top_windows)
  press_button 1
  box=$(wait_new_window "$before" 10) || fail "$name: no message box appeared"
  sleep 0.3
  shot "$name-box"
  game_alive || fail "$name: the game ended at the message box"
  dismiss_box "$box"
  for _ in $(seq 30); do
    window_gone "$box" && break
    sleep 0.1
  done
  window_gone "$box" || fail "$name: the message box did not close on Return"
  sleep 0.5
  shot "$name-after"
  game_alive || fail "$name: the game ended after the message box"
  expect_picture "$name-after" "$BUTTON1_X" "$BUTTON1_Y" "$BUTTON1_IMAGE1"
  local moved
  moved=$(differing_pixels program "$name-after" $PATH_AHEAD 10%)
  note "$name: box $box dismissed; path ahead $moved pixels from before the run"
  [ "$moved" -lt 100 ] || fail "$name: the robot moved ($moved pixels)"
}

start_game "$WORK/game"
wait_drawn first-frame
sleep 1
rest_pointer
choose_menu_item 2
sleep 0.3
put_commands F1_ 1 f2
put_commands F2_ 1 f1
put_commands MAIN 1 f1
shot program
expect_commands program F1_ 1 f2
expect_commands program F2_ 1 f1
expect_commands program MAIN 1 f1
refused_run first
refused_run second

# The game still answers: back to the menu and out.
press_button 3
sleep 0.3
shot menu
expect_menu menu
choose_menu_item 4
wait_game_end 10 || fail "the game did not end within 10 s of choosing the exit"
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"

pass "endless call: passed"
