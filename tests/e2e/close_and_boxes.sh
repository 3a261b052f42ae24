#!/usr/bin/env bash
# The window's close button and input given while a message box is open.
# 1. A click on "Новая игра" and Return given to the game window while the about box is
#    open are dropped: after the box the menu is still there and no level is shown.
# 2. The close button (WM_DELETE_WINDOW, as a window manager sends it) after level 1 saves
#    the progress (level 2, 4 commands) and ends the game.
# 3. A progress file that can't be read is said in a box at start and, left as it is,
#    makes the close button's box offer retry, quit without saving or stay; Escape stays.
# 4. SIGTERM then ends the game with status 0, the failed save in the warning log.
# 5. SIGTERM or SIGHUP after a completed level saves the progress (level 2, 4 commands).
# Usage: close_and_boxes.sh BUILD_DIR SHOTS_DIR
build=$1
SHOTS=$2
source "$(dirname "$0")/lib.sh"

prepare_game "$build"
require_message_boxes
send_close() { timeout 10 python3 "$E2E_DIR/send_close.py" "$WID" || fail "cannot send the close request"; }
# Waits for the new box that the step $1 brings up and prints its id.
box_after() {
  local before
  before=$(top_windows)
  "$@"
  wait_new_window "$before" 15
}
close_box() {
  dismiss_box "$1"
  for _ in $(seq 30); do
    window_gone "$1" && return 0
    sleep 0.1
  done
  fail "the box did not close on Return"
}
# Answers a box with Escape (its last button) and waits for it to close.
escape_box() {
  timeout 5 xdotool key --window "$1" Escape >/dev/null 2>&1
  for _ in $(seq 30); do
    window_gone "$1" && return 0
    sleep 0.1
  done
  fail "the box did not close on Escape"
}

# --- 1. Input during a box.
start_game "$WORK/game"
wait_drawn first-frame
sleep 1
rest_pointer
box=$(box_after choose_menu_item 3) || fail "no about box"
pointer mousemove --window "$WID" "$MENU2_X" "$MENU2_Y"
sleep 0.2
pointer mousedown 1
sleep 0.15
pointer mouseup 1
pointer key --window "$WID" Return
sleep 0.3
close_box "$box"
rest_pointer
sleep 0.5
shot after-box
game_alive || fail "the game ended after the about box"
expect_menu after-box
[ "$(white_pixels after-box $LEVEL_LINE)" -lt 5 ] || fail "a level started from a click given during the box"

# --- 2. The close button saves, then closes.
choose_menu_item 2
sleep 0.5
put_commands MAIN 1 move move move light
press_button 1
sleep 6
shot level-2
send_close
wait_game_end 10 || fail "the game did not end within 10 s of the close button"
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"
expect_progress "$WORK/game/game.ini" 2 4

# --- 3. A progress file that can't be read is said at start; Escape keeps it from being
#    written over. The close button's box then offers a way out; Escape stays.
rm -f "$WORK/game/game.ini"
mkdir "$WORK/game/game.ini"
before=$(top_windows)
start_game "$WORK/game"
box=$(wait_new_window "$before" 15) || fail "no box about the unreadable progress file"
shot unreadable-progress
escape_box "$box"
wait_drawn first-frame-2
choose_menu_item 2
sleep 0.5
box=$(box_after send_close) || fail "no box after a close button whose save failed"
shot failed-save
game_alive || fail "the game ended though its progress could not be saved"
escape_box "$box"
sleep 0.5
game_alive || fail "the game ended after the failed-save box was cancelled"

# --- 4. A signal ends the game even when the save fails: the failure goes to the log.
kill -TERM "$GAME_PID"
wait_game_end 10 || fail "the game did not end within 10 s of SIGTERM"
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS after SIGTERM"
[ -d "$WORK/game/game.ini" ] || fail "the unreadable progress file was written over"
grep -q "progress not saved" "$WORK/game/korvalin3d.log" ||
  fail "the failed save at SIGTERM is not in the log: $(cat "$WORK/game/korvalin3d.log")"

# --- 5. A signal (a logout, a shutdown) saves what was played, as the close button does.
rmdir "$WORK/game/game.ini"
for signal in TERM HUP; do
  rm -f "$WORK/game/game.ini"
  start_game "$WORK/game"
  wait_drawn "signal-$signal-menu"
  sleep 1
  choose_menu_item 2
  sleep 0.5
  put_commands MAIN 1 move move move light
  shot "signal-$signal-level-1"
  press_button 1
  wait_level_change "signal-$signal-level-1" || fail "level 1 was not completed before SIG$signal"
  sent=$(date +%s%N)
  kill -"$signal" "$GAME_PID"
  wait_game_end 10 || fail "the game did not end within 10 s of SIG$signal"
  note "SIG$signal to the end of the game: $(( ($(date +%s%N) - sent) / 1000000 )) ms"
  [ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS after SIG$signal"
  expect_progress "$WORK/game/game.ini" 2 4
done

pass "close button and boxes: passed"
