#!/usr/bin/env bash
# The game started where no display can be reached (DISPLAY unset, DISPLAY naming a display
# no server holds) must say so on stderr and end with a non-zero status within seconds,
# instead of running unseen. Each start is bounded by `timeout`; a game still running when
# it strikes counts as the fault.
# Usage: no_display.sh GAME
set -uo pipefail

game=$1
limit=15
log=$(mktemp "${TMPDIR:-/tmp}/korvalin-no-display.XXXXXX")
trap 'rm -f "$log"' EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- the game's stderr:" >&2
  cat "$log" >&2
  exit 1
}

# A display number that no server holds.
free_display() {
  local n
  for n in $(seq 170 250); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo ":$n"; return; }
  done
}

# Runs the game with the display setting $1 ("unset" or a display name); no driver is asked
# for, and no Wayland socket can be found.
expect_refusal() {
  local display=$1 status start=$SECONDS
  local -a env_args=(-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR)
  if [ "$display" = unset ]; then env_args+=(-u DISPLAY); else env_args+=("DISPLAY=$display"); fi
  timeout -s KILL "$limit" env "${env_args[@]}" "$game" >/dev/null 2>"$log"
  status=$?
  case $status in
    0) fail "DISPLAY $display: the game ended with status 0" ;;
    124 | 137) fail "DISPLAY $display: the game still ran after $limit s" ;;
  esac
  grep -q "no display found" "$log" || fail "DISPLAY $display: no word about the display on stderr"
  echo "  DISPLAY $display: status $status after $((SECONDS - start)) s: $(grep -m1 "no display found" "$log")"
}

expect_refusal unset
expect_refusal "$(free_display)"
echo "PASS: without a display the game refuses to start"
