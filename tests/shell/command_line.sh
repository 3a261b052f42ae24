#!/usr/bin/env bash
# The game's command line, run where no display can be reached: --help and --version answer
# on the standard output and end with 0, a wrong argument is one line on stderr and status
# 2, and none of them opens a window (the game itself would end with 1 here, "no display
# found"). Then the manual page: it names every option the help lists, and both name every
# key, mouse action and file of the game.
# Usage: command_line.sh GAME MANPAGE VERSION
set -uo pipefail

game=$1
manpage=$2
version=$3
limit=15
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh" cli

# Runs the game with the arguments given, no display and no video driver asked for; sets
# STATUS, and OUT and ERR to the two streams' files.
run() {
  OUT=$work/out ERR=$work/err
  timeout -s KILL "$limit" env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR \
    -u SDL_VIDEODRIVER "$game" "$@" >"$OUT" 2>"$ERR"
  STATUS=$?
}

lines() { wc -l <"$1" | tr -d ' '; }

# --- Answers and exit statuses ----------------------------------------------------------
# arguments | status | the stream that answers | a line it must hold (grep -E)
cases=(
  "--help|0|out|^Usage: korvalin3d "
  "--version|0|out|^korvalin3d ${version//./\\.}\$"
  "--version --help|0|out|^korvalin3d "
  "--help --no-such-option|0|out|^Usage: korvalin3d "
  "--no-such-option|2|err|^korvalin3d: unknown option '--no-such-option'"
  "--version --no-such-option|0|out|^korvalin3d "
  "--no-such-option --version|2|err|^korvalin3d: unknown option '--no-such-option'"
  "-h|2|err|^korvalin3d: unknown option '-h'"
  "--HELP|2|err|^korvalin3d: unknown option '--HELP'"
  "--help=yes|2|err|^korvalin3d: unknown option '--help=yes'"
  "level1|2|err|^korvalin3d: unknown option 'level1'"
)
for case in "${cases[@]}"; do
  IFS='|' read -r args want stream pattern <<<"$case"
  read -ra argv <<<"$args"
  run "${argv[@]}"
  if [ "$STATUS" -eq 137 ]; then
    fail "'$args': still running after $limit s"
    continue
  fi
  [ "$STATUS" -eq "$want" ] || fail "'$args': status $STATUS, not $want ($(head -c 300 "$ERR"))"
  if [ "$stream" = out ]; then answer=$OUT other=$ERR; else answer=$ERR other=$OUT; fi
  grep -Eq -- "$pattern" "$answer" || fail "'$args': no line /$pattern/ on std$stream"
  [ -s "$other" ] && fail "'$args': the other stream is not empty: $(head -c 300 "$other")"
  [ "$stream" = err ] && [ "$(lines "$ERR")" -ne 1 ] && fail "'$args': the error is not one line"
  echo "  '$args': status $STATUS, $(head -n 1 "$answer")"
done

# An answer that could not be written is no success.
timeout -s KILL "$limit" env -u DISPLAY "$game" --help >/dev/full 2>"$work/err"
status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 137 ] || fail "--help into a full disk: status $status"
[ "$(lines "$work/err")" -eq 1 ] || fail "--help into a full disk: not one line on stderr"
echo "  --help into a full disk: status $status, $(head -n 1 "$work/err")"

# --- The help and the manual page -------------------------------------------------------
run --help
help=$OUT
cp "$help" "$work/help"
# The page as man shows it, without hyphenation and as plain text.
MANWIDTH=1000 man --no-hyphenation --no-justification -l "$manpage" 2>"$work/man-err" |
  col -b >"$work/man"
[ -s "$work/man" ] || fail "man could not show the page: $(cat "$work/man-err")"

# Every option the help lists (the rows under "Options:") has an entry in the page.
options=$(sed -n '/^Options:/,/^$/p' "$work/help" | grep -Eo '^  --?[a-z-]+' | tr -d ' ')
[ -n "$options" ] || fail "the help lists no options"
for option in $options; do
  grep -Fwq -- "$option" "$work/man" || fail "the manual page does not name $option"
done

# Every key and mouse action the game reacts to, and every file it keeps.
for word in F1 F2 Space S "Right arrow" Home Escape "double right-click" wheel "right drag" \
  "left drag" game.ini korvalin3d.log .cache/korvalin3d; do
  grep -Fwq -- "$word" "$work/help" || fail "the help does not name '$word'"
  grep -Fwq -- "$word" "$work/man" || fail "the manual page does not name '$word'"
done

end_checks "the options answer without a display, and the help and the page name them all"
