# Shared steps of the end-to-end scripts: a private Xvfb display, a private program folder,
# starting the game and finding its window, screenshots and pixel measures, mouse steps,
# message boxes, and clean-up of everything started. Sourced, not run.
#
# A script sets SHOTS (its screenshot folder) before sourcing; every step is bounded by
# `timeout`, a failure ends the script through fail() with the screenshots kept.

set -uo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rm -rf "$SHOTS"
mkdir -p "$SHOTS"

XVFB_PIDS=()
GAME_PID=""
WID=""
CROP=""
WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvalin-e2e.XXXXXX")

cleanup() {
  stop_game
  local p
  for p in "${XVFB_PIDS[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# Screenshots are taken as PPM (PNG compression is slow on a busy machine) and turned into
# PNG only when they are kept: after a failure, or always with KEEP_SHOTS=1.
keep_shots() {
  local f
  for f in "$SHOTS"/*.ppm; do
    [ -e "$f" ] || continue
    timeout 30 convert "$f" -quality 10 "${f%.ppm}.png" && rm -f "$f"
  done
}
fail() {
  echo "FAIL: $*" >&2
  if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
    wait "$GAME_PID"
    echo "the game had ended with status $? (a status above 128 is signal status-128)" >&2
    GAME_PID=""
  fi
  keep_shots
  echo "screenshots kept in $SHOTS" >&2
  exit 1
}
# A measured figure, for the test's log.
note() { echo "  $*"; }
# The end of a passing script.
pass() {
  if [ -n "${KEEP_SHOTS:-}" ]; then keep_shots; else rm -rf "$SHOTS"; fi
  echo "$*"
  exit 0
}

for tool in Xvfb xdpyinfo xlsfonts xdotool xwininfo import convert compare python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done

# --- Displays ---------------------------------------------------------------------------

# Starts an Xvfb on the first free display number and puts its name (":N") into the
# variable named by $1; the caller exports DISPLAY. Called in the current shell, not in
# $(...), so that the server's PID is kept for the clean-up.
start_xvfb() {
  local var=$1 n pid
  for n in $(seq 90 160); do
    { [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; } && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$SHOTS/xvfb-$n.log" 2>&1 &
    pid=$!
    local _
    for _ in $(seq 50); do
      if DISPLAY=":$n" timeout 2 xdpyinfo >/dev/null 2>&1; then
        XVFB_PIDS+=("$pid")
        printf -v "$var" ':%s' "$n"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null
  done
  return 1
}

# --- The program folder -----------------------------------------------------------------

# Copies the executable and its data folders from the build folder into a fresh folder.
# The copy has a name of its own, so that nothing that ends processes by the game's name
# (a developer's clean-up on a shared machine) ends the test's game.
GAME_NAME=k3d-e2e
make_program_folder() {
  local build=$1 folder=$2 d
  mkdir -p "$folder"
  cp "$build/korvalin3d" "$folder/$GAME_NAME" || fail "cannot copy the game from $build"
  for d in levels gui models textures; do
    cp -r "$build/$d" "$folder/" || fail "no $d/ in $build"
  done
}

# A private display (exported as DISPLAY) and a private program folder $WORK/game copied
# from the build folder, with the layout's positions loaded: how most scripts begin.
prepare_game() {
  start_xvfb display || fail "no Xvfb display could be started"
  export DISPLAY=$display
  make_program_folder "$1" "$WORK/game"
  load_layout "$WORK/game"
}

# --- The game ---------------------------------------------------------------------------

# Starts the game of a program folder and waits for its window: sets GAME_PID, WID, CROP.
start_game() {
  local folder=$1 log=${2:-$SHOTS/game.log}
  (cd "$folder" && exec "./$GAME_NAME") >"$log" 2>&1 &
  GAME_PID=$!
  find_window
}

# Waits for the window of the game started as GAME_PID: sets WID and CROP.
find_window() {
  WID=""
  WID=$(timeout 20 xdotool search --sync --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -1)
  [ -n "$WID" ] || fail "no window of the game appeared"
  update_crop
  [[ "$CROP" == 916x625+* ]] || fail "window is ${CROP%%+*}, not 916x625"
}

# Waits up to $2 seconds (15 unless given) for the window to show a drawn frame (not all
# black), leaving the screenshot as $1.
wait_drawn() {
  local name=$1 limit=${2:-15} start=$SECONDS
  while true; do
    shot "$name"
    is_true "$(measure "$name" '%[fx:mean > 0.05]')" && return 0
    game_alive || fail "the game ended before drawing a frame"
    [ $((SECONDS - start)) -lt "$limit" ] || fail "the window stayed black for $limit s"
    sleep 0.3
  done
}

# Kills the game (and a message box child of it) if it still runs.
stop_game() {
  [ -n "$GAME_PID" ] || return 0
  pkill -KILL -P "$GAME_PID" 2>/dev/null
  kill -KILL "$GAME_PID" 2>/dev/null
  wait "$GAME_PID" 2>/dev/null
  GAME_PID=""
}

game_alive() { [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; }

# Waits up to $1 seconds for the game to end by itself; its exit status goes to GAME_STATUS.
wait_game_end() {
  local limit=$1 _
  for _ in $(seq $((limit * 10))); do
    game_alive || break
    sleep 0.1
  done
  game_alive && return 1
  wait "$GAME_PID"
  GAME_STATUS=$?
  GAME_PID=""
  return 0
}

# --- Screenshots ------------------------------------------------------------------------

# A GL window's pixels are read from the screen, not from the window.
shot() {
  timeout 10 import -window root -crop "$CROP" +repage "$SHOTS/$1.ppm" || fail "screenshot $1"
}
# An ImageMagick fx expression evaluated on a screenshot.
measure() {
  timeout 30 convert "$SHOTS/$1.ppm" -format "$2" info:
}
pixel() { measure "$1" "%[pixel:p{$2,$3}]"; }
# Pixels of a region that differ (beyond a fuzz, 3 % unless $4) between two screenshots.
differing_pixels() {
  crop_to "$SHOTS/$1.ppm" "$3" "$WORK/a.ppm"
  crop_to "$SHOTS/$2.ppm" "$3" "$WORK/b.ppm"
  compare_files "$WORK/a.ppm" "$WORK/b.ppm" "${4:-3%}"
}
crop_to() { timeout 30 convert "$1" -crop "$2" +repage "$3"; }
# Pixels of a region where one screenshot shows green (the blocks and the grass) and the
# other does not: the board's shape, whatever the light of the turning sun does to it.
# $4, when given, names another colour by its -fx test (blue: a lamp that is off).
differing_shapes() {
  local f n test=${4:-g > r * 1.15 && g > b * 1.15}
  for n in 1 2; do
    eval "f=\$$n"
    timeout 30 convert "$SHOTS/$f.ppm" -crop "$3" +repage \
      -fx "($test) ? 1 : 0" "$WORK/shape$n.pgm"
  done
  compare_files "$WORK/shape1.pgm" "$WORK/shape2.pgm" 0
}
BLUE='b > r * 1.3 && b > g * 1.3'

# Pixels that differ between two pictures of one size.
compare_files() {
  timeout 30 compare -metric AE -fuzz "$3" "$1" "$2" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1
}
# Pixels of a region whose darkest channel is at least 88 %: white text.
white_pixels() {
  timeout 30 convert "$SHOTS/$1.ppm" -crop "$2" +repage -separate -evaluate-sequence min \
    -threshold 88% -format '%[fx:round(mean*w*h)]' info:
}
is_true() { [ "$(echo "$1" | cut -c1)" = 1 ]; }

# --- Mouse ------------------------------------------------------------------------------

pointer() {
  local out
  out=$(timeout 10 xdotool "$@" 2>&1) || fail "xdotool $* (status $?): $out"
}

# Moves to (x, y) in the window, then a left click with a pause on each side.
click_at() {
  pointer mousemove --window "$WID" "$1" "$2"
  sleep 0.2
  pointer mousedown 1
  sleep 0.15
  pointer mouseup 1
  sleep 0.25
}

# A left-button drag from (x1, y1) to (x2, y2) in a few steps.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 i
  pointer mousemove --window "$WID" "$x1" "$y1"
  sleep 0.15
  pointer mousedown 1
  sleep 0.15
  for i in 1 2 3 4; do
    pointer mousemove --window "$WID" $((x1 + (x2 - x1) * i / 4)) $((y1 + (y2 - y1) * i / 4))
    sleep 0.08
  done
  sleep 0.1
  pointer mouseup 1
  sleep 0.15
}

# --- Message boxes ----------------------------------------------------------------------

# Top-level windows of the display, one id a line.
top_windows() {
  timeout 5 xwininfo -root -children 2>/dev/null | awk '/^ +0x[0-9a-f]+ /{ print $1 }' | sort
}
# Waits up to $2 seconds for a mapped top-level window that was not in the list $1 and
# is not the game's window; prints its id.
wait_new_window() {
  local before=$1 limit=$2 _ w
  for _ in $(seq $((limit * 10))); do
    for w in $(comm -13 <(echo "$before") <(top_windows)); do
      [ "$((w))" = "$WID" ] && continue
      if timeout 5 xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        echo "$w"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}
# SDL draws its message boxes with the X server's core fonts; without them (no xfonts-base)
# no box can appear and the game goes on without one. Such a display skips the test.
SKIP_STATUS=77
require_message_boxes() {
  if [ -z "$(timeout 5 xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-iso10646-1' 2>/dev/null)" ]; then
    echo "SKIP: the X server has no core fonts for message boxes (install xfonts-base)" >&2
    exit "$SKIP_STATUS"
  fi
}
dismiss_box() { timeout 5 xdotool key --window "$1" Return >/dev/null 2>&1; }
window_gone() {
  ! timeout 5 xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# --- The game's own screen ----------------------------------------------------------------

# Reads the places of the menu items and panel buttons of a program folder (layout.py).
load_layout() {
  PROG=$1
  eval "$(timeout 10 python3 "$E2E_DIR/layout.py" "$PROG")" || fail "cannot read the layout of $PROG"
}

# The window's place on the screen and its size as CROP. xwininfo's absolute corner is the
# client area's also under a window manager, where xdotool's position is off by the frame.
update_crop() {
  local info x y w h
  info=$(timeout 5 xwininfo -id "$WID" 2>/dev/null) || fail "xwininfo -id $WID failed"
  x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^ *Width: *//p' <<<"$info")
  h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  CROP="${w}x${h}+${x}+${y}"
}
# Every layout position (NAME_X, NAME_Y in view pixels) moved to the window pixel where the
# game draws it at width x height: scaled by min(w / 916, h / 625), centred across, at the
# bottom.
scale_layout() {
  local name pairs=()
  for name in $(compgen -v | grep -E '_(X|Y)$'); do
    [[ "${!name}" =~ ^-?[0-9]+$ ]] && pairs+=("$name=${!name}")
  done
  # One interpreter for all of them: a start of python3 costs up to seconds on a loaded machine.
  eval "$(timeout 30 python3 -c "
import math, sys
w, h = int(sys.argv[1]), int(sys.argv[2])
s = min(w / 916, h / 625)
for pair in sys.argv[3:]:
    name, v = pair.split('=')
    o = (w - 916 * s) / 2 if name.endswith('_X') else h - 625 * s
    print(f'{name}={math.floor(o + s * (int(v) + 0.5))}')" "$1" "$2" "${pairs[@]}")" ||
    fail "cannot scale the layout to $1 x $2"
}

# Where the pointer rests between steps: top right, away from the menu, the board and texts.
rest_pointer() {
  local out _
  if ! out=$(timeout 10 xdotool mousemove --window "$WID" 890 40 2>&1); then
    # A choice that ends the game (the exit) may have closed its window already.
    for _ in $(seq 20); do
      game_alive || return 0
      sleep 0.1
    done
    fail "xdotool mousemove --window $WID 890 40: $out"
  fi
  sleep 0.25
}

# Pixels that differ between a picture file of the program folder and the screenshot
# region where the picture is drawn centred on (cx, cy); a margin of a tenth of each side
# is left out, where edges and rounded corners blend with what lies behind.
picture_mismatch() {
  local name=$1 cx=$2 cy=$3 file=$PROG/$4 w h mx my inner
  read -r w h < <(timeout 10 identify -format '%w %h\n' "$file" 2>/dev/null | head -1)
  [ -n "${w:-}" ] || fail "cannot read the picture $file"
  mx=$((w / 10 + 2)) my=$((h / 10 + 2))
  inner="$((w - 2 * mx))x$((h - 2 * my))"
  crop_to "$SHOTS/$name.ppm" "$inner+$((cx - w / 2 + mx))+$((cy - h / 2 + my))" "$WORK/a.ppm"
  timeout 30 convert "$file" -background black -alpha remove -crop "$inner+$mx+$my" +repage \
    "$WORK/b.ppm"
  echo "$(compare_files "$WORK/a.ppm" "$WORK/b.ppm" 10%) $(( (w - 2 * mx) * (h - 2 * my) ))"
}
# True when at most 5 % of the picture's inside differs on the screen.
shows_picture() {
  local diff area
  read -r diff area < <(picture_mismatch "$@")
  [ "${diff:-999999}" -le $((area / 20)) ]
}
expect_picture() {
  shows_picture "$@" || fail "$1: no $5 at ($3, $4) ($(picture_mismatch "$@") pixels differ)"
}

# Every item of the menu shows its normal picture at its place.
expect_menu() {
  local n=1 x y off
  while true; do
    eval "x=\${MENU${n}_X:-} y=\${MENU${n}_Y:-} off=\${MENU${n}_OFF:-}"
    [ -n "$x" ] || break
    shows_picture "$1" "$x" "$y" "$off" ||
      fail "$1: menu item $n does not show $off ($(picture_mismatch "$1" "$x" "$y" "$off"))"
    n=$((n + 1))
  done
  [ "$n" -gt 1 ] || fail "the menu layout has no items"
}

# The level text's line ("Уровень: N") at the top left: the whole line, the word, the number.
LEVEL_LINE=66x13+8+100
LEVEL_WORD=50x13+8+100
LEVEL_NUMBER=16x13+58+100

# Waits up to about 15 s for the level number to differ from the shot named in $1; the
# shots taken meanwhile are wait-1, wait-2, ...
wait_level_change() {
  local i
  for i in $(seq 30); do
    shot "wait-$i"
    [ "$(differing_pixels "$1" "wait-$i" $LEVEL_NUMBER)" -gt 10 ] && return 0
    sleep 0.3
  done
  return 1
}

# Value of a key of the progress file; empty when missing.
ini_value() {
  timeout 10 python3 - "$1" "$2" "$3" <<'PY'
import configparser, sys
ini = configparser.ConfigParser(strict=False, interpolation=None)
ini.optionxform = str.lower
try:
    ini.read(sys.argv[1], encoding="utf-8-sig")
    print(ini[sys.argv[2]].get(sys.argv[3].lower(), ""))
except (KeyError, configparser.Error):
    print("")
PY
}
expect_progress() {
  local file=$1 level=$2 count=$3 l c
  [ -f "$file" ] || fail "no progress file $file"
  l=$(ini_value "$file" GAME CurrentLevel)
  c=$(ini_value "$file" GAME CountCommands)
  [ "$l" = "$level" ] && [ "$c" = "$count" ] ||
    fail "progress file holds CurrentLevel=$l CountCommands=$c, not $level and $count: $(cat "$file")"
}

# Left-button clicks through the menu and the panel, each followed by a rest of the pointer.
choose_menu_item() {
  eval "click_at \$MENU${1}_X \$MENU${1}_Y"
  rest_pointer
}
press_button() {
  eval "click_at \$BUTTON${1}_X \$BUTTON${1}_Y"
  rest_pointer
}
# From the menu: a new game, and level 1 completed with the mouse (its program put and run);
# screenshots level-1, program, and level-2 taken 8 s after Пуск.
play_level_one() {
  choose_menu_item 2
  sleep 0.5
  shot level-1
  put_commands MAIN 1 move move move light
  shot program
  press_button 1
  sleep 8
  shot level-2
}
# Drags palette icons into consecutive slots: put_commands AREA FIRST COMMAND... where AREA
# is MAIN, F1_ or F2_ and the commands are move, left, right, jump, light, f1, f2.
put_commands() {
  local area=$1 slot=$2 command icon
  shift 2
  for command in "$@"; do
    eval "icon=\$ICON_$command"
    eval "drag \$ICON${icon}_X \$ICON${icon}_Y \$${area}${slot}_X \$${area}${slot}_Y"
    slot=$((slot + 1))
  done
  rest_pointer
}
# The slots show the pictures of the commands put there: expect_commands SHOT AREA FIRST
# COMMAND...
expect_commands() {
  local name=$1 area=$2 slot=$3 command icon x y off
  shift 3
  for command in "$@"; do
    eval "icon=\$ICON_$command"
    eval "x=\$${area}${slot}_X y=\$${area}${slot}_Y off=\$ICON${icon}_OFF"
    expect_picture "$name" "$x" "$y" "$off"
    slot=$((slot + 1))
  done
}
