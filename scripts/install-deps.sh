#!/usr/bin/env bash
# Installs every Debian package the game, its tools and its tests need.
# Idempotent: asks apt only for what is missing, and updates the package lists only then.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libepoxy-dev libglm-dev libstb-dev libjpeg-dev libjpeg-turbo-progs libfreetype-dev libfontconfig-dev
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils imagemagick
  xfonts-base   # SDL's message boxes under X11 draw with the server's core fonts
  fonts-dejavu-core fonts-liberation2
)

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
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
