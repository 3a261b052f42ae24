#!/usr/bin/env bash
# Watches a run closely in the real window: level 1's solution started with the step
# button (the run waits at its first command, the slot marked), one step (the robot walks
# one cell and stands still, the next slot marked), Space to go on (level 2 loads); then
# the camera turned away with the right button and put back with Home and with a double
# right-click. Judged by screenshots only.
# Usage: pause_step.sh BUILD_DIR SHOTS_DIR
build=$1
SHOTS=$2
source "$(dirname "$0")/lib.sh"

prepare_game "$build"

# The board below the level text and the queue line.
BOARD=760x300+80+140

# The picture a program slot shows while it is marked: its command's hover picture.
marked_picture() { eval "echo \${ICON${ICON_move}_OFF/_off./_select.}"; }
# A slot of the main program shows the marked picture of a move.
expect_marked() { expect_picture "$1" "$(eval echo \$MAIN${2}_X)" "$(eval echo \$MAIN${2}_Y)" "$(marked_picture)"; }
key() {
  pointer mousemove --window "$WID" 890 40
  pointer key "$1"
  sleep 0.3
}

start_game "$WORK/game"
wait_drawn first-frame
sleep 1
rest_pointer
choose_menu_item 2
sleep 0.5
shot level-1
expect_picture level-1 "$BUTTON4_X" "$BUTTON4_Y" "$BUTTON4_IMAGE1"
expect_picture level-1 "$BUTTON5_X" "$BUTTON5_Y" "$BUTTON5_IMAGE1"
put_commands MAIN 1 move move move light
shot program

# --- The step button starts the run waiting at its first command: nothing moves, not even
# the robot's idle animation.
press_button 5
sleep 0.5
shot step-0
sleep 1
shot step-0b
expect_picture step-0 "$BUTTON1_X" "$BUTTON1_Y" "$BUTTON1_IMAGE2"
expect_picture step-0 "$BUTTON4_X" "$BUTTON4_Y" "$BUTTON4_IMAGE2"
expect_marked step-0 1
waited=$(differing_pixels step-0 step-0b $BOARD 10%)
note "a second of the run waiting at its first command: $waited pixels changed"
[ "$waited" -lt 60 ] || fail "something moved while the run waited at its first command ($waited pixels)"

# --- One step: one cell, then the robot stands (its animation too), the next slot marked.
press_button 5
sleep 2
shot step-1a
sleep 1
shot step-1b
walked=$(differing_pixels step-0 step-1a $BOARD 10%)
still=$(differing_pixels step-1a step-1b $BOARD 10%)
note "one step: $walked pixels changed; a second later $still more"
[ "$walked" -gt 200 ] || fail "the step did not move the robot ($walked pixels)"
[ "$still" -lt 60 ] || fail "the robot did not stand still after the step ($still pixels)"
expect_marked step-1b 2

# --- Space goes on: the rest of the program runs and level 2 loads.
key space
wait_level_change level-1 || fail "level 2 did not load after Space resumed the run"
sleep 2.5  # the completion line goes
shot level-2
expect_picture level-2 "$BUTTON4_X" "$BUTTON4_Y" "$BUTTON4_IMAGE1"

# --- The camera turned away, and put back.
turn_away() {
  pointer mousemove --window "$WID" 450 300
  sleep 0.15
  pointer mousedown 3
  local i
  for i in 1 2 3 4 5 6; do
    pointer mousemove --window "$WID" $((450 - 40 * i)) $((300 + 15 * i))
    sleep 0.08
  done
  pointer mouseup 3
  sleep 0.3
  rest_pointer
}
turn_away
shot turned
away=$(differing_shapes level-2 turned $BOARD)
note "camera turned: $away board pixels differ"
[ "$away" -gt 3000 ] || fail "the right-button drag did not turn the camera ($away pixels)"
key Home
shot home
back=$(differing_shapes level-2 home $BOARD)
note "after Home: $back board pixels differ"
[ "$back" -lt $((away / 10)) ] || fail "Home did not put the camera back ($back vs $away pixels)"

turn_away
pointer mousemove --window "$WID" 450 300
sleep 0.2
pointer click --repeat 2 --delay 80 3
sleep 0.3
rest_pointer
shot double-click
back=$(differing_shapes level-2 double-click $BOARD)
note "after a double right-click: $back board pixels differ"
[ "$back" -lt $((away / 10)) ] ||
  fail "a double right-click did not put the camera back ($back vs $away pixels)"

pass "pause and step: passed"
