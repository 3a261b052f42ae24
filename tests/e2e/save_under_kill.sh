#!/usr/bin/env bash
# Kills a game that saves its progress in a tight loop (save_loop) with SIGKILL at random
# moments, many times, and checks after every kill that game.ini is whole: byte for byte
# the file as it was before a save or as it is after one, with the lines of others kept.
# Usage: save_under_kill.sh SAVE_LOOP BUILD_DIR [KILLS]
set -uo pipefail
save_loop=$1
build=$2
kills=${3:-200}

folder=$(mktemp -d "${TMPDIR:-/tmp}/korvalin-save.XXXXXX")
loop_pid=""
cleanup() {
  [ -n "$loop_pid" ] && kill -KILL "$loop_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$folder"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A program folder where one light command completes level 1 (the lamp is on the start).
cp -r "$build/gui" "$folder/" || fail "no gui/ in $build"
mkdir "$folder/levels"
printf '; one lamp on the start cell\n[GENERAL]\nStartPosX=1\nStartPosY=1\nBotNumDirection=1\nCountBlocks=0\nCountLights=1\n\n[LIGHT1]\nX=1\nY=1\n' \
  >"$folder/levels/Level01.level"
cp "$folder/levels/Level01.level" "$folder/levels/Level02.level"

# The two states as whole files; the progress file also holds lines the game never writes.
# Once level 1 has been completed both states also keep its best result, written after the
# player's lines.
progress() {
  printf '; progress of the player\n[GAME]\nCurrentLevel=%s\nCountCommands=%s\n\n[PLAYER]\nName=Tester\n' "$1" "$2"
}
best() {
  printf '\n[BEST]\nLevel1Commands=1\nLevel1Stars=0\n'
}
progress 1 0 >"$folder/game.ini"
{ progress 1 0; best; } >"$folder/state-a"
{ progress 2 1; best; } >"$folder/state-b"

# One round run to its end leaves state B: the expected bytes are the game's own.
"$save_loop" "$folder" 1 >"$folder/calibration.log" 2>&1 || fail "save_loop failed: $(cat "$folder/calibration.log")"
cmp -s "$folder/game.ini" "$folder/state-b" ||
  fail "a finished save does not give the expected file: $(cat "$folder/game.ini")"

seen_a=0
seen_b=0
for i in $(seq "$kills"); do
  # Its warnings (the folder has no robot) go to a file: the pipe carries "ready" alone.
  coproc LOOP { exec "$save_loop" "$folder" 2>>"$folder/warnings.log"; }
  loop_pid=$LOOP_PID
  line=""
  read -r -t 20 -u "${LOOP[0]}" line
  [ "$line" = ready ] ||
    fail "kill $i: save_loop did not start: $line $(tail -n 3 "$folder/warnings.log" 2>/dev/null)"
  # A round (two saves) takes some milliseconds: land anywhere in the first few rounds.
  sleep "0.0$(printf '%02d' $((RANDOM % 60)))"
  kill -KILL "$loop_pid"
  wait "$loop_pid" 2>/dev/null
  loop_pid=""
  if cmp -s "$folder/game.ini" "$folder/state-a"; then
    seen_a=$((seen_a + 1))
  elif cmp -s "$folder/game.ini" "$folder/state-b"; then
    seen_b=$((seen_b + 1))
  else
    fail "kill $i left a progress file that is neither state: $(od -c "$folder/game.ini" | head -20)"
  fi
done

# Kills at random moments find both states; a file always in one would mean no kill ever
# fell between the two saves of a round.
[ "$seen_a" -gt 0 ] && [ "$seen_b" -gt 0 ] ||
  fail "the kills found only one state (A $seen_a, B $seen_b): they did not land during saves"
leftovers=$(find "$folder" -maxdepth 1 -name 'game.ini.tmp*' | wc -l)
echo "  $kills kills: file whole every time, old state $seen_a times, new $seen_b times"
echo "  temporary files left beside game.ini by the kills: $leftovers"
echo "  $(tail -1 "$folder/calibration.log")"
echo "save under kill: passed"
