#!/bin/sh
# Lists the content files the app reads before a player's first touch: the native runner left
# alone for 30 seconds (the scenes that open by themselves: Root, Title, GameStart), its file
# opens traced by strace. The site loads these before the first frame and the rest after it.
# Where strace cannot trace, the list is empty and all content loads before the first frame.
#   first-content.sh ALIENLAB CONTENT_DIR OUT_FILE
set -eu
APP=$1
CONTENT=$(cd "$2" && pwd)
OUT=$3
if ! command -v strace >/dev/null; then
  echo "web: strace is missing (scripts/install-deps installs it): all content loads before the first frame" >&2
  : > "$OUT"
  exit 0
fi
TRACE="$OUT.strace"
if ! strace -f -qq -e trace=open,openat -o "$TRACE" "$APP" --headless --seconds 30 --content "$CONTENT" >/dev/null 2>&1; then
  echo "web: cannot trace the runner's file reads here: all content loads before the first frame" >&2
  : > "$OUT"
  rm -f "$TRACE"
  exit 0
fi
grep -v ENOENT "$TRACE" | grep -o "\"$CONTENT/[^\"]*\"" | sed -e "s|^\"$CONTENT/||" -e 's|"$||' | sort -u > "$OUT"
rm -f "$TRACE"
