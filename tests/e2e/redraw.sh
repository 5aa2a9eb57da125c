#!/bin/sh
# The window draws what a timed change shows without any input to wake it: New Game is clicked once,
# then the mouse is left alone. The face-down card is dealt 0.4 s later by a timed routine, and the
# "Tap to open" hint, which the frame after the deal shows, must reach the screen by itself. The test
# reads the hint's place on Xvfb's screen until its text colour shows there, with a generous bound.
#
# usage: redraw.sh DEEPDECK
# Exits 77 (skipped) when Xvfb or xdotool is missing. KEEP_TMP=1 keeps the temporary folder.
set -eu
. "$(dirname "$0")/window.sh"

deepdeck=$1
count="$(dirname "$0")/count-colour.py"
seed=5
start_bound=600
press_bound=300
picture_bound=300

setup_window_test redraw
command -v python3 >/dev/null 2>&1 || { echo "redraw: python3 is not installed; skipped"; exit 77; }

# Where New Game and the hint are, from the scene as the headless driver lays it out.
reference=$(printf '%s\n' 'get NewGameBtn' 'tap NewGameBtn' 'advance 0.5' 'get HintPanel/HintText' |
  "$deepdeck" --headless --lang en --seed $seed 2>/dev/null) || fail "the headless reference session failed"
screen_of() {
  echo "$reference" | sed -n "${1}p" | sed -n 's/.*"screen":\[\([-0-9.e]*\),\([-0-9.e]*\)\].*/\1 \2/p'
}
new_game=$(screen_of 1)
hint=$(screen_of 4)
[ -n "$new_game" ] && [ -n "$hint" ] || fail "no node positions in the reference session: $reference"
echo "$reference" | sed -n 4p | grep -q '"text":"Tap to open"' || fail "the headless run shows no hint: $reference"

start_xvfb
start_game "$deepdeck" "$tmp/store.sqlite" $seed
await_window $start_bound
# The window's place on the screen (X, Y) and size, in screen pixels.
eval "$(xdotool getwindowgeometry --shell "$window")"

# The hint's text colour, counted over the middle of the hint plate (a quarter of its height above
# and below its centre, the width of the word).
hint_pixels() {
  read -r hx hy <<POINT
$(to_pixels "$hint")
POINT
  python3 "$count" "$tmp/Xvfb_screen0" $((X + hx - 60)) $((Y + hy - 8)) 120 16 255 236 190 40
}
[ "$(hint_pixels)" -lt 5 ] || fail "the hint shows before New Game"

pixels "$new_game"
press "New Game" mousemove --window "$window" "$px" "$py" click 1
[ "$reached" = IntroPagePanel/NewGameBtn ] || fail "the click on New Game reached $reached"
# From here on, no input at all: the window must draw the deal and the hint by itself.
i=0
until [ "$(hint_pixels)" -ge 5 ]; do
  i=$((i + 1))
  [ $i -le $picture_bound ] || fail "the \"Tap to open\" hint never reached the screen without input"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the hint showed"
  sleep 0.1
done
echo "redraw: the hint of the dealt card reached the screen without any input (after $i polls)"
