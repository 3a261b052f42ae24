#!/usr/bin/env bash
# A level that keeps slots closed, in a real window: Continue on level 25, which opens five
# slots of the main program, four of function 1 and none of function 2. The open slots look
# empty, every other slot shows the padlock; a command dropped on a padlock is refused (the
# padlock stays), one dropped on an open slot shows its icon there.
# Usage: locked_slots.sh BUILD_DIR SHOTS_DIR
build=$1
SHOTS=$2
source "$(dirname "$0")/lib.sh"

prepare_game "$build"
printf '[GAME]\nCurrentLevel=25\nCountCommands=0\n' >"$WORK/game/game.ini"
PADLOCK=gui/interface/slot_locked.png

# Slots FIRST..LAST of an area (MAIN, F1_, F2_) show the padlock (locked) or do not (open).
expect_slots() {
  local name=$1 area=$2 first=$3 last=$4 want=$5 n x y
  for n in $(seq "$first" "$last"); do
    eval "x=\$${area}${n}_X y=\$${area}${n}_Y"
    if shows_picture "$name" "$x" "$y" "$PADLOCK"; then
      [ "$want" = locked ] || fail "$name: slot $area$n shows the padlock"
    else
      [ "$want" = open ] || fail "$name: slot $area$n does not show the padlock ($(picture_mismatch "$name" "$x" "$y" "$PADLOCK"))"
    fi
  done
}

start_game "$WORK/game"
wait_drawn first-frame
sleep 1
rest_pointer
choose_menu_item 1
sleep 0.5
shot level-25
[ "$(white_pixels level-25 $LEVEL_LINE)" -gt 20 ] || fail "no level text after Continue"
expect_slots level-25 MAIN 1 5 open
expect_slots level-25 MAIN 6 12 locked
expect_slots level-25 F1_ 1 4 open
expect_slots level-25 F1_ 5 8 locked
expect_slots level-25 F2_ 1 8 locked

put_commands MAIN 6 move
put_commands F2_ 1 light
put_commands MAIN 1 move
shot dropped
expect_slots dropped MAIN 6 6 locked
expect_slots dropped F2_ 1 1 locked
expect_commands dropped MAIN 1 move
pass "level 25: five open slots in the main program and four in function 1, padlocks on the rest; drops on padlocks refused"
