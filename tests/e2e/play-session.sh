#!/bin/sh
# play-session.sh DEEPDECK OUT_DIR [FLAG...]: plays a short scripted session on the program as a
# player's copy would run it (from the root folder, so nothing is found relative to the working
# folder) and checks that every reader found its file: the scene and the sprite manifest (the game
# starts and a card opens as a Troll), the icons and the font (a screenshot is drawn and nothing is
# logged missing). Leaves the answers, the log and the screenshot in OUT_DIR; exits 1 naming the fault.
set -eu

deepdeck=$1
out=$2
shift 2

cat > "$out/session.txt" <<SCRIPT
tap NewGameBtn
advance 0.5
rolls 4 5 17
tap BackCard
advance 0.6
get CardTitle
screenshot $out/card.png
quit
SCRIPT

status=0
(cd / && "$deepdeck" --headless --render --lang en --seed 7 --script "$out/session.txt" "$@") \
  > "$out/answers.txt" 2> "$out/log.txt" || status=$?

fail() {
  echo "play-session: $deepdeck: $*" >&2
  echo "--- answers:" >&2
  cat "$out/answers.txt" >&2
  echo "--- log:" >&2
  cat "$out/log.txt" >&2
  exit 1
}

[ "$status" -eq 0 ] || fail "the session ended with status $status"
grep -q '"text": *"Troll"' "$out/answers.txt" || fail "the opened card is not the Troll the draws ask for"
[ -s "$out/card.png" ] || fail "no screenshot was written"
if grep -i -e 'cannot' -e 'no icon' -e 'no sprite' -e 'missing' "$out/log.txt" >&2; then
  fail "a file of the asset folder was not read"
fi
exit 0
