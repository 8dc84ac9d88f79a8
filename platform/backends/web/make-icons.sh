#!/bin/sh
# Draws the site's icons from the app's own picture: the title's alien dial, as the native
# runner draws it (an SVG snapshot, cut to the dial), turned into PNG by rsvg-convert.
#   icon-192.png, icon-512.png   the square around the dial, edge to edge
#   apple-touch-icon.png         the same at 180 pixels, opaque (iOS rounds the corners itself)
#   icon-maskable-512.png        the dial alone on the sky's colour, its edge at 34 % of the size
#                                from the middle: any mask that keeps the middle circle of 40 %
#                                keeps the whole dial, and the colour reaches every edge
#   make-icons.sh ALIENLAB OUT_DIR
set -eu
APP=$1
OUT=$2
mkdir -p "$OUT"
LAST="$OUT/icon-maskable-512.png"
[ -f "$LAST" ] && [ "$LAST" -nt "$APP" ] && [ "$LAST" -nt "$0" ] && exit 0
command -v rsvg-convert >/dev/null || { echo "web: rsvg-convert is missing (scripts/install-deps installs librsvg2-bin)" >&2; exit 1; }
"$APP" --headless --frames 100 --screen 512x512 --snapshot "$OUT/title.svg" >/dev/null
sed -e '0,/width="512" height="512" viewBox="0 0 512 512"/s//width="512" height="512" viewBox="184 180 144 144"/' \
  "$OUT/title.svg" > "$OUT/icon.svg"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" "$OUT/icon.svg" -o "$OUT/icon-$size.png"
done
rsvg-convert -w 180 -h 180 "$OUT/icon.svg" -o "$OUT/apple-touch-icon.png"
# The dial on the 512 screen: centre (256, 255.5), radius 67 to the outside of its rim.
sed -e '0,/width="512" height="512" viewBox="0 0 512 512">/s//width="512" height="512" viewBox="156 155.5 200 200"><defs><clipPath id="dial"><circle cx="256" cy="255.5" r="67"\/><\/clipPath><\/defs><rect x="156" y="155.5" width="200" height="200" fill="#8a7be0"\/><g clip-path="url(#dial)">/' \
  -e '$s/<\/svg>/<\/g><\/svg>/' "$OUT/title.svg" > "$OUT/icon-maskable.svg"
rsvg-convert -w 512 -h 512 "$OUT/icon-maskable.svg" -o "$LAST"
