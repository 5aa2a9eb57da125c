#!/bin/sh
# package.sh BINARY_DIR: the Debian package. CPack builds it from the build tree; its dependencies
# must be the runtime packages of the libraries the program links (SDL2 and its image and font
# libraries, SQLite) and no mixer library (the game mixes its own sound); unpacked with dpkg -x
# into a folder of its own, the program plays a session from there.
set -eu

binary_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "package: $*" >&2
  exit 1
}

cpack -G DEB --config "$binary_dir/CPackConfig.cmake" -B "$tmp/out" > "$tmp/cpack.txt" 2>&1 ||
  fail "cpack failed: $(cat "$tmp/cpack.txt")"
deb=$(ls "$tmp"/out/deepdeck_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb: $(cat "$tmp/cpack.txt")"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$library\( \|$\)" || fail "Depends lacks $library: $depends"
done
echo "$depends" | grep -q -- 'libsdl2-mixer' && fail "Depends names the mixer library the game no longer uses: $depends"
echo "$depends" | grep -q -- '-dev' && fail "Depends names a development package: $depends"

dpkg -x "$deb" "$tmp/root"
[ -s "$tmp/root/usr/share/applications/deepdeck.desktop" ] || fail "the package has no menu entry"
[ -s "$tmp/root/usr/share/icons/hicolor/256x256/apps/deepdeck.png" ] || fail "the package has no icon"
mkdir "$tmp/play"
sh "$here/play-session.sh" "$tmp/root/usr/bin/deepdeck" "$tmp/play" || fail "the unpacked program did not play"
echo "package: $(basename "$deb") depends on: $depends"
