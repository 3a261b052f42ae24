#!/usr/bin/env bash
# The window's first moments, as an impatient player meets them: the window is drawn the
# moment it appears (never black), and "Новая игра" clicked at once starts level 1.
# Usage: first_frame.sh BUILD_DIR SHOTS_DIR
build=$1
SHOTS=$2
source "$(dirname "$0")/lib.sh"

prepare_game "$build"

start_game "$WORK/game"
shot mapped
brightness=$(measure mapped '%[fx:mean]')
note "mean brightness as the window appears: $brightness"
is_true "$(measure mapped '%[fx:mean > 0.05]')" || fail "the window appeared black"

# No pause for the game to settle: the first click goes to the menu item straight away.
pointer mousemove --window "$WID" "$MENU2_X" "$MENU2_Y" click 1
rest_pointer
sleep 1
shot after-click
for n in 1 2 3; do
  eval "expect_picture after-click \$BUTTON${n}_X \$BUTTON${n}_Y \$BUTTON${n}_IMAGE1"
done
shows_picture after-click "$MENU1_X" "$MENU1_Y" "$MENU1_OFF" && fail "the menu is still shown"
pass "first frame drawn as the window appeared; the first click started level 1"
