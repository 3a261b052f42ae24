#!/usr/bin/env bash
# Starts the real game with one data file damaged at a time (every file under levels/,
# gui/, models/ and textures/: truncated to half, emptied, or replaced by garbage of its
# size) and checks that it starts, shows its menu, stays up, and ends cleanly on SIGTERM.
# A level is read only in play, so for a damaged level the game is taken into it: New game
# for level 1, Continue with a progress file on that level for the others; the panel must
# then be shown, or for a level that can't be played a box, after which the progress file
# is as it was. A crash, a hang (no window, or no clean end on SIGTERM) or a start
# without the menu fails, naming the file and the damage; every case is run and the
# failures listed at the end. Two games run at a time, each on a display of its own.
#
# Usage: damaged_data.sh BUILD_DIR SHOTS_DIR [all]
#   Without "all", each file once with one damage, the kinds taken in turn by file order,
#   but of the level files, which all take the same way into play, only the first two (New
#   game, and Continue) and the last; with "all", every file with every damage.
build=$1
SHOTS=$2
mode=${3:-once}
source "$(dirname "$0")/lib.sh"

KINDS=(truncated emptied garbage)
WORKERS=2
ROOT_SHOTS=$SHOTS

# --- The cases: "file kind" lines, files relative to the program folder.
cases() {
  local i=0 file kind last_level
  last_level=$(cd "$build" && find levels -type f | LC_ALL=C sort | tail -n 1)
  while read -r file; do
    if [ "$mode" = all ]; then
      for kind in "${KINDS[@]}"; do echo "$file $kind"; done
    elif [[ ! $file =~ ^levels/ ]] || [ "$file" = "$last_level" ] ||
      [[ $file =~ ^levels/Level0[12]\.level$ ]]; then
      echo "$file ${KINDS[i % ${#KINDS[@]}]}"
      i=$((i + 1))
    fi
  done < <(cd "$build" && find levels gui models textures -type f | LC_ALL=C sort)
}

# Damages a file in place; garbage is the same for every run (seeded by the file's name).
damage() {
  local path=$1 kind=$2
  case $kind in
    truncated) truncate -s $(($(stat -c %s "$path") / 2)) "$path" ;;
    emptied) : >"$path" ;;
    garbage)
      python3 - "$path" <<'PY'
import os, random, sys
path = sys.argv[1]
size = os.path.getsize(path)
rng = random.Random(os.path.basename(path))
with open(path, "wb") as f:
    f.write(bytes(rng.randrange(256) for _ in range(size)))
PY
      ;;
  esac
}

# Items of the menu whose normal picture is a given file, or all; "none" when the damaged
# file is the menu's layout (then no item can be expected).
menu_items_to_check() {
  local file=$1 n=1 off items=""
  [ "$file" = gui/menu.ini ] && { echo none; return; }
  while eval "off=\${MENU${n}_OFF:-}"; [ -n "$off" ]; do
    [ "$off" = "$file" ] || items="$items $n"
    n=$((n + 1))
  done
  echo "${items:-none}"
}

# The inside of the given menu items, stacked, from a screenshot and from their pictures;
# prints how many pixels differ and how many there are.
menu_mismatch() {
  local name=$1 n x y off w=0 h=0 mx my
  shift
  local shot_parts=() picture_parts=()
  for n in "$@"; do
    eval "x=\$MENU${n}_X y=\$MENU${n}_Y off=\$MENU${n}_OFF"
    read -r w h < <(timeout 10 identify -format '%w %h\n' "$PROG/$off" | head -1)
    mx=$((w / 10 + 2)) my=$((h / 10 + 2))
    shot_parts+=("(" -clone 0 -crop "$((w - 2 * mx))x$((h - 2 * my))+$((x - w / 2 + mx))+$((y - h / 2 + my))" +repage ")")
    picture_parts+=("(" "$PROG/$off" -background black -alpha remove -crop "$((w - 2 * mx))x$((h - 2 * my))+$mx+$my" +repage ")")
  done
  timeout 30 convert "$SHOTS/$name.ppm" "${shot_parts[@]}" -delete 0 -append "$SHOTS/$name-menu.ppm"
  timeout 30 convert "${picture_parts[@]}" -append "$SHOTS/$name-pictures.ppm"
  echo "$(compare_files "$SHOTS/$name-menu.ppm" "$SHOTS/$name-pictures.ppm" 10%) $(( $# * (w - 2 * mx) * (h - 2 * my) ))"
}

# One case in a subshell: fail() ends the subshell, whose trap ends its game.
run_case() {
  local file=$1 kind=$2 items diff area level
  trap stop_game EXIT
  damage "$PROG/$file" "$kind"
  rm -f "$PROG/game.ini"
  level=""
  if [[ $file =~ ^levels/Level0*([0-9]+)\.level$ ]]; then
    level=${BASH_REMATCH[1]}
    [ "$level" -gt 1 ] && printf '[GAME]\nCurrentLevel=%s\nCountCommands=0\n' "$level" >"$PROG/game.ini"
  fi

  start_game "$PROG"
  echo "$GAME_PID" >>"$WORK/game-pids"
  pointer mousemove --window "$WID" 890 40
  wait_drawn menu
  # The menu may take a few frames on a busy machine: look again until it shows.
  items=$(menu_items_to_check "$file")
  local start=$SECONDS
  while [ "$items" != none ]; do
    # shellcheck disable=SC2086
    read -r diff area < <(menu_mismatch menu $items)
    [ "${diff:-999999}" -le $((area / 20)) ] && break
    [ $((SECONDS - start)) -lt 8 ] || fail "no menu: $diff of $area pixels of its items differ"
    sleep 0.3
    shot menu
  done
  sleep 0.5
  game_alive || fail "the game ended after showing its menu"

  if [ -n "$level" ]; then
    local before progress_before
    before=$(top_windows)
    progress_before=$(cat "$PROG/game.ini" 2>/dev/null)
    if [ "$level" = 1 ]; then click_at "$MENU2_X" "$MENU2_Y"; else click_at "$MENU1_X" "$MENU1_Y"; fi
    pointer mousemove --window "$WID" 890 40
    # A damaged level that still holds a lamp is played (an empty or partial board with the
    # panel); one that can't be played is said in a box, after which the menu is back and
    # the progress file as it was.
    start=$SECONDS
    while true; do
      sleep 0.3
      game_alive || fail "the game ended when the level was loaded"
      if box=$(wait_new_window "$before" 1); then
        shot box
        dismiss_box "$box"
        sleep 0.5
        window_gone "$box" || fail "the box of the unplayable level did not close on Return"
        [ "$(cat "$PROG/game.ini" 2>/dev/null)" = "$progress_before" ] ||
          fail "the progress file changed after an unplayable level"
        break
      fi
      shot play
      shows_picture play "$BUTTON1_X" "$BUTTON1_Y" "$BUTTON1_IMAGE1" && break
      [ $((SECONDS - start)) -lt 5 ] ||
        fail "no panel and no box after loading the level ($(picture_mismatch play "$BUTTON1_X" "$BUTTON1_Y" "$BUTTON1_IMAGE1"))"
    done
  fi

  kill -TERM "$GAME_PID"
  wait_game_end 5 || fail "the game did not end within 5 s of SIGTERM (hung?)"
  [ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS on SIGTERM"
}

# A worker takes every WORKERS-th case on a display and program folder of its own.
worker() {
  local k=$1 display=$2 i=0 file kind id
  export DISPLAY=$display
  PROG=$WORK/game-$k
  make_program_folder "$build" "$PROG"
  cp -r "$PROG" "$WORK/pristine-$k"
  while read -r file kind; do
    i=$((i + 1))
    [ $(((i - 1) % WORKERS)) = "$k" ] || continue
    id=$(echo "$file-$kind" | tr '/' '_')
    SHOTS=$ROOT_SHOTS/$id
    mkdir -p "$SHOTS"
    if (run_case "$file" "$kind") 2>"$SHOTS/result.txt"; then
      rm -rf "$SHOTS"
    else
      echo "$file ($kind): $(grep -m1 '^FAIL' "$SHOTS/result.txt" | cut -c7-)" >>"$WORK/failures"
    fi
    echo "$file $kind" >>"$WORK/done"
    cp "$WORK/pristine-$k/$file" "$PROG/$file"
  done < <(cases)
}

load_layout "$build"
total=$(cases | wc -l)
[ "$total" -gt 0 ] || fail "no data files in $build"
: >"$WORK/failures"
: >"$WORK/done"
: >"$WORK/game-pids"
worker_pids=()
stop_workers() {
  local p
  if [ "${#worker_pids[@]}" -gt 0 ]; then
    for p in "${worker_pids[@]}"; do kill "$p" 2>/dev/null; done
    wait "${worker_pids[@]}" 2>/dev/null
  fi
  while read -r p; do kill -KILL "$p" 2>/dev/null; done <"$WORK/game-pids"
  cleanup
}
trap stop_workers EXIT

for k in $(seq 0 $((WORKERS - 1))); do
  start_xvfb display || fail "no Xvfb display could be started"
  worker "$k" "$display" &
  worker_pids+=($!)
done
wait "${worker_pids[@]}"
worker_pids=()

done_count=$(wc -l <"$WORK/done")
failed=$(wc -l <"$WORK/failures")
[ "$done_count" = "$total" ] || fail "only $done_count of $total cases ran"
if [ "$failed" -gt 0 ]; then
  cat "$WORK/failures" >&2
  echo "FAIL: $failed of $total damaged-data cases; screenshots in $ROOT_SHOTS" >&2
  exit 1
fi
SHOTS=$ROOT_SHOTS
pass "damaged data: $total cases passed"
