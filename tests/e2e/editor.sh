#!/usr/bin/env bash
# The editor with the mouse: from the menu "Редактор" opens the editor; the lamp tool puts a
# lamp two cells ahead of the start and the proof line under the board changes from "Нет
# ламп" to its answer; "Сохранить" opens the typing line offering the title "Мой уровень 1",
# which is rubbed out with Backspace and a title typed with the keyboard ("s" and the space,
# game keys in play, among its letters); Return writes levels-user/Sasha steps 2.level,
# which korvalin-levels check accepts; "Играть" plays it with the panel, a program put with
# the mouse completes it and the editor comes back; Return on the delete box keeps the
# file; "Меню", then "Уровни" shows the row of the
# player's levels the level select had no row for before. A level copied there by hand
# whose lamp can't be reached is played from that row with its hint button faded (in the
# test-play the button showed its picture).
# Usage: editor.sh BUILD_DIR SHOTS_DIR
build=$1
SHOTS=$2
source "$(dirname "$0")/lib.sh"

prepare_game "$build"
LEVEL_NAME="Sasha steps 2"
LEVEL_FILE="$WORK/game/levels-user/$LEVEL_NAME.level"

# --- Where things are, in view pixels (the window keeps its 916 x 625) -----------------------
# The editor's band (src/editor/EditorView.cpp, its plates src/editor/EditorPlates.*): two
# rows of buttons from the top left, Margin 6 from the edges, ButtonHeight 28, Gap 4 between
# buttons and rows; each button as wide as its caption, so the buttons are found on the
# screen by their plates' colour (kButtonColor 0.29 0.353 0.47, the chosen tool
# kChosenColor 0.118 0.42 0.247), scanned
# along the second pixel line of each row, above the captions ("б" reaches up to the
# third). The captions in order:
ROW0=(Блоки+ Лампа Старт Материал Небо Название Гл- Гл+ Ф1- Ф1+ Ф2- Ф2+)
ROW1=(Новый Сохранить Открыть Копия Удалить Играть Путь Меню)
ROW0_SCAN_Y=7 ROW1_SCAN_Y=39
# The proof line's plate: from kProofTop = 625 - 34 to the bottom, from the left.
PROOF_LINE=600x34+0+591
# The typing line's plate (src/interface/TypingLine.cpp), kTypingWidth 640 wide from
# kMargin, over the proof line: two lines of the font high, about 62 pixels; its inside.
TYPING_LINE=620x50+16+530
# The board as the play camera shows it (src/shell/uMain.cpp, TGame::ResetCamera): the
# camera at (3, 3, 0) from its target (7, 0, 4), focal length 50 mm at 96 dpi over a view
# 1 unit wide at the near plane (src/engine/scene/GLCamera.cpp); the top of a cell (x, y)
# of height h blocks is at (x, h / 2, y). A new level's start is (2, 4) facing +X.
cell_pixel() {
  timeout 10 python3 -c "
import math, sys
x, y, h = (float(a) for a in sys.argv[1:4])
eye, target = (10.0, 3.0, 4.0), (7.0, 0.0, 4.0)
def sub(a, b): return tuple(p - q for p, q in zip(a, b))
def dot(a, b): return sum(p * q for p, q in zip(a, b))
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def unit(a): return tuple(p / math.sqrt(dot(a, a)) for p in a)
f = unit(sub(target, eye)); s = unit(cross(f, (0.0, 1.0, 0.0))); u = cross(s, f)
d = sub((x, 0.5 * h, y), eye)
focal = 916 * 50 * 2 * 96 / (25.4 * 916)  # the near plane's distance, in view pixels
print(round(458 + focal * dot(s, d) / dot(f, d)), round(312.5 - focal * dot(u, d) / dot(f, d)))
" "$1" "$2" "${3:-0}" || fail "cannot project the cell $1, $2"
}
# The level select of the shipped chapters (tests/e2e/level_select.sh): rows of 44 from
# y = 60, 48 apart, the back button 30 below the last row. More rows are drawn closer, so
# the rows shown are counted on the screen: the chapters' header plates (0.08 0.12 0.26)
# down the column x = 75.
COURSE_ROWS=$(grep -h -i '^Chapter=' "$WORK"/game/levels/Level*.level | sort -u | wc -l)
BACK_X=458 BACK_Y=$((60 + COURSE_ROWS * 48 - 4 + 30 + 20))
# The centre of the player's second tile in the row after the course's: past ten rows they
# are squeezed into the height of ten (src/menu/LevelSelect.cpp).
PLAYERS2_X=$((225 + 104 + 50))
PLAYERS2_Y=$(timeout 10 python3 -c "
rows = $COURSE_ROWS + 1
h = 44.0 if rows <= 10 else 10 * 48.0 / rows - 4
print(round(60 + (rows - 1) * (h + 4) + h / 2))")
# The hint button (the panel's button of the hint's pictures), and the mean brightness of the
# inside of a picture's place on a screenshot.
for n in $(seq 1 20); do
  eval "image=\${BUTTON${n}_IMAGE1:-}"
  [[ $image == */hint_1.png ]] && { HINT=$n; break; }
done
[ -n "${HINT:-}" ] || fail "no hint button in the panel's layout"
eval "HINT_X=\$BUTTON${HINT}_X HINT_Y=\$BUTTON${HINT}_Y HINT_IMAGE=\$BUTTON${HINT}_IMAGE1"
mean_inside() {
  local w h
  read -r w h < <(timeout 10 identify -format '%w %h\n' "$PROG/$4" | head -1)
  timeout 30 convert "$SHOTS/$1.ppm" -crop "$((w * 8 / 10))x$((h * 8 / 10))+$(($2 - w * 4 / 10))+$(($3 - h * 4 / 10))" \
    +repage -format '%[fx:round(1000 * mean)]' info:
}
chapter_rows() {
  timeout 30 convert "$SHOTS/$1.ppm" -crop 1x625+75+0 +repage -depth 8 rgb:- |
    timeout 10 python3 -c "
import sys
column = sys.stdin.buffer.read()
rows, run = 0, 0
for y in range(len(column) // 3):
    r, g, b = column[3 * y:3 * y + 3]
    run = run + 1 if abs(r - 20) <= 12 and abs(g - 31) <= 12 and abs(b - 66) <= 12 else 0
    rows += run == 20
print(rows)
"
}

# Finds the button plates along a row of a screenshot: prints "left right" of each run of
# plate-coloured pixels at least 20 wide, left to right.
plates() {
  timeout 30 convert "$SHOTS/$1.ppm" -crop "916x1+0+$2" +repage -depth 8 rgb:- |
    timeout 10 python3 -c "
import sys
row = sys.stdin.buffer.read()
def plate(r, g, b):
    near = lambda c, t: all(abs(p - q) <= 12 for p, q in zip(c, t))
    return near((r, g, b), (74, 90, 120)) or near((r, g, b), (30, 107, 63))
start = None
for x in range(len(row) // 3 + 1):
    on = x < len(row) // 3 and plate(*row[3 * x:3 * x + 3])
    if on and start is None: start = x
    if not on and start is not None:
        if x - start >= 20: print(start, x - 1)
        start = None
"
}
# Reads both rows' plates from a screenshot into BUTTON_AT (caption -> "x y"); false when a
# row does not show as many plates as it has buttons (the editor is not shown).
declare -A BUTTON_AT
find_buttons() {
  local shot=$1 row y captions n left right
  for row in 0 1; do
    eval "y=\$ROW${row}_SCAN_Y"
    eval "captions=(\"\${ROW${row}[@]}\")"
    mapfile -t runs < <(plates "$shot" "$y")
    [ "${#runs[@]}" -eq "${#captions[@]}" ] || return 1
    for n in "${!captions[@]}"; do
      read -r left right <<<"${runs[$n]}"
      BUTTON_AT[${captions[$n]}]="$(((left + right) / 2)) $((y + 13))"
    done
  done
}
# Waits up to $2 seconds for the editor's band, leaving the screenshot as $1.
wait_editor() {
  local name=$1 limit=$2 start=$SECONDS
  while true; do
    shot "$name"
    find_buttons "$name" && return 0
    game_alive || fail "the game ended"
    [ $((SECONDS - start)) -lt "$limit" ] || fail "$name: no editor buttons within $limit s"
    sleep 0.3
  done
}
press_editor() {
  local xy
  xy=${BUTTON_AT[$1]:-}
  [ -n "$xy" ] || fail "no editor button $1"
  # shellcheck disable=SC2086
  click_at $xy
  rest_pointer
}
click_cell() {
  # shellcheck disable=SC2046
  click_at $(cell_pixel "$1" "$2")
  rest_pointer
}

start_game "$WORK/game"
wait_drawn first-frame
sleep 1
rest_pointer

# The level select without a level of the player's, to be told from the one with it.
choose_menu_item 5
shot levels-before
click_at "$BACK_X" "$BACK_Y"
rest_pointer
shot menu-before
expect_menu menu-before

choose_menu_item 7
wait_editor editor-empty 15
note "buttons: ${BUTTON_AT[*]}"
press_editor Лампа
click_cell 4 4
# "Нет ламп" gives way to "Проверяю…" and then the proof's answer: the line changes and
# then holds still.
proved=""
previous=editor-empty
for i in $(seq 40); do
  shot "proof-$i"
  if [ "$(differing_pixels editor-empty "proof-$i" $PROOF_LINE)" -gt 50 ] &&
     [ "$(differing_pixels "$previous" "proof-$i" $PROOF_LINE)" -eq 0 ]; then
    proved=proof-$i
    break
  fi
  previous=proof-$i
  sleep 0.3
done
[ -n "$proved" ] || fail "the proof line did not change and settle after the lamp was put"
note "proof line settled in $proved"
[ "$(differing_shapes editor-empty "$proved" 916x500+0+70 "$BLUE")" -gt 20 ] ||
  fail "no lamp showed on the board"

press_editor Сохранить
shot typing-open
[ "$(differing_pixels "$proved" typing-open $TYPING_LINE)" -gt 10000 ] ||
  fail "Сохранить opened no typing line"
[ -e "$WORK/game/levels-user" ] && fail "Сохранить saved before the name was typed"
# The offered name is 13 characters; Backspace on an empty line does nothing.
# shellcheck disable=SC2046
pointer key --delay 30 $(printf 'BackSpace %.0s' $(seq 16))
pointer type --delay 40 "$LEVEL_NAME"
sleep 0.3
shot typing-name
pointer key Return
for _ in $(seq 50); do
  [ -f "$LEVEL_FILE" ] && break
  sleep 0.1
done
saved=("$WORK/game/levels-user"/*)
[ -f "$LEVEL_FILE" ] || fail "Return wrote no $LEVEL_FILE: ${saved[*]}"
[ "${#saved[@]}" -eq 1 ] || fail "more files saved: ${saved[*]}"
# The file is written before the line closes on the next frame drawn.
for _ in $(seq 20); do
  shot typing-saved
  [ "$(differing_pixels "$proved" typing-saved $TYPING_LINE)" -lt 500 ] && break
  sleep 0.2
done
[ "$(differing_pixels "$proved" typing-saved $TYPING_LINE)" -lt 500 ] ||
  fail "the typing line stayed after Return"
check=$(timeout 60 "$build/korvalin-levels" check "$LEVEL_FILE" 2>&1) ||
  fail "korvalin-levels check refused the saved level: $check"
note "korvalin-levels check: $check"

press_editor Играть
shot test-play
expect_picture test-play "$BUTTON1_X" "$BUTTON1_Y" "$BUTTON1_IMAGE1" "run button"
for i in $(seq 30); do
  shows_picture test-play "$HINT_X" "$HINT_Y" "$HINT_IMAGE" && break
  sleep 0.3
  shot test-play
done
expect_picture test-play "$HINT_X" "$HINT_Y" "$HINT_IMAGE" "hint button"
hint_mean=$(mean_inside test-play "$HINT_X" "$HINT_Y" "$HINT_IMAGE")
put_commands MAIN 1 move move light
shot program
expect_commands program MAIN 1 move move light
press_button 1
wait_editor back-in-editor 30

# Return on the delete box answers "Отмена": the level's file stays. SDL draws its boxes
# with the X server's core fonts; a display without them shows none to try.
if [ -n "$(timeout 5 xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-iso10646-1' 2>/dev/null)" ]; then
  before=$(top_windows)
  press_editor Удалить
  box=$(wait_new_window "$before" 15) || fail "Удалить asked nothing"
  dismiss_box "$box"
  for _ in $(seq 30); do
    window_gone "$box" && break
    sleep 0.1
  done
  window_gone "$box" || fail "the delete box stayed after Return"
  sleep 0.3
  [ -f "$LEVEL_FILE" ] || fail "Return on the delete box deleted $LEVEL_FILE"
  note "Return on the delete box kept $LEVEL_FILE"
else
  note "no core fonts for message boxes: Return on the delete box not tried"
fi

printf '[GENERAL]\nStartPosX=2\nStartPosY=2\nBotNumDirection=1\nCountBlocks=1\nCountLights=1\n[BLOCK1]\nCount=4\nX=5\nY=5\n[LIGHT1]\nX=5\nY=5\n' \
  >"$WORK/game/levels-user/Нет пути.level"
press_editor Меню
shot menu-after
expect_menu menu-after
choose_menu_item 5
shot levels-after
shows_picture levels-after "$MENU1_X" "$MENU1_Y" "$MENU1_OFF" && fail "the menu stayed over the tiles"
rows_before=$(chapter_rows levels-before)
rows_after=$(chapter_rows levels-after)
note "chapter rows: $rows_before before the level was saved, $rows_after after"
[ "$rows_before" = "$COURSE_ROWS" ] || fail "levels-before: $rows_before rows, not the $COURSE_ROWS chapters"
[ "$rows_after" = $((COURSE_ROWS + 1)) ] || fail "levels-after: no row of the player's levels"
[ "$(differing_pixels levels-before levels-after 916x625+0+0)" -gt 2000 ] ||
  fail "the level select looks as it did before the level was saved"

click_at "$PLAYERS2_X" "$PLAYERS2_Y"
rest_pointer
shot no-way
expect_picture no-way "$BUTTON1_X" "$BUTTON1_Y" "$BUTTON1_IMAGE1" "run button"
faded_mean=$(mean_inside no-way "$HINT_X" "$HINT_Y" "$HINT_IMAGE")
note "hint button's brightness: $hint_mean with a way, $faded_mean with none"
shows_picture no-way "$HINT_X" "$HINT_Y" "$HINT_IMAGE" && fail "the hint button is not faded on a level with no way"
[ "$faded_mean" -lt $((hint_mean * 85 / 100)) ] && [ "$faded_mean" -gt $((hint_mean * 30 / 100)) ] ||
  fail "the faded hint button's brightness is $faded_mean against $hint_mean"

pass "the editor built, proved, saved, test-played a level, kept it at Return on the delete box, and the level select lists it; a level with no way fades the hint"
