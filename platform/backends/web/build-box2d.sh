#!/bin/sh
# Builds Box2D for WebAssembly into OUT from the tree the native build uses (scripts/box2d-source:
# Debian's source package, fetched once per clone into build/box2d, its time-of-impact search
# walking only the contacts that can have one), with Box2D's profile clock replaced by the
# engine's, which reads no clock (in the browser every reading is a call out of the module).
# A finished build is kept while its stamp (the tree's digest, the timer and the flags) holds;
# a build from an older recipe is made anew.
set -eu
OUT=$(realpath -m "$1")
ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
LIB="$OUT/install/lib/libbox2d.a"
FLAGS="-O2 -fwasm-exceptions -ffp-contract=off"

TREE=$("$ROOT/scripts/box2d-source" "$ROOT/build/box2d") || { echo "web: Box2D's source is not at hand" >&2; exit 1; }
STAMP="$(cat "$ROOT/build/box2d/tree.done") $(sha256sum "$ROOT/platform/box2d/timer.cpp" | cut -d' ' -f1) $FLAGS"
[ -f "$LIB" ] && [ -f "$OUT/stamp" ] && [ "$(cat "$OUT/stamp")" = "$STAMP" ] && exit 0

echo "web: building Box2D for WebAssembly"
rm -rf "$OUT/tree" "$OUT/cmake" "$OUT/install" "$OUT/stamp"
mkdir -p "$OUT"
cp -a "$TREE" "$OUT/tree"
cp "$ROOT/platform/box2d/timer.cpp" "$OUT/tree/src/common/b2_timer.cpp"
emcmake cmake -S "$OUT/tree" -B "$OUT/cmake" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$OUT/install" \
  -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF \
  -DCMAKE_CXX_FLAGS="$FLAGS" >"$OUT/cmake.log" 2>&1 ||
  { cat "$OUT/cmake.log" >&2; exit 1; }
cmake --build "$OUT/cmake" -j "${JOBS:-4}" >>"$OUT/cmake.log" 2>&1 && cmake --install "$OUT/cmake" >>"$OUT/cmake.log" 2>&1 ||
  { tail -40 "$OUT/cmake.log" >&2; exit 1; }
[ -f "$LIB" ] || { echo "web: Box2D built no $LIB" >&2; exit 1; }
echo "$STAMP" > "$OUT/stamp"
