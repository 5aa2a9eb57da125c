#!/bin/sh
# The desktop game in a real window under a virtual X server, played with the mouse through xdotool:
# New Game, tap the face-down card, drag the opened card past the edge line, wait for the battle it
# starts, close the window. The store file must then hold what the same gestures leave in a headless
# session on the same seed: the card was dispatched and had its effect, and closing lost nothing.
#
# usage: desktop.sh DEEPDECK CLOSE_WINDOW
# Exits 77 (skipped) when Xvfb or xdotool is missing, or CLOSE_WINDOW is empty (no X11 headers).
# KEEP_TMP=1 keeps the temporary folder (the store, the game's output) and names it.
set -eu

deepdeck=$1
close_window=${2:-}
seed=5

if [ -z "$close_window" ]; then
  echo "desktop: close_window was not built (no X11 headers: install libx11-dev); skipped"
  exit 77
fi

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "desktop: $tool is not installed; skipped"
    exit 77
  fi
done

tmp=$(mktemp -d)
xvfb_pid=""
game_pid=""
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  if [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; then
    # A game that ignores the request (stuck in a sanitizer's report, say) must not outlive the test.
    n=0
    while kill -0 "$game_pid" 2>/dev/null && [ $n -lt 30 ]; do
      sleep 0.1
      n=$((n + 1))
    done
    kill -9 "$game_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -z "${KEEP_TMP:-}" ]; then rm -rf "$tmp"; else echo "desktop: kept $tmp"; fi
}
trap cleanup EXIT
fail() {
  echo "desktop: $*" >&2
  if [ -s "$tmp/game.err" ]; then
    echo "--- the game's standard error:" >&2
    cat "$tmp/game.err" >&2
  fi
  exit 1
}

# What the same gestures do in the headless driver: where the nodes are, and what the store holds
# after the battle. The scene file decides the places, so the clicks follow it when it changes.
reference=$(printf '%s\n' \
  'get NewGameBtn' 'tap NewGameBtn' 'advance 0.5' 'get BackCard' 'tap BackCard' 'advance 0.6' \
  'swipe MainOpenCard right' 'advance 12' \
  'store get killCount' 'store get playerHp' 'store get playerMp' 'store get gold' \
  | "$deepdeck" --headless --lang en --seed $seed 2>/dev/null) || fail "the headless reference session failed"
screen_of() {  # the n-th answer's "screen": [x, y]
  echo "$reference" | sed -n "${1}p" | sed -n 's/.*"screen":\[\([-0-9.e]*\),\([-0-9.e]*\)\].*/\1 \2/p'
}
new_game=$(screen_of 1)
card=$(screen_of 4)
expected=$(echo "$reference" | tail -n 4)
if [ -z "$new_game" ] || [ -z "$card" ]; then
  fail "no node positions in the reference session: $reference"
fi
case $(echo "$expected" | head -n 1) in
  null) fail "seed $seed no longer deals a monster first (killCount stays unset); pick a seed that does" ;;
esac

# A virtual X server on a display it finds free itself.
Xvfb -displayfd 3 -screen 0 800x1000x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.err" &
xvfb_pid=$!
i=0
while [ ! -s "$tmp/display" ]; do
  i=$((i + 1))
  [ $i -le 100 ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.err")"
  sleep 0.1
done
DISPLAY=:$(cat "$tmp/display")
export DISPLAY

# No sound card is needed: SDL's dummy device plays the game's own sound into the void. Xvfb has no
# GPU, so SDL's software renderer draws, without first probing OpenGL: the probe loads a Mesa
# driver and unloads it again, and LeakSanitizer cannot tell what that driver left behind.
SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  "$deepdeck" --store "$tmp/store.sqlite" --lang en --seed $seed >"$tmp/game.out" 2>"$tmp/game.err" &
game_pid=$!
window=""
i=0
while [ -z "$window" ]; do
  i=$((i + 1))
  [ $i -le 300 ] || fail "no Deepdeck window appeared"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
  window=$(xdotool search --onlyvisible --name '^Deepdeck$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] || sleep 0.1
done

# The window shows the 720 x 1280 layout scaled to fit and centred (y up in the layout, down in X).
eval "$(xdotool getwindowgeometry --shell "$window")"
to_pixels() {  # reference "x y" -> window pixels "x y"
  echo "$1" | awk -v w="$WIDTH" -v h="$HEIGHT" '{
    s = w / 720; if (h / 1280 < s) s = h / 1280
    printf "%d %d\n", (w - 720 * s) / 2 + $1 * s, (h - 1280 * s) / 2 + (1280 - $2) * s }'
}
click() {  # reference "x y"
  to_pixels "$1" | {
    read -r px py
    xdotool mousemove --window "$window" "$px" "$py" click 1
  }
}

# The first frame follows the window's appearance; give it time, then play.
sleep 2
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on the title page"
click "$new_game"
sleep 1.5
click "$card"
sleep 1.5
# A drag that ends past the edge line (95 % of the width), one small step per frame or so.
read -r from_x y <<POINT
$(to_pixels "$card")
POINT
read -r to_x _ <<POINT
$(to_pixels "684 0")
POINT
xdotool mousemove --window "$window" "$from_x" "$y" mousedown 1
step=1
while [ $step -le 12 ]; do
  xdotool mousemove --window "$window" $((from_x + (to_x - from_x) * step / 12)) "$y"
  sleep 0.04
  step=$((step + 1))
done
xdotool mouseup 1
# The dispatch starts the battle; it is over well within the wait.
sleep 10
kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the battle"

"$close_window" "$window" || fail "could not ask the window to close"
i=0
while kill -0 "$game_pid" 2>/dev/null; do
  i=$((i + 1))
  [ $i -le 100 ] || fail "the game did not quit within 10 s of its window closing"
  sleep 0.1
done
status=0
wait "$game_pid" || status=$?
game_pid=""
[ $status -eq 0 ] || fail "the game exited with status $status after its window closed"

got=$(printf '%s\n' 'store get killCount' 'store get playerHp' 'store get playerMp' 'store get gold' \
  | "$deepdeck" --headless --store "$tmp/store.sqlite" 2>/dev/null) || fail "cannot read the store back"
if [ "$got" != "$expected" ]; then
  fail "the store after the window's run differs from the headless run
  killCount, playerHp, playerMp, gold expected:
$expected
  found:
$got"
fi
echo "desktop: the card was played in the window and its battle is in the store"
