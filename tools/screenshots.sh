#!/bin/sh
# Makes the README's screenshots with the headless driver's offscreen renderer: the title page, a
# monster card, a battle with its log, the reward page and the records box, as docs/screenshots/*.png,
# 360 px wide when ImageMagick is installed (full size otherwise).
#
# usage: tools/screenshots.sh [DEEPDECK]   (default: build/release/deepdeck; make build-release first)
set -eu
cd "$(dirname "$0")/.."

deepdeck=${1:-build/release/deepdeck}
if [ ! -x "$deepdeck" ]; then
  echo "screenshots: $deepdeck is not built (make build-release)" >&2
  exit 1
fi
out=docs/screenshots
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Seed 5 and the scripted draws deal a Red Dragon (4 5: a monster card; 0: the first monster), whom
# the hero beats. The records come from two earlier runs.
cat >"$tmp/session.txt" <<SCRIPT
advance 0.5
screenshot $tmp/title.png
tap NewGameBtn
advance 0.5
rolls 4 5 0
tap BackCard
advance 0.6
screenshot $tmp/monster-card.png
swipe MainOpenCard right
advance 10
tap LogButton
advance 0.3
screenshot $tmp/battle-log.png
tap LogButton
advance 0.3
swipe SecondCardPanel right
advance 1
screenshot $tmp/reward.png
store set recordData string {"Items": [{"killCount": 23, "recordDate": "2026/12/19 21:14:05"}, {"killCount": 11, "recordDate": "2026/12/20 08:02:41"}, {"killCount": 4, "recordDate": "2026/12/21 18:30:12"}]}
restart
tap NewGameBtn
advance 0.5
tap RecordBtn
advance 0.3
screenshot $tmp/records.png
SCRIPT

if ! "$deepdeck" --headless --render --lang en --seed 5 --script "$tmp/session.txt" >"$tmp/answers.txt" \
  2>"$tmp/log.txt"; then
  echo "screenshots: the session failed; its answers and log:" >&2
  cat "$tmp/answers.txt" "$tmp/log.txt" >&2
  exit 1
fi

resize=""
if command -v magick >/dev/null 2>&1; then
  resize="magick"
elif command -v convert >/dev/null 2>&1; then
  resize="convert"
fi
for shot in title monster-card battle-log reward records; do
  if [ -n "$resize" ]; then
    $resize "$tmp/$shot.png" -resize 360x -strip -define png:compression-level=9 "$out/$shot.png"
  else
    cp "$tmp/$shot.png" "$out/$shot.png"
  fi
done
[ -n "$resize" ] || echo "screenshots: ImageMagick is not installed; the pictures are full size" >&2
echo "screenshots: wrote $(cd "$out" && echo title monster-card battle-log reward records | sed 's/\([a-z-]*\)/\1.png/g') in $out"
