#!/usr/bin/env bash
# The committed icons are what gen-art draws now (each PNG at its size, the SVG the same
# text), and the SVG, drawn by librsvg, looks like the 256-pixel PNG drawn by gen-art's own
# canvas from the same shapes.
# Usage: icons.sh GEN_ART ICON_FOLDER (packaging/icons)
set -uo pipefail

gen_art=$1
committed=$2
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh" icons

for tool in identify compare rsvg-convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
done
"$gen_art" --icons "$work/new" || { echo "FAIL: gen-art --icons failed"; exit 1; }

for size in 16 24 32 48 64 128 256; do
  name=korvalin3d_$size.png
  [ -f "$committed/$name" ] || { fail "$name is not committed"; continue; }
  got=$(identify -format '%wx%h' "$work/new/$name")
  [ "$got" = "${size}x$size" ] || fail "gen-art drew $name at $got"
  # Pixels that differ by more than 1 % in any channel: the drawing changed, not rounding.
  differing=$(compare -metric AE -fuzz 1% "$committed/$name" "$work/new/$name" null: 2>&1)
  [ "$differing" = 0 ] || fail "$name: $differing pixels differ from gen-art's drawing (remake it)"
done
cmp -s "$committed/korvalin3d.svg" "$work/new/korvalin3d.svg" ||
  fail "korvalin3d.svg differs from gen-art's (remake it)"

# The two renderers: mean error over the picture, and its share of clearly different pixels.
rsvg-convert -w 256 -h 256 "$work/new/korvalin3d.svg" -o "$work/svg.png" ||
  { echo "FAIL: librsvg could not draw korvalin3d.svg"; exit 1; }
rmse=$(compare -metric RMSE "$work/svg.png" "$work/new/korvalin3d_256.png" null: 2>&1 | grep -Eo '\(([0-9.e-]+)\)' | tr -d '()')
apart=$(compare -metric AE -fuzz 10% "$work/svg.png" "$work/new/korvalin3d_256.png" null: 2>&1)
echo "  SVG against the 256-pixel PNG: RMSE $rmse, $apart of 65536 pixels more than 10 % apart"
awk -v r="$rmse" 'BEGIN { exit !(r < 0.02) }' || fail "the SVG does not draw the PNG's icon (RMSE $rmse)"
[ "$apart" -lt 655 ] || fail "the SVG and the PNG differ clearly in $apart pixels"

end_checks "the icons are gen-art's, at every size and as SVG"
