#!/usr/bin/env bash
# Plays the real game as a person does, in a window on a private Xvfb display: the menu
# over the circling scene, a new game, a first program that lights the lamp and puts it
# out again (the lamp seen lit, the level not done, stop and reset), level 1's reference
# solution dragged from the palette into the main program and run, level 2 loaded, back
# to the menu and out; the progress file; a second start that continues on level 2.
# Judged only by screenshots and by the progress file.
# Usage: playthrough.sh BUILD_DIR SHOTS_DIR
build=$1
SHOTS=$2
source "$(dirname "$0")/lib.sh"

prepare_game "$build"

# Board and blocks in the play view, the lamp of level 1 on its far block, and the count text.
BOARD=760x330+80+110
LAMP=90x40+343+168
LAMP_CELL=90x100+343+110  # the lamp's block with the robot standing on it
COUNT_TEXT=110x12+$((TEXT_X - 1))+$TEXT_Y

# Yellow pixels (a lit lamp) in a region.
yellow_pixels() {
  timeout 30 convert "$SHOTS/$1.ppm" -crop "$2" +repage \
    -fx '(r > 0.6 && g > 0.5 && b < 0.4) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:
}

# --- The menu over the circling scene.
start_game "$WORK/game"
wait_drawn first-frame
sleep 1
rest_pointer
shot menu-1
sleep 1
shot menu-2
expect_menu menu-1
expect_menu menu-2
circled=$(differing_pixels menu-1 menu-2 300x620+0+0)
note "scene circled: $circled pixels"
[ "$circled" -gt 2000 ] || fail "the scene behind the menu did not circle ($circled pixels changed)"
[ "$(white_pixels menu-1 $LEVEL_LINE)" -lt 5 ] || fail "a level text shows before any game"
pointer mousemove --window "$WID" "$MENU2_X" "$MENU2_Y"
sleep 0.3
shot menu-hover
expect_picture menu-hover "$MENU2_X" "$MENU2_Y" "$MENU2_SELECT"

# --- New game: the panel, level 1, no menu.
choose_menu_item 2
sleep 0.5
shot level-1
for n in 1 2 3; do
  eval "expect_picture level-1 \$BUTTON${n}_X \$BUTTON${n}_Y \$BUTTON${n}_IMAGE1"
done
for n in 1 2 3 4 5 6 7; do
  eval "expect_picture level-1 \$ICON${n}_X \$ICON${n}_Y \$ICON${n}_OFF"
done
shows_picture level-1 "$MENU1_X" "$MENU1_Y" "$MENU1_OFF" && fail "the menu is still shown in play"
[ "$(white_pixels level-1 $LEVEL_LINE)" -gt 20 ] || fail "no level text in play"
[ "$(yellow_pixels level-1 $LAMP)" -lt 100 ] || fail "level 1's lamp is lit before any run"

# --- A program that lights the lamp, turns, and puts it out: the level is not done.
put_commands MAIN 1 move move move light left right light
shot program-1
expect_commands program-1 MAIN 1 move move move light left right light
press_button 1
# Shots first, judged afterwards: the lamp is lit for about a second (two turns).
shots=0
start=$SECONDS
while [ $((SECONDS - start)) -lt 4 ]; do
  shots=$((shots + 1))
  shot "run-1-$shots"
  sleep 0.1
done
lit=0
for i in $(seq "$shots"); do
  [ "$(yellow_pixels "run-1-$i" $LAMP)" -gt 500 ] && lit=$i && break
done
moved=$(differing_pixels program-1 run-1-1 $BOARD 10%)
note "robot moved: $moved pixels; lamp seen lit in shot $lit of $shots"
[ "$moved" -gt 200 ] || fail "the robot did not move in the run ($moved pixels changed)"
[ "$lit" -gt 0 ] || fail "the lamp was never seen lit during the run"
sleep 1
shot run-1-end
[ "$(yellow_pixels run-1-end $LAMP)" -lt 100 ] || fail "the lamp stayed lit after the second light"
expect_picture run-1-end "$BUTTON1_X" "$BUTTON1_Y" "$BUTTON1_IMAGE2"
word=$(differing_pixels level-1 run-1-end $LEVEL_LINE)
[ "$word" -le 6 ] || fail "the level changed though the lamp was put out ($word text pixels)"

# Stop: the robot goes back to its start; reset: the program is emptied.
press_button 1
sleep 0.3
shot stopped
expect_picture stopped "$BUTTON1_X" "$BUTTON1_Y" "$BUTTON1_IMAGE1"
# The robot standing on the lamp hides part of its blue.
back=$(differing_shapes level-1 stopped $LAMP_CELL "$BLUE")
away=$(differing_shapes level-1 run-1-end $LAMP_CELL "$BLUE")
note "lamp cell after stop: $back pixels from the start, $away at the end of the run"
[ "$back" -lt $((away / 3)) ] || fail "stop did not put the robot back ($back vs $away pixels)"
press_button 2
sleep 0.3
shot reset
slot=$(differing_pixels level-1 reset "38x38+$((MAIN1_X - 19))+$((MAIN1_Y - 19))")
[ "$slot" -le 20 ] || fail "reset did not empty the main program ($slot pixels)"

# --- Level 1's reference solution: the robot walks, lights the lamp, level 2 loads.
put_commands MAIN 1 move move move light
shot program-2
expect_commands program-2 MAIN 1 move move move light
press_button 1
sleep 0.5
shot run-2
walked=$(differing_pixels program-2 run-2 $BOARD 10%)
note "robot walked: $walked pixels"
[ "$walked" -gt 200 ] || fail "the robot did not walk ($walked pixels changed)"
wait_level_change level-1 || fail "level 2 did not load within the run"
sleep 0.5
shot level-2
word=$(differing_pixels level-1 level-2 $LEVEL_WORD)
number=$(differing_pixels level-1 level-2 $LEVEL_NUMBER)
note "level line 1 -> 2: word $word, number $number pixels"
[ "$word" -le 6 ] && [ "$number" -gt 10 ] ||
  fail "the level line does not read as the next level (word $word, number $number pixels)"
boards=$(differing_shapes level-1 level-2 $BOARD)
note "boards of levels 1 and 2: $boards pixels differ"
[ "$boards" -gt 3000 ] || fail "level 2's blocks look like level 1's ($boards pixels differ)"
count=$(differing_pixels level-1 level-2 "$COUNT_TEXT")
[ "$count" -gt 5 ] || fail "the command count did not change ($count pixels)"
slot=$(differing_pixels level-1 level-2 "38x38+$((MAIN1_X - 19))+$((MAIN1_Y - 19))")
[ "$slot" -le 20 ] || fail "the program was not emptied for level 2 ($slot pixels)"

# --- Back to the menu and out: the game ends by itself and keeps level 2.
press_button 3
sleep 0.3
shot menu-3
expect_menu menu-3
choose_menu_item 4
wait_game_end 10 || fail "the game did not end within 10 s of choosing the exit"
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"
expect_progress "$WORK/game/game.ini" 2 4

# --- A second start continues on level 2.
start_game "$WORK/game" "$SHOTS/game-2.log"
wait_drawn first-frame
sleep 1
rest_pointer
choose_menu_item 1
sleep 0.5
shot continued
line=$(differing_pixels level-2 continued $LEVEL_LINE)
[ "$line" -le 6 ] || fail "Continue does not show level 2's line ($line pixels differ)"
same=$(differing_shapes level-2 continued $BOARD)
note "continued board: $same pixels from level 2 ($line in its line)"
[ "$same" -lt $((boards / 4)) ] ||
  fail "Continue does not show level 2's board ($same pixels differ, $boards between levels)"
count=$(differing_pixels level-2 continued "$COUNT_TEXT")
[ "$count" -le 5 ] || fail "Continue does not show the stored command count ($count pixels)"
press_button 3
choose_menu_item 4
wait_game_end 10 || fail "the game did not end within 10 s of choosing the exit"
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"
expect_progress "$WORK/game/game.ini" 2 4

pass "play-through: passed"
