#!/usr/bin/env bash
# Fullscreen, under a window manager (desktop fullscreen is the manager's to grant): F11 makes
# the window the screen's size with the menu and the panel drawn scaled, level 1 is played
# with the mouse at the scaled places, F11 brings the window back at its size and Alt+Enter
# makes it fullscreen again; the exit keeps the state, the next start opens fullscreen, and
# --windowed opens the window.
# Usage: fullscreen.sh BUILD_DIR SHOTS_DIR
build=$1
SHOTS=$2
source "$(dirname "$0")/lib.sh"
command -v openbox >/dev/null || fail "openbox is not installed (scripts/install-deps.sh)"

prepare_game "$build"
SCREEN_W=1280 SCREEN_H=1024

openbox >"$SHOTS/openbox.log" 2>&1 &
for _ in $(seq 50); do
  timeout 2 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
timeout 2 xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" ||
  fail "the window manager did not start: $(cat "$SHOTS/openbox.log")"

# Presses a key in the game's window and waits for the window to take the size given.
key_to_size() {
  local key=$1 size=$2 _
  pointer key --window "$WID" "$key"
  for _ in $(seq 50); do
    update_crop
    [[ "$CROP" == ${size}+* ]] && return 0
    sleep 0.1
  done
  fail "after $key the window is $CROP, not $size"
}
fullscreen_state() { timeout 5 xprop -id "$WID" _NET_WM_STATE; }

start_game "$WORK/game"
wait_drawn first-frame
key_to_size F11 ${SCREEN_W}x${SCREEN_H}
[[ "$(fullscreen_state)" == *_NET_WM_STATE_FULLSCREEN* ]] || fail "not fullscreen: $(fullscreen_state)"
scale_layout $SCREEN_W $SCREEN_H
rest_pointer
shot fullscreen-menu
is_true "$(measure fullscreen-menu '%[fx:mean > 0.05]')" || fail "the fullscreen window is black"

play_level_one

# Back to the window at its size, with the described layout, and fullscreen again.
key_to_size F11 916x625
[[ "$(fullscreen_state)" != *_NET_WM_STATE_FULLSCREEN* ]] || fail "still fullscreen after F11"
load_layout "$WORK/game"
sleep 1
shot windowed
# The view fills the window again: no band left undrawn at its bottom.
crop_to "$SHOTS/windowed.ppm" 916x8+0+617 "$WORK/bottom.ppm"
is_true "$(timeout 10 convert "$WORK/bottom.ppm" -format '%[fx:mean > 0.05]' info:)" ||
  fail "the bottom of the window is left black after fullscreen"
key_to_size alt+Return ${SCREEN_W}x${SCREEN_H}
scale_layout $SCREEN_W $SCREEN_H
press_button 3
sleep 0.5
choose_menu_item 4
wait_game_end 10 || fail "the game did not end after Выход"
expect_progress "$WORK/game/game.ini" 2 4
state=$(ini_value "$WORK/game/game.ini" SETTINGS Fullscreen)
[ "$state" = 1 ] || fail "the progress file keeps Fullscreen=$state: $(cat "$WORK/game/game.ini")"

# A start as the last one ended: fullscreen; and --windowed: the window.
for start in fullscreen windowed; do
  args=()
  [ "$start" = windowed ] && args=(--windowed)
  (cd "$WORK/game" && exec "./$GAME_NAME" "${args[@]}") >"$SHOTS/game-$start.log" 2>&1 &
  GAME_PID=$!
  WID=$(timeout 20 xdotool search --sync --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -1)
  [ -n "$WID" ] || fail "no window at the $start start"
  expected=916x625
  [ "$start" = fullscreen ] && expected=${SCREEN_W}x${SCREEN_H}
  for _ in $(seq 50); do
    update_crop
    [[ "$CROP" == ${expected}+* ]] && break
    sleep 0.1
  done
  [[ "$CROP" == ${expected}+* ]] || fail "the $start start's window is $CROP, not $expected"
  wait_drawn "start-$start"
  stop_game
done
pass "fullscreen with F11 and Alt+Enter, level 1 played fullscreen, the state kept across a restart"
