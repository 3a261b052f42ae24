#!/usr/bin/env bash
# The MSI as school IT deploys it, and the game as a pupil plays it, under wine on a private
# Xvfb display: a fresh 64-bit wine prefix whose user name is Cyrillic (Вася); the MSI
# installed silently; Program Files, the Start menu shortcut and the uninstall entry (version,
# publisher) checked; the game started from the shortcut's target; level 1 played with the
# mouse by drag and drop; Выход; the progress file under Вася's AppData\Roaming; a second
# start continues on level 2; a newer MSI replaces the old one; the MSI removed silently,
# the program files and the shortcut gone, the progress kept.
# Usage: msi_install.sh MSI BUILD_DIR SHOTS_DIR
#   BUILD_DIR is the Windows build folder scripts/windows.sh made the MSI in (for the newer
#   version of the upgrade step, made from the same program folder).
msi=$(realpath "$1")
build=$(realpath "$2")
SHOTS=$3
source "$(dirname "$0")/../e2e/lib.sh"
for tool in wine wineserver wixl; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh windows)"
done

export WINEPREFIX=$WORK/prefix WINEARCH=win64 WINEDEBUG=-all USER=Вася
# No Mono or Gecko download prompts; no desktop entries written for the host's menus.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'timeout 30 wineserver -k 2>/dev/null; cleanup' EXIT

drive=$WINEPREFIX/drive_c
program=$drive/Program\ Files/Korvalin3D
# Windows puts a per-machine install's shortcut into the common Start menu; wine 8 into the
# installing user's. Either is the Start menu's own.
shortcuts=("$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvalin 3D.lnk"
  "$drive/users/Вася/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Korvalin 3D.lnk")
progress=$drive/users/Вася/AppData/Roaming/Korvalin3D/game.ini
version=$(sed -n 's/^project(Korvalin3D VERSION \([0-9.]*\).*/\1/p' "$E2E_DIR/../../CMakeLists.txt")

msiexec() {
  local status
  timeout 300 wine msiexec "$@" > "$SHOTS/msiexec.log" 2>&1
  status=$?
  timeout 60 wineserver -w
  return $status
}
# The uninstall entries in the registry's file (wineserver writes it when it ends): the
# value $1 of every entry whose DisplayName is Korvalin 3D, one a line.
uninstall_values() {
  timeout 10 python3 - "$WINEPREFIX/system.reg" "$1" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
for block in re.split(r"\n(?=\[)", text):
    if block.startswith("[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\") \
            and '"DisplayName"="Korvalin 3D"' in block:
        m = re.search(r'^"%s"="([^"]*)"' % re.escape(sys.argv[2]), block, re.M)
        print(m.group(1) if m else "")
PY
}
# The Windows path a shell link points to (its LinkInfo's local base path).
link_target() {
  timeout 10 python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 20)[0]
pos = 76
if flags & 1:  # a target ID list comes first
    pos += 2 + struct.unpack_from("<H", data, pos)[0]
if flags & 2:  # the LinkInfo
    base = struct.unpack_from("<I", data, pos + 16)[0]
    end = data.index(b"\0", pos + base)
    print(data[pos + base:end].decode("cp1252"))
PY
}

# --- Silent install into a fresh prefix.
start_xvfb display || fail "no Xvfb display could be started"
export DISPLAY=$display
start=$SECONDS
msiexec /i "$msi" /qn || fail "msiexec /i /qn failed ($(tail -5 "$SHOTS/msiexec.log"))"
note "prefix made and MSI installed in $((SECONDS - start)) s"
[ -f "$program/korvalin3d.exe" ] || fail "no korvalin3d.exe in Program Files"
[ -d "$program/levels" ] || fail "no levels/ beside the installed executable"
[ -f "$program/fonts/DejaVuSans.ttf" ] || fail "the bundled fonts are not installed"
shortcut=""
for f in "${shortcuts[@]}"; do [ -f "$f" ] && shortcut=$f; done
[ -n "$shortcut" ] || fail "no Start menu shortcut"
[ "$(uninstall_values DisplayVersion)" = "$version" ] ||
  fail "the uninstall entry's version is '$(uninstall_values DisplayVersion)', not $version"
[ "$(uninstall_values Publisher)" = "The Korvalin 3D developers" ] ||
  fail "the uninstall entry's publisher is '$(uninstall_values Publisher)'"
target=$(link_target "$shortcut")
[ "$target" = 'C:\Program Files\Korvalin3D\korvalin3d.exe' ] ||
  fail "the shortcut points to '$target'"

# --- The game from the shortcut's target, level 1 played with the mouse, then Выход.
start_installed() {
  local begin=$SECONDS
  (cd "$program" && exec wine "$target") > "$SHOTS/$1.log" 2>&1 &
  GAME_PID=$!
  find_window
  wait_drawn "$1-first-frame" 60
  # Wine has neither Tahoma nor Times New Roman: every text must come from the shipped fonts.
  ! grep -i "font" "$SHOTS/$1.log" || fail "a font the game asks for is not shipped"
  note "$1: window drawn $((SECONDS - begin)) s after the start"
  sleep 1
  rest_pointer
}
load_layout "$program"
start_installed game-1
play_level_one
wait_level_change level-1 || fail "level 2 did not load after level 1's program ran"
shot level-2
press_button 3
choose_menu_item 4
wait_game_end 20 || fail "the game did not end within 20 s of Выход"
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"
expect_progress "$progress" 2 4
[ ! -e "$program/game.ini" ] || fail "the game wrote its progress into Program Files"

# --- A second start continues on level 2.
start_installed game-2
choose_menu_item 1
sleep 0.5
shot continued
line=$(differing_pixels level-2 continued $LEVEL_LINE)
[ "$line" -le 6 ] || fail "Continue does not show level 2's line ($line pixels differ)"
press_button 3
choose_menu_item 4
wait_game_end 20 || fail "the game did not end within 20 s of Выход"
expect_progress "$progress" 2 4

# --- A newer version replaces the old one: one entry, the newer version.
newer=${version%.*}.$((${version##*.} + 1))
timeout 120 "$E2E_DIR/../../scripts/windows-msi.sh" "$build" "$(basename "$msi" .msi)" "$newer" \
  "$WORK/newer.msi" > "$SHOTS/wixl.log" 2>&1 || fail "wixl could not build the newer MSI"
msiexec /i "$WORK/newer.msi" /qn || fail "installing the newer MSI failed"
entries=$(uninstall_values DisplayVersion | tr '\n' ' ')
[ "$entries" = "$newer " ] || fail "after the upgrade the uninstall entries are '$entries', not $newer"
[ -f "$program/korvalin3d.exe" ] || fail "the upgrade left no korvalin3d.exe"

# --- Silent removal: the program files and the shortcut gone, the progress kept.
msiexec /x "$WORK/newer.msi" /qn || fail "msiexec /x /qn failed"
[ ! -e "$program" ] || fail "Program Files\\Korvalin3D is still there: $(ls -R "$program" | head)"
for f in "${shortcuts[@]}"; do [ ! -e "$f" ] || fail "the Start menu shortcut $f is still there"; done
[ -z "$(uninstall_values DisplayVersion)" ] || fail "the uninstall entry is still there"
expect_progress "$progress" 2 4

pass "MSI install, play and removal under wine: passed"
