#!/bin/sh
# Makes docs/screenshots/records-watch.png and replay-watch.png from the real window: a run that ends
# in a defeat is recorded by the headless driver (--record) into a store; the game opens that store
# in a window on a virtual X server, Continue, the records box (its rows with Watch), Watch; a moment
# into the run's battle the window is taken from the server's screen (Xvfb -fbdir) with
# tools/xwd-to-png.py. The window is 360 x 640, the size of the other screenshots.
#
# usage: tools/watch-screenshot.sh [DEEPDECK]   (default: build/release/deepdeck)
# Needs Xvfb and xdotool.
set -eu
cd "$(dirname "$0")/.."

deepdeck=${1:-build/release/deepdeck}
[ -x "$deepdeck" ] || { echo "watch-screenshot: $deepdeck is not built" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "watch-screenshot: $tool is not installed" >&2; exit 1; }
done
out=docs/screenshots
tmp=$(mktemp -d)
xvfb_pid=""
game_pid=""
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "watch-screenshot: $*" >&2
  [ -s "$tmp/game.err" ] && cat "$tmp/game.err" >&2
  exit 1
}

# Seed 224 deals a Red Dragon who outlasts a hero on one hit point for six turns: the defeat is the
# eighth kill's record, with an earlier run's two records beside it.
printf '%s\n' \
  'store set recordData string {"Items": [{"killCount": 11, "recordDate": "2026/12/20 08:02:41"}, {"killCount": 4, "recordDate": "2026/12/21 18:30:12"}]}' \
  'restart' 'tap NewGameBtn' 'advance 0.5' 'store set killCount int 7' 'store set playerHp int 1' 'rolls 4 5 0' \
  'tap BackCard' 'advance 0.6' 'swipe MainOpenCard right' 'advance 30' 'restart' \
  'get LoadBtn' 'tap LoadBtn' 'get MenuBar/RecordBtn' 'tap MenuBar/RecordBtn' 'get RecordGrid/2/WatchBtn' |
  "$deepdeck" --headless --record --lang en --seed 224 --store "$tmp/store.sqlite" >"$tmp/reference" 2>/dev/null ||
  fail "the headless session failed: $(cat "$tmp/reference")"
screen_of() {  # the answer to the n-th of the last five lines: its "screen" "x y"
  tail -n 5 "$tmp/reference" | sed -n "${1}p" | sed -n 's/.*"screen":\[\([-0-9.e]*\),\([-0-9.e]*\)\].*/\1 \2/p'
}
load=$(screen_of 1)
records=$(screen_of 3)
watch=$(screen_of 5)
[ -n "$load" ] && [ -n "$records" ] && [ -n "$watch" ] || fail "no button positions: $(cat "$tmp/reference")"

Xvfb -displayfd 3 -screen 0 400x700x24 -fbdir "$tmp" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.err" &
xvfb_pid=$!
i=0
while [ ! -s "$tmp/display" ]; do
  i=$((i + 1)); [ $i -le 300 ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.err")"; sleep 0.1
done
DISPLAY=:$(cat "$tmp/display")
export DISPLAY
SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  "$deepdeck" --store "$tmp/store.sqlite" --lang en --seed 1 >"$tmp/game.out" 2>"$tmp/game.err" &
game_pid=$!

wait_for() {  # pattern
  n=0
  until grep -q "$1" "$tmp/game.err"; do
    n=$((n + 1)); [ $n -le 600 ] || fail "no \"$1\""
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before \"$1\""
    sleep 0.1
  done
}
wait_for 'desktop: the first frame is on screen'
window=$(sed -n 's/.*desktop: the first frame is on screen (window \([0-9]*\)).*/\1/p' "$tmp/game.err" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
# Where the window sits on the screen, and its size: X Y WIDTH HEIGHT.
to_pixels() {  # reference "x y" (y up) -> window pixels, the layout scaled to fit
  echo "$1" | awk -v w="$WIDTH" -v h="$HEIGHT" '{
    s = w / 720; if (h / 1280 < s) s = h / 1280
    printf "%d %d\n", (w - 720 * s) / 2 + $1 * s, (h - 1280 * s) / 2 + (1280 - $2) * s }'
}
click() {  # reference "x y", the end of the path the press must reach
  presses=$(grep -c 'desktop: press at' "$tmp/game.err" || true)
  read -r px py <<POINT
$(to_pixels "$1")
POINT
  xdotool mousemove --window "$window" "$px" "$py" click 1
  n=0
  while [ "$(grep -c 'desktop: press at' "$tmp/game.err" || true)" -le "$presses" ]; do
    n=$((n + 1)); [ $n -le 600 ] || fail "no press reported on $2"; sleep 0.1
  done
  grep 'desktop: press at' "$tmp/game.err" | tail -n 1 | grep -q "$2\$" || fail "a click at $1 missed $2"
}
take() {  # the window's pixels now, into FILE
  /usr/bin/python3 tools/xwd-to-png.py "$tmp/Xvfb_screen0" "$X" "$Y" "$WIDTH" "$HEIGHT" "$1"
}
# A picture is on screen once a frame after the press has been presented: half a second covers the
# software renderer's slowest frame.
click "$load" LoadBtn
click "$records" RecordBtn
sleep 0.5
take /tmp/records-before.png
click "$watch" WatchBtn
wait_for 'replay: checked; the run plays'
# Into the battle: its first turns are on the card.
X
take /tmp/after-watch.png
echo "watch-screenshot: wrote $out/records-watch.png and $out/replay-watch.png"
