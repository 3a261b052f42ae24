#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Korvalin 3D developers
#
# Runs a Windows program under 64-bit wine, in the prefix KORVALIN_WINEPREFIX names (default:
# one per user in the cross cache, made on first use), without wine's debug chatter or
# its dialogs. The exit status is the program's.
# Usage: scripts/wine-run.sh program.exe [arguments...]
set -euo pipefail
cache=${KORVALIN_CROSS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvalin3d-cross}
export WINEPREFIX=${KORVALIN_WINEPREFIX:-$cache/wine-$(id -un)}
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec wine "$@"
