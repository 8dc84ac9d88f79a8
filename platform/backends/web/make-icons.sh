#!/bin/sh
# Draws the site's icons from the app's own picture: the title's alien dial, as the native
# runner draws it (an SVG snapshot, cut to the dial), turned into PNG by rsvg-convert.
#   make-icons.sh ALIENLAB OUT_DIR
set -eu
APP=$1
OUT=$2
mkdir -p "$OUT"
[ -f "$OUT/icon-512.png" ] && [ "$OUT/icon-512.png" -nt "$APP" ] && exit 0
command -v rsvg-convert >/dev/null || { echo "web: rsvg-convert is missing (scripts/install-deps installs librsvg2-bin)" >&2; exit 1; }
"$APP" --headless --frames 100 --screen 512x512 --snapshot "$OUT/title.svg" >/dev/null
sed -e '0,/width="512" height="512" viewBox="0 0 512 512"/s//width="512" height="512" viewBox="184 180 144 144"/' \
  "$OUT/title.svg" > "$OUT/icon.svg"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" "$OUT/icon.svg" -o "$OUT/icon-$size.png"
done
