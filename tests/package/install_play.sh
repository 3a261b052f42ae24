#!/usr/bin/env bash
# The .deb as a player gets it: installed with apt, the desktop entry and icons where the
# desktop looks, the installed game started from /usr/games under Xvfb, its menu drawn,
# level 1 played with the mouse, the game left through the menu, the progress found in the
# user's data folder (the installed folders are never written), and the package removed.
# The package is the newest .deb that scripts/package.sh made in PACKAGE_DIR (the test
# package_build). Needs root (apt); skips (77) without it, and refuses to run where the
# package is installed already.
# Usage: install_play.sh PACKAGE_DIR SHOTS_DIR
package_dir=$1
SHOTS=$2
source "$(dirname "$0")/../e2e/lib.sh"

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the package test is skipped"
  exit 77
fi
deb=$(ls -t "$package_dir"/korvalin3d_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package in $package_dir: scripts/package.sh makes it"
note "package: $deb"
dpkg-query -W -f='${Status}' korvalin3d 2>/dev/null | grep -q "install ok installed" &&
  fail "korvalin3d is installed on this machine already; remove it before the package test"

remove_package() { DEBIAN_FRONTEND=noninteractive apt-get remove -y -q korvalin3d >/dev/null 2>&1; }
trap 'remove_package; cleanup' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" \
  >"$SHOTS/apt.log" 2>&1 || fail "the package did not install (see $SHOTS/apt.log)"

for f in /usr/games/korvalin3d /usr/share/applications/korvalin3d.desktop \
  /usr/share/icons/hicolor/16x16/apps/korvalin3d.png /usr/share/icons/hicolor/256x256/apps/korvalin3d.png \
  /usr/share/icons/hicolor/scalable/apps/korvalin3d.svg \
  /usr/share/metainfo/org.korvalin3d.korvalin3d.metainfo.xml /usr/share/games/korvalin3d/levels/Level01.level; do
  [ -e "$f" ] || fail "the package did not install $f"
done
grep -q '^Exec=korvalin3d$' /usr/share/applications/korvalin3d.desktop || fail "desktop entry runs no korvalin3d"
version=$(dpkg-query -W -f='${Version}' korvalin3d)
answer=$(timeout 15 env -u DISPLAY -u WAYLAND_DISPLAY /usr/games/korvalin3d --version) ||
  fail "korvalin3d --version ended with status $? without a display"
[ "${answer%%$'\n'*}" = "korvalin3d $version" ] || fail "korvalin3d --version answered '$answer', not $version"

start_xvfb display || fail "no Xvfb display could be started"
export DISPLAY=$display
load_layout /usr/share/games/korvalin3d
home=$WORK/home
mkdir -p "$home"

# The installed game, as a player starts it from the desktop's menu: by name, from home.
(cd "$home" && HOME=$home XDG_DATA_HOME= PATH=/usr/games:$PATH exec korvalin3d) >"$SHOTS/game.log" 2>&1 &
GAME_PID=$!
find_window
wait_drawn first-frame
sleep 1
rest_pointer
shot menu
expect_menu menu

choose_menu_item 2
sleep 0.5
shot level-1
put_commands MAIN 1 move move move light
press_button 1
loaded=0
for i in $(seq 40); do
  sleep 0.3
  shot wait-$i
  [ "$(differing_pixels level-1 "wait-$i" $LEVEL_NUMBER)" -gt 10 ] && loaded=1 && break
done
[ "$loaded" = 1 ] || fail "level 2 did not load after level 1's solution"
press_button 3
sleep 0.3
choose_menu_item 4
wait_game_end 10 || fail "the game did not end within 10 s of choosing the exit"
[ "$GAME_STATUS" -eq 0 ] || fail "the game ended with status $GAME_STATUS"

expect_progress "$home/.local/share/korvalin3d/game.ini" 2 4
[ ! -e /usr/share/games/korvalin3d/game.ini ] || fail "the game wrote into its installed folder"
remove_package || fail "the package did not remove cleanly"
[ ! -e /usr/games/korvalin3d ] || fail "removing the package left the game behind"
pass "package: installed, played level 1 from /usr/games, progress in the user's folder, removed"
