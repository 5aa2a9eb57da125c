#!/bin/sh
# A window resized to a tall phone's shape (390 x 844) fills it as the phone's page does: no band of
# the letterbox's colour above or below, the menu bar at the bottom edge, and a click on its Items
# button, where the stretched layout puts it, opens the item box.
#
# usage: tall-window.sh DEEPDECK
# Exits 77 (skipped) when Xvfb or xdotool is missing. KEEP_TMP=1 keeps the temporary folder.
set -eu
. "$(dirname "$0")/window.sh"

deepdeck=$1
count="$(dirname "$0")/count-colour.py"
seed=5
start_bound=600
bound=${BOUND:-300}

setup_window_test tall-window
command -v python3 >/dev/null 2>&1 || { echo "tall-window: python3 is not installed; skipped"; exit 77; }

# Where New Game and the Items button are on the tall screen, from the headless driver's layout.
reference=$(printf '%s\n' 'screen 390 844' 'get NewGameBtn' 'tap NewGameBtn' 'advance 0.5' 'get MenuBar/ItemBtn' |
  "$deepdeck" --headless --lang en --seed $seed 2>/dev/null) || fail "the headless reference session failed"
stretch=$(echo "$reference" | sed -n 1p | sed -n 's/.*"stretch":\([-0-9.e]*\).*/\1/p')
new_game=$(screen_of 2)
items=$(screen_of 5)
[ -n "$stretch" ] && [ -n "$new_game" ] && [ -n "$items" ] || fail "no stretch or positions in the reference: $reference"

start_xvfb
start_game "$deepdeck" "$tmp/store.sqlite" $seed
await_window $start_bound
# At the screen's top, so that the whole tall window is on Xvfb's 1000 rows.
xdotool windowsize "$window" 390 844 windowmove "$window" 0 0
i=0
until eval "$(xdotool getwindowgeometry --shell "$window")" && [ "$WIDTH" = 390 ] && [ "$HEIGHT" = 844 ] &&
  [ $((Y + HEIGHT)) -le 1000 ]; do
  i=$((i + 1))
  [ $i -le $bound ] || fail "the window did not take the size 390 x 844 at the screen's top (it is $WIDTH x $HEIGHT at $X,$Y)"
  sleep 0.1
done
# The layout stretched: its width across the window, the stretch above and below.
tall_pixels() {
  echo "$1" | awk -v w="$WIDTH" -v st="$stretch" '{ s = w / 720; printf "%d %d\n", $1 * s, (1280 + st - $2) * s }'
}
# Letterbox pixels in the window's top and bottom rows.
bands() {
  top=$(python3 "$count" "$tmp/Xvfb_screen0" "$X" "$Y" "$WIDTH" 2 10 9 14 2)
  bottom=$(python3 "$count" "$tmp/Xvfb_screen0" "$X" $((Y + HEIGHT - 2)) "$WIDTH" 2 10 9 14 2)
  echo $((top + bottom))
}
i=0
until [ "$(bands)" -eq 0 ]; do
  i=$((i + 1))
  [ $i -le $bound ] || fail "the title page leaves letterbox bands above and below the tall window ($(bands) pixels)"
  sleep 0.1
done

read -r px py <<POINT
$(tall_pixels "$new_game")
POINT
press "New Game" mousemove --window "$window" "$px" "$py" click 1
[ "$reached" = IntroPagePanel/NewGameBtn ] || fail "the click on New Game at $px,$py reached $reached"
# The menu bar's band (its fill, 24 20 30) along the window's bottom rows, and still no letterbox.
i=0
until [ "$(python3 "$count" "$tmp/Xvfb_screen0" "$X" $((Y + HEIGHT - 3)) "$WIDTH" 3 24 20 30 3)" -ge $((WIDTH * 2)) ] &&
  [ "$(bands)" -eq 0 ]; do
  i=$((i + 1))
  [ $i -le $bound ] || fail "the menu bar does not reach the bottom of the tall window"
  sleep 0.1
done
read -r px py <<POINT
$(tall_pixels "$items")
POINT
press "Items" mousemove --window "$window" "$px" "$py" click 1
[ "$reached" = MenuBar/ItemBtn ] || fail "the click on Items at $px,$py reached $reached"
echo "tall-window: a 390 x 844 window shows no band, the menu bar at its bottom, and a click on Items lands"
