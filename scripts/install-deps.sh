#!/usr/bin/env bash
# Installs the Debian packages the game needs, and with them what its tools and tests need.
# Idempotent: asks apt only for what is missing, and updates the package lists only then.
# Usage: scripts/install-deps.sh [game | package | windows | all (default)]
#   game     what building and playing the game needs
#   package  that and what building and checking its .deb needs
#   windows  what scripts/windows.sh needs: the game's fonts and headers, mingw-w64 and the
#            tools the Windows libraries build with, wixl for the MSI, wine for the tests
#   all      everything, tests included
# Prints one line on stderr when it installs; apt's own lines go to stdout.
set -euo pipefail

GAME=(
  cmake g++ make pkg-config
  libsdl2-dev libepoxy-dev libglm-dev libstb-dev libjpeg-dev libfreetype-dev libfontconfig-dev
  xfonts-base   # SDL's message boxes under X11 draw with the server's core fonts
  fonts-dejavu-core fonts-liberation2
)
PACKAGING=(dpkg-dev lintian desktop-file-utils appstream)
WINDOWS=(
  cmake make pkg-config dpkg-dev
  mingw-w64 meson ninja-build nasm
  fonts-dejavu-core fonts-liberation2 imagemagick
  zip wixl msitools
  wine wine64 xvfb xdotool x11-utils
)
TESTS=(
  libjpeg-turbo-progs
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils imagemagick librsvg2-bin openbox
)

case "${1:-all}" in
  game) PACKAGES=("${GAME[@]}") ;;
  package) PACKAGES=("${GAME[@]}" "${PACKAGING[@]}") ;;
  windows) PACKAGES=("${WINDOWS[@]}") ;;
  all) PACKAGES=("${GAME[@]}" "${PACKAGING[@]}" "${WINDOWS[@]}" "${TESTS[@]}") ;;
  *) echo "usage: $0 [game | package | windows | all]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}" >&2
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
