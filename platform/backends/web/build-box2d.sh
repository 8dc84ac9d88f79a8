#!/bin/sh
# Builds Box2D for WebAssembly from Debian's source package into OUT (once: a finished build is
# kept). The source comes through a private apt configuration under OUT that adds a deb-src
# entry for the system's own Debian mirror and release; the system's apt sources stay as they are.
set -eu
OUT=$(realpath -m "$1")
LIB="$OUT/install/lib/libbox2d.a"
[ -f "$LIB" ] && exit 0

MIRROR=http://deb.debian.org/debian
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  MIRROR=$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/debian.sources | head -n 1)
elif [ -f /etc/apt/sources.list ]; then
  MIRROR=$(awk '$1 == "deb" && $2 !~ /^\[/ { print $2; exit } $1 == "deb" { print $3; exit }' /etc/apt/sources.list)
fi
. /etc/os-release
RELEASE=${VERSION_CODENAME:-bookworm}

APT="$OUT/apt"
mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$OUT/src"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $MIRROR $RELEASE main" > "$APT/sources.list"
cat > "$APT/apt.conf" <<CONF
Dir::Etc::sourcelist "$APT/sources.list";
Dir::Etc::sourceparts "$APT/none";
Dir::State::Lists "$APT/lists";
Dir::Cache "$APT/cache";
APT::Sandbox::User "root";
CONF
echo "web: fetching Box2D's Debian source package"
apt-get -q -c "$APT/apt.conf" update >"$OUT/apt.log" 2>&1 || { cat "$OUT/apt.log" >&2; echo "web: apt-get update failed" >&2; exit 1; }
rm -rf "$OUT/src" && mkdir -p "$OUT/src"
(cd "$OUT/src" && apt-get -q -c "$APT/apt.conf" source box2d) >>"$OUT/apt.log" 2>&1 ||
  { cat "$OUT/apt.log" >&2; echo "web: apt-get source box2d failed" >&2; exit 1; }
SRC=$(find "$OUT/src" -mindepth 1 -maxdepth 1 -type d -name 'box2d-*' | head -n 1)
[ -n "$SRC" ] || { echo "web: no Box2D source in $OUT/src" >&2; exit 1; }

echo "web: building Box2D for WebAssembly"
emcmake cmake -S "$SRC" -B "$OUT/cmake" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$OUT/install" \
  -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF \
  -DCMAKE_CXX_FLAGS="-O2 -fwasm-exceptions" >"$OUT/cmake.log" 2>&1 ||
  { cat "$OUT/cmake.log" >&2; exit 1; }
cmake --build "$OUT/cmake" -j "${JOBS:-4}" >>"$OUT/cmake.log" 2>&1 && cmake --install "$OUT/cmake" >>"$OUT/cmake.log" 2>&1 ||
  { tail -40 "$OUT/cmake.log" >&2; exit 1; }
[ -f "$LIB" ] || { echo "web: Box2D built no $LIB" >&2; exit 1; }
