#!/bin/sh
# install.sh BINARY_DIR: cmake --install places the programs, their manual pages, the asset folder, a
# menu entry, its icon, the credits and the changelog under a prefix, and the installed program plays
# from there, finding its data in <prefix>/share/deepdeck. Each manual page names every flag its
# program's --help lists, and every command. What ships beside the program stays under 1 MB.
set -eu

binary_dir=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$(dirname "$0")/scratch.sh"
start_scratch install

cmake --install "$binary_dir" --prefix "$tmp/prefix" > "$tmp/install.txt" 2>&1 ||
  fail "cmake --install failed: $(cat "$tmp/install.txt")"
share=$tmp/prefix/share
for file in games/deepdeck games/deepdeck-sim share/man/man6/deepdeck.6.gz share/man/man6/deepdeck-sim.6.gz \
    share/doc/deepdeck/changelog.gz share/deepdeck/scene.json share/deepdeck/sprites.json share/deepdeck/texts.json \
    share/deepdeck/scene-setup.json share/deepdeck/icons.json share/deepdeck/font.ttf share/deepdeck/font-license.txt \
    share/applications/deepdeck.desktop \
    share/icons/hicolor/256x256/apps/deepdeck.png share/doc/deepdeck/copyright; do
  [ -s "$tmp/prefix/$file" ] || fail "$file is not installed"
done
[ -e "$tmp/prefix/games/assets" ] && fail "an asset folder lies beside the installed program"
for program in deepdeck deepdeck-sim; do
  zcat "$tmp/prefix/share/man/man6/$program.6.gz" > "$tmp/$program.6"
  # The page writes a flag's dashes as \-.
  for flag in $("$tmp/prefix/games/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$(echo "$flag" | sed 's/-/\\-/g')" "$tmp/$program.6" ||
      fail "the manual page $program.6 does not mention $flag, which $program --help lists"
  done
  for command in $("$tmp/prefix/games/$program" --help | awk '/^Subcommands:/ { on = 1; next } on && NF { print $1 }'); do
    grep -q "^\.BI\? $command\b" "$tmp/$program.6" ||
      fail "the manual page $program.6 does not describe the command $command, which $program --help lists"
  done
done
grep -q '^Exec=deepdeck$' "$share/applications/deepdeck.desktop" || fail "the menu entry does not start deepdeck"
grep -q '^Icon=deepdeck$' "$share/applications/deepdeck.desktop" || fail "the menu entry names no icon"
# A PNG starts with \211PNG; od shows the second to fourth bytes as "P N G".
[ "$(od -An -c -j1 -N3 "$share/icons/hicolor/256x256/apps/deepdeck.png" | tr -d ' ')" = "PNG" ] ||
  fail "the icon is not a PNG"

bytes=$(cat "$share"/deepdeck/* | wc -c)
[ "$bytes" -lt 1048576 ] || fail "the asset folder holds $bytes bytes, over 1 MB"

mkdir "$tmp/play"
sh "$here/play-session.sh" "$tmp/prefix/games/deepdeck" "$tmp/play" || fail "the installed program did not play"
echo "install: installed under a prefix and played from there; the asset folder holds $bytes bytes"
