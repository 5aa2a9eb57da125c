#!/bin/sh
# Makes the README's screenshots with the headless driver's offscreen renderer: the title page, a
# monster card, a battle with its log, the reward page and the records box; the first-run hint, the
# legend, the hero box, the settings box and the battle card with its hit-point bar and a damage
# number (English and Korean); the settings box and the log at the largest text size; a long
# battle's log scrolled back to its first row, a defeat's recap and the records box with the last
# run. They go to docs/screenshots/*.png, 360 px wide when ImageMagick is installed (full size
# otherwise).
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

# The new player's screens, in one language: SUFFIX is added to each file's name.
help_screens() {
  cat <<SCRIPT
advance 0.5
tap NewGameBtn
advance 0.5
screenshot $tmp/hint$1.png
rolls 4 5 0
tap BackCard
advance 0.6
tap MainPagePanel/LegendBtn
advance 0.3
screenshot $tmp/legend$1.png
tap LegendCloseBtn
tap HeroBtn
advance 0.3
screenshot $tmp/hero$1.png
tap HeroBtn
tap SettingBtn
advance 0.3
screenshot $tmp/settings$1.png
tap SettingBtn
swipe MainOpenCard right
advance 0.75
screenshot $tmp/battle-card$1.png
SCRIPT
}
help_screens "" >"$tmp/help-en.txt"
help_screens "-ko" >"$tmp/help-ko.txt"

# The largest text size: the settings box and the log of the same battle.
cat >"$tmp/large-text.txt" <<SCRIPT
store set option.textSize int 150
restart
advance 0.5
tap NewGameBtn
advance 0.5
rolls 4 5 0
tap BackCard
advance 0.6
tap SettingBtn
advance 0.3
screenshot $tmp/settings-150.png
tap SettingBtn
swipe MainOpenCard right
advance 10
tap LogButton
advance 0.3
screenshot $tmp/battle-log-150.png
SCRIPT

play() {
  if ! "$deepdeck" --headless --render --lang "$1" --seed 5 --script "$2" >"$tmp/answers.txt" 2>"$tmp/log.txt"; then
    echo "screenshots: the session $2 failed; its answers and log:" >&2
    cat "$tmp/answers.txt" "$tmp/log.txt" >&2
    exit 1
  fi
}
play en "$tmp/session.txt"
play en "$tmp/help-en.txt"
play ko "$tmp/help-ko.txt"
play en "$tmp/large-text.txt"

# Seed 224 and the same draws make a battle of 39 rows: its log, scrolled back to row 1 and copied.
# Then a defeat of a run of 11 kills (the hero on its last hit point; the hero misses, the monster
# hits), its recap on the result card, and the records box with the last run after the swipe.
cat >"$tmp/session2.txt" <<SCRIPT
tap NewGameBtn
advance 0.5
rolls 4 5 0
tap BackCard
advance 0.6
swipe MainOpenCard right
advance 30
tap LogButton
key home
tap LogExportBtn
advance 0.3
screenshot $tmp/battle-log-scrolled.png
store set recordData string {"Items": [{"killCount": 23, "recordDate": "2026/12/19 21:14:05"}]}
restart
tap NewGameBtn
advance 0.4
store set killCount int 11
store set playerLevel int 3
store set playerHp int 1
store set playerArmor int 0
rolls 4 5 0 0
tap BackCard
swipe MainOpenCard right
rolls 1  5 1 2  1 1
advance 1.4
screenshot $tmp/recap.png
swipe SecondCardPanel right
advance 0.5
tap RecordBtn
advance 0.3
screenshot $tmp/records-last-run.png
SCRIPT

if ! "$deepdeck" --headless --render --lang en --seed 224 --script "$tmp/session2.txt" >"$tmp/answers2.txt" \
  2>"$tmp/log2.txt"; then
  echo "screenshots: the second session failed; its answers and log:" >&2
  cat "$tmp/answers2.txt" "$tmp/log2.txt" >&2
  exit 1
fi

resize=""
if command -v magick >/dev/null 2>&1; then
  resize="magick"
elif command -v convert >/dev/null 2>&1; then
  resize="convert"
fi
shots="title monster-card battle-log reward records hint legend hero settings battle-card hint-ko legend-ko hero-ko settings-ko battle-card-ko settings-150 battle-log-150 battle-log-scrolled recap records-last-run"
for shot in $shots; do
  if [ -n "$resize" ]; then
    $resize "$tmp/$shot.png" -resize 360x -strip -define png:compression-level=9 "$out/$shot.png"
  else
    cp "$tmp/$shot.png" "$out/$shot.png"
  fi
done
[ -n "$resize" ] || echo "screenshots: ImageMagick is not installed; the pictures are full size" >&2
echo "screenshots: wrote $(echo $shots | sed 's/\([a-z0-9-]*\)/\1.png/g') in $out"
