#!/usr/bin/env bash
# The window at another size: the game's icon on the window; the window made 1280 x 720
# with xdotool, the panel and menu drawn scaled (screenshots), level 1 played with the mouse at the scaled places, the exit; the progress
# file holds level 2 and the window's size, and the next start opens at that size.
# Usage: window_size.sh BUILD_DIR SHOTS_DIR
build=$1
SHOTS=$2
source "$(dirname "$0")/lib.sh"

prepare_game "$build"
NEW_W=1280 NEW_H=720

start_game "$WORK/game"
wait_drawn first-frame
icon=$(timeout 5 xprop -id "$WID" _NET_WM_ICON 2>&1 | head -1)
note "icon: $icon"
[[ "$icon" == *"Icon (64 x 64)"* ]] || fail "the window has no 64 x 64 icon: $icon"

# (Fullscreen is not tried here: desktop fullscreen is granted by a window manager, and
# Xvfb has none.) The display is 1280 wide: the larger window goes to its left edge to stay whole on it.
pointer windowmove "$WID" 0 0
pointer windowsize "$WID" $NEW_W $NEW_H
sleep 1
update_crop
note "window: $CROP"
[[ "$CROP" == ${NEW_W}x${NEW_H}+* ]] || fail "the window is $CROP after the resize"
scale_layout $NEW_W $NEW_H
sleep 0.5
rest_pointer
shot menu
is_true "$(measure menu '%[fx:mean > 0.05]')" || fail "the resized window is black"

play_level_one
press_button 3
sleep 0.5
choose_menu_item 4
wait_game_end 10 || fail "the game did not end after Выход"
expect_progress "$WORK/game/game.ini" 2 4
width=$(ini_value "$WORK/game/game.ini" SETTINGS WindowWidth)
height=$(ini_value "$WORK/game/game.ini" SETTINGS WindowHeight)
[ "$width" = $NEW_W ] && [ "$height" = $NEW_H ] ||
  fail "the progress file keeps the window as ${width}x${height}: $(cat "$WORK/game/game.ini")"

# The next start opens at the kept size.
(cd "$WORK/game" && exec "./$GAME_NAME") >"$SHOTS/game-2.log" 2>&1 &
GAME_PID=$!
WID=$(timeout 20 xdotool search --sync --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -1)
[ -n "$WID" ] || fail "no window at the second start"
sleep 1
update_crop
[[ "$CROP" == ${NEW_W}x${NEW_H}+* ]] || fail "the second start's window is $CROP"
stop_game
pass "window resized, level 1 played at ${NEW_W}x${NEW_H}, size kept across a restart"
