#!/bin/sh
# install.sh BINARY_DIR: cmake --install places the program, its asset folder, a menu entry, its icon
# and the credits under a prefix, and the installed program plays from there, finding its data in
# <prefix>/share/deepdeck. What ships beside the program stays under 1 MB.
set -eu

binary_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "install: $*" >&2
  exit 1
}

cmake --install "$binary_dir" --prefix "$tmp/prefix" > "$tmp/install.txt" 2>&1 ||
  fail "cmake --install failed: $(cat "$tmp/install.txt")"
share=$tmp/prefix/share
for file in bin/deepdeck share/deepdeck/scene.json share/deepdeck/sprites.json share/deepdeck/icons.json \
    share/deepdeck/font.ttf share/deepdeck/font-license.txt share/applications/deepdeck.desktop \
    share/icons/hicolor/256x256/apps/deepdeck.png share/doc/deepdeck/copyright; do
  [ -s "$tmp/prefix/$file" ] || fail "$file is not installed"
done
[ -e "$tmp/prefix/bin/assets" ] && fail "an asset folder lies beside the installed program"
grep -q '^Exec=deepdeck$' "$share/applications/deepdeck.desktop" || fail "the menu entry does not start deepdeck"
grep -q '^Icon=deepdeck$' "$share/applications/deepdeck.desktop" || fail "the menu entry names no icon"
# A PNG starts with \211PNG; od shows the second to fourth bytes as "P N G".
[ "$(od -An -c -j1 -N3 "$share/icons/hicolor/256x256/apps/deepdeck.png" | tr -d ' ')" = "PNG" ] ||
  fail "the icon is not a PNG"

bytes=$(cat "$share"/deepdeck/* | wc -c)
[ "$bytes" -lt 1048576 ] || fail "the asset folder holds $bytes bytes, over 1 MB"

mkdir "$tmp/play"
sh "$here/play-session.sh" "$tmp/prefix/bin/deepdeck" "$tmp/play" || fail "the installed program did not play"
echo "install: installed under a prefix and played from there; the asset folder holds $bytes bytes"
