#!/bin/sh
# package.sh BINARY_DIR: the Debian package. CPack builds it from the build tree; lintian finds no
# error and no warning in it; its dependencies must be the runtime packages of the libraries the
# program links (SDL2 and its image and font libraries, SQLite) and no mixer library (the game mixes
# its own sound); unpacked with dpkg -x into a folder of its own, both programs say the package's
# version and the same rules fingerprint, and the game plays a session from there.
set -eu

binary_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$(dirname "$0")/scratch.sh"
start_scratch package

cpack -G DEB --config "$binary_dir/CPackConfig.cmake" -B "$tmp/out" > "$tmp/cpack.txt" 2>&1 ||
  fail "cpack failed: $(cat "$tmp/cpack.txt")"
deb=$(ls "$tmp"/out/deepdeck_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb: $(cat "$tmp/cpack.txt")"

# lintian (tools/setup.sh tests installs it) complains of running as root: that line is not a finding.
command -v lintian >/dev/null 2>&1 || fail "lintian is not installed: run sh tools/setup.sh tests"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" > "$tmp/lintian.txt" 2>&1 ||
  fail "lintian finds errors or warnings in $(basename "$deb"):
$(grep -v 'running with root privileges' "$tmp/lintian.txt")"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$library\( \|$\)" || fail "Depends lacks $library: $depends"
done
echo "$depends" | grep -q -- 'libsdl2-mixer' && fail "Depends names the mixer library the game no longer uses: $depends"
echo "$depends" | grep -q -- '-dev' && fail "Depends names a development package: $depends"

dpkg -x "$deb" "$tmp/root"
[ -s "$tmp/root/usr/share/applications/deepdeck.desktop" ] || fail "the package has no menu entry"
[ -s "$tmp/root/usr/share/icons/hicolor/256x256/apps/deepdeck.png" ] || fail "the package has no icon"
version=$(dpkg-deb -f "$deb" Version)
game=$("$tmp/root/usr/games/deepdeck" --version) || fail "deepdeck --version failed"
sim=$("$tmp/root/usr/games/deepdeck-sim" --version) || fail "deepdeck-sim --version failed"
echo "$game" | grep -Eq "^deepdeck $version \(rules r[0-9]+-[0-9a-f]{16}\)$" ||
  fail "deepdeck --version says \"$game\", not version $version and a rules fingerprint"
[ "$sim" = "deepdeck-sim ${game#deepdeck }" ] || fail "deepdeck-sim --version says \"$sim\" beside \"$game\""
mkdir "$tmp/play"
sh "$here/play-session.sh" "$tmp/root/usr/games/deepdeck" "$tmp/play" || fail "the unpacked program did not play"
echo "package: $(basename "$deb"), lintian clean, $game, depends on: $depends"
