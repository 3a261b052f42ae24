#!/usr/bin/env bash
# A display that answers late is still found. First the game is started on a display that
# drops its first two connections (as one too busy to answer does): it must wait for it and
# show its window. Then it is started again and again beside a loaded display (other X
# clients asking it things in loops, a busy CPU): no start may say there is no display.
# Each start ends (SIGTERM) as soon as its window shows, which is after its first frame.
# Usage: loaded_display.sh BUILD_DIR SHOTS_DIR [STARTS (30)]
build=$1
SHOTS=$2
starts=${3:-30}
source "$(dirname "$0")/lib.sh"

BACKGROUND_PIDS=()
stop_background() {
  local p
  for p in "${BACKGROUND_PIDS[@]}"; do kill "$p" 2>/dev/null; done
  BACKGROUND_PIDS=()
}
trap 'stop_background; cleanup' EXIT

start_xvfb display || fail "no Xvfb display could be started"
export DISPLAY=$display
make_program_folder "$build" "$WORK/game"

# Starts the game with the given environment settings and waits up to 30 s for its window
# or its end. Returns 0 once its window showed and SIGTERM ended it, 1 when it ended by
# itself without a window (its status in GAME_STATUS).
start_until_window() {
  local log=$1 _
  shift
  (cd "$WORK/game" && exec env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$@" "./$GAME_NAME") \
    >"$log" 2>&1 &
  GAME_PID=$!
  for _ in $(seq 300); do
    if [ -n "$(timeout 5 xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null)" ]; then
      kill -TERM "$GAME_PID"
      wait_game_end 10 || fail "the game did not end within 10 s of SIGTERM ($log)"
      return 0
    fi
    if ! game_alive; then
      wait "$GAME_PID"
      GAME_STATUS=$?
      GAME_PID=""
      return 1
    fi
    sleep 0.1
  done
  fail "neither a window nor an end within 30 s ($log)"
}

# A display number no server holds.
free_display_number() {
  local n
  for n in $(seq 170 250); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return 0; }
  done
  return 1
}

# --- A display that drops its first two connections ---------------------------------------

proxy=$(free_display_number) || fail "no free display number for the refusing display"
python3 "$E2E_DIR/refusing_display.py" "${display#:}" "$proxy" 2 \
  >"$WORK/proxy.out" 2>"$SHOTS/refusals.log" &
BACKGROUND_PIDS+=($!)
for _ in $(seq 50); do
  grep -q ready "$WORK/proxy.out" 2>/dev/null && break
  sleep 0.1
done
grep -q ready "$WORK/proxy.out" || fail "the refusing display did not start"
start_until_window "$SHOTS/refusing.log" DISPLAY=":$proxy" ||
  fail "on a display that answers from its third connection on, the game ended with status" \
    "$GAME_STATUS without a window: $(cat "$SHOTS/refusing.log")"
refused=$(grep -c refused "$SHOTS/refusals.log")
[ "$refused" -eq 2 ] || fail "the display refused $refused connections, not 2: nothing was tried"
note "a display that dropped its first 2 connections: window shown"
stop_background

# --- Starts beside a loaded display -------------------------------------------------------

(while :; do :; done) &
BACKGROUND_PIDS+=($!)
(while :; do timeout 5 xdotool getmouselocation >/dev/null 2>&1; done) &
BACKGROUND_PIDS+=($!)
(while :; do timeout 5 xwininfo -root -tree >/dev/null 2>&1; done) &
BACKGROUND_PIDS+=($!)

no_display=0
other=0
start_time=$SECONDS
for i in $(seq "$starts"); do
  log=$SHOTS/start-$i.log
  start_until_window "$log" "DISPLAY=$display" && continue
  if grep -q "no display found" "$log"; then
    no_display=$((no_display + 1))
  else
    other=$((other + 1))
  fi
  echo "start $i ended with status $GAME_STATUS without a window: $(head -c 300 "$log")" >&2
done
stop_background
note "$starts starts beside a loaded display in $((SECONDS - start_time)) s"
[ "$no_display" -eq 0 ] || fail "$no_display of $starts starts said there is no display"
[ "$other" -eq 0 ] || fail "$other of $starts starts ended without a window"
pass "the display was found at every start: after dropped connections, and beside a load"
