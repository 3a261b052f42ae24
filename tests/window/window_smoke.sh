#!/usr/bin/env bash
# Starts the game on a private Xvfb display, finds its window, checks its size, and checks
# by screenshots that the scene is drawn (sky, grass, board with its grid), that the frame
# rate appears, that the sky turns, that a right-button drag orbits the camera and that
# the wheel zooms. Every step is bounded; the game and Xvfb are killed on exit, and the
# screenshots of a failing run stay in the shots folder (of every run with KEEP_SHOTS=1).
# Usage: window_smoke.sh GAME SHOTS_DIR
set -uo pipefail

game=$1
shots=$2
rm -rf "$shots"
mkdir -p "$shots"

xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "screenshots kept in $shots" >&2
  exit 1
}

for tool in Xvfb xdpyinfo xdotool import convert compare awk; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done

# --- A display of our own: the first number that no server holds.
start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$shots/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      if DISPLAY=":$n" timeout 2 xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  return 1
}
start_xvfb || fail "no Xvfb display could be started"

# --- The game and its window.
"$game" >"$shots/game.log" 2>&1 &
game_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no window of the game appeared"
eval "$(timeout 5 xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 916 ] && [ "$HEIGHT" = 625 ] || fail "window is ${WIDTH}x${HEIGHT}, not 916x625"
crop="${WIDTH}x${HEIGHT}+${X}+${Y}"

# A GL window's pixels are read from the screen, not from the window.
shot() {
  timeout 10 import -window root -crop "$crop" +repage "$shots/$1.png" || fail "screenshot $1"
}
# Prints an ImageMagick fx expression evaluated on a screenshot.
measure() {
  timeout 30 convert "$shots/$1.png" -format "$2" info:
}
# Pixels of a region whose darkest channel is at least 88 %: white text and grid lines.
white_pixels() {
  timeout 30 convert "$shots/$1.png" -crop "$2" +repage -separate -evaluate-sequence min \
    -threshold 88% -format '%[fx:round(mean*w*h)]' info:
}
# Share of the view that is grass (green well above red and blue), on a reduced picture.
grass_share() {
  timeout 60 convert "$shots/$1.png" -scale 25% \
    -fx '(g - max(r, b) > 0.05) ? 1 : 0' -format '%[fx:mean]' info:
}
is_true() { [ "$(echo "$1" | cut -c1)" = 1 ]; }
# Pixels of a region that differ between two screenshots.
differing_pixels() {
  timeout 30 convert "$shots/$1.png" -crop "$3" +repage "$shots/$1-part.png"
  timeout 30 convert "$shots/$2.png" -crop "$3" +repage "$shots/$2-part.png"
  timeout 30 compare -metric AE -fuzz 3% "$shots/$1-part.png" "$shots/$2-part.png" null: 2>&1 |
    cut -d' ' -f1
}
pointer() { timeout 5 xdotool "$@" || fail "xdotool $*"; }

# --- The scene: sky above, grass below, the concrete board with its grid in the middle
# band (the camera looks at a cell of the board; the menu's column covers the centre).
sleep 2
shot scene
is_true "$(measure scene '%[fx:p{458,30}.b - p{458,30}.r > 0.04 && p{458,30}.b > 0.6]')" ||
  fail "no sky at the top of the view: $(measure scene '%[pixel:p{458,30}]')"
is_true "$(measure scene '%[fx:p{458,610}.g - max(p{458,610}.r, p{458,610}.b) > 0.05]')" ||
  fail "no grass at the bottom of the view: $(measure scene '%[pixel:p{458,610}]')"
is_true "$(measure scene '%[fx:abs(p{150,345}.r - p{150,345}.g) < 0.1 && abs(p{150,345}.g - p{150,345}.b) < 0.1 && p{150,345}.r > 0.3]')" ||
  fail "no grey board beside the menu: $(measure scene '%[pixel:p{150,345}]')"
grid=$(white_pixels scene 916x300+0+180)
[ "$grid" -gt 500 ] || fail "no white grid lines on the board ($grid white pixels)"

# --- The frame rate: "FPS: N" reaches well right of where a bare "FPS" ends.
fps=$(white_pixels scene 110x14+36+9)
[ "$fps" -gt 8 ] || fail "no frame-rate number after the first half second ($fps text pixels)"

# --- The sky turns.
sleep 1
shot later
sky_changed=$(differing_pixels scene later 700x110+200+0)
[ "$sky_changed" -gt 500 ] || fail "the sky did not turn ($sky_changed pixels changed)"

# --- A right-button drag downward raises the camera over the board: no sky at the top.
pointer mousemove --window "$wid" 458 300
sleep 0.2
pointer mousedown 3
for y in 310 320 330 340 350; do
  pointer mousemove --window "$wid" 458 "$y"
  sleep 0.1
done
pointer mouseup 3
sleep 0.5
shot orbit
is_true "$(measure orbit '%[fx:p{458,30}.b - p{458,30}.r > 0.04 && p{458,30}.b > 0.6]')" &&
  fail "the right-button drag did not orbit the camera: sky still at the top"

# --- Three wheel notches away from the user take the camera farther: more grass in view.
before=$(grass_share orbit)
for _ in 1 2 3; do
  pointer click --window "$wid" 4
  sleep 0.15
done
sleep 0.5
shot zoom
after=$(grass_share zoom)
awk -v a="$after" -v b="$before" 'BEGIN { exit !(a > b + 0.03) }' ||
  fail "the wheel did not zoom out (grass share $before -> $after)"

# --- SIGTERM closes the window through its close handler and ends the game.
kill -TERM "$game_pid"
for _ in $(seq 50); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 5 s of SIGTERM"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"

[ -n "${KEEP_SHOTS:-}" ] || rm -rf "$shots"
echo "window smoke test: 1 passed, 0 failed"
