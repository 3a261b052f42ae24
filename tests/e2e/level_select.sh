#!/usr/bin/env bash
# The level select with the mouse: a progress file on level 3 with a best for level 1.
# Уровни shows the tiles over the circling scene; a click on the locked level 4 does
# nothing; a click on level 1 plays it again; its reference solution completes it and the
# tiles come back; Назад в меню returns to the menu; the exit keeps the stored level and
# total and writes the better best of level 1.
# Usage: level_select.sh BUILD_DIR SHOTS_DIR
build=$1
SHOTS=$2
source "$(dirname "$0")/lib.sh"

prepare_game "$build"
printf '[GAME]\nCurrentLevel=3\nCountCommands=12\n[BEST]\nLevel1Commands=9\nLevel1Stars=1\n' \
  >"$WORK/game/game.ini"
# The level select's own layout for levels with chapters: a row per chapter (the shipped
# chapters hold at most six levels), a 150-wide header then tiles of 100 x 44, 4 apart,
# the rows centred from y = 60; the back button 30 below the last row.
tile_x() { echo $((225 + ($1 - 1) * 104 + 50)); }  # levels of the first chapter
tile_y() { echo $((60 + 22)); }
ROWS=$(grep -h -i '^Chapter=' "$WORK"/game/levels/Level*.level | sort -u | wc -l)
TILES=774x$((ROWS * 48 - 4))+71+60
BACK_X=458 BACK_Y=$((60 + ROWS * 48 - 4 + 30 + 20))

start_game "$WORK/game"
wait_drawn first-frame
sleep 1
rest_pointer
choose_menu_item 5
sleep 0.3
shot levels
shows_picture levels "$MENU1_X" "$MENU1_Y" "$MENU1_OFF" && fail "the menu stayed over the tiles"
texts=$(white_pixels levels $TILES)
note "white text pixels over the tiles: $texts"
[ "$texts" -gt 500 ] || fail "no tile texts ($texts pixels)"

click_at "$(tile_x 4)" "$(tile_y 4)"
rest_pointer
shot locked
shows_picture locked "$BUTTON1_X" "$BUTTON1_Y" "$BUTTON1_IMAGE1" && fail "the locked level 4 was played"
[ "$(white_pixels locked $TILES)" -gt 500 ] || fail "the tiles went after a click on a locked one"

click_at "$(tile_x 1)" "$(tile_y 1)"
rest_pointer
shot replay
[ "$(white_pixels replay $LEVEL_LINE)" -gt 20 ] || fail "no level text after picking level 1"
expect_picture replay "$BUTTON1_X" "$BUTTON1_Y" "$BUTTON1_IMAGE1" "run button"
put_commands MAIN 1 move move move light
press_button 1
back=""
for _ in $(seq 40); do
  sleep 0.5
  shot after
  if ! shows_picture after "$BUTTON1_X" "$BUTTON1_Y" "$BUTTON1_IMAGE1" &&
     ! shows_picture after "$BUTTON1_X" "$BUTTON1_Y" "$BUTTON1_IMAGE2"; then
    back=1
    break
  fi
done
[ -n "$back" ] || fail "the tiles did not come back after the replay"
[ "$(white_pixels after $TILES)" -gt 500 ] || fail "no tiles after the replay"

click_at "$BACK_X" "$BACK_Y"
rest_pointer
shot menu
expect_menu menu
choose_menu_item 4
wait_game_end 10 || fail "the game did not end within 10 s of choosing the exit"
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"
expect_progress "$WORK/game/game.ini" 3 12
best=$(ini_value "$WORK/game/game.ini" BEST Level1Commands)/$(ini_value "$WORK/game/game.ini" BEST Level1Stars)
[ "$best" = 4/3 ] || fail "the best of level 1 is $best, not 4/3: $(cat "$WORK/game/game.ini")"

pass "level select: passed"
