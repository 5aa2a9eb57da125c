#!/bin/sh
# The desktop game in a real window under a virtual X server, played with the mouse through xdotool:
# New Game, tap the face-down card, drag the opened card past the edge line, wait for the battle it
# starts to end, open the settings and drag the music knob down the track, close the window. The
# store file must then hold what the same gestures leave in a headless session on the same seed (the
# card was dispatched and had its effect, closing lost nothing) and the volume the knob was left at.
#
# Nothing here sleeps for a fixed time: every step waits, polling with a generous bound, on a signal
# the game gives on its standard error: its first frame on screen, and for each press the control it
# reached ("desktop: press at X,Y on PATH"). A press that reached nothing yet (the face-down card is
# dealt a moment after the page opens; the result card comes when the battle ends) is made again.
#
# usage: desktop.sh DEEPDECK CLOSE_WINDOW
# Exits 77 (skipped) when Xvfb or xdotool is missing, or CLOSE_WINDOW is empty (no X11 headers).
# KEEP_TMP=1 keeps the temporary folder (the store, the game's output) and names it.
set -eu
. "$(dirname "$0")/window.sh"

deepdeck=$1
close_window=${2:-}
seed=5
# Bounds, in tenths of a second of polling: generous, for a slow sanitizer build on a busy machine.
start_bound=600
press_bound=300
battle_bound=600

if [ -z "$close_window" ]; then
  echo "desktop: close_window was not built (no X11 headers: install libx11-dev); skipped"
  exit 77
fi

setup_window_test desktop

# What the same gestures do in the headless driver: where the nodes are, and what the store holds
# after the battle. The scene file decides the places, so the clicks follow it when it changes.
reference=$(printf '%s\n' \
  'get NewGameBtn' 'tap NewGameBtn' 'advance 0.5' 'get BackCard' 'tap BackCard' 'advance 0.6' \
  'swipe MainOpenCard right' 'advance 12' 'get SettingBtn' 'get SetBoxBgmSlider' \
  'store get killCount' 'store get playerHp' 'store get playerMp' 'store get gold' \
  | "$deepdeck" --headless --lang en --seed $seed 2>/dev/null) || fail "the headless reference session failed"
new_game=$(screen_of 1)
card=$(screen_of 4)
settings=$(screen_of 9)
slider=$(screen_of 10)
expected=$(echo "$reference" | tail -n 4)
if [ -z "$new_game" ] || [ -z "$card" ] || [ -z "$settings" ] || [ -z "$slider" ]; then
  fail "no node positions in the reference session: $reference"
fi
case $(echo "$expected" | head -n 1) in
  null) fail "seed $seed no longer deals a monster first (killCount stays unset); pick a seed that does" ;;
esac
# The knob drag starts at the top end of the music track (the music starts at full volume) and
# ends three tenths along.
knob_volume=0.3

start_xvfb
start_game "$deepdeck" "$tmp/store.sqlite" $seed
await_window $start_bound
# Input lands once the first frame is on screen.
i=0
until grep -q 'desktop: the first frame is on screen' "$tmp/game.err"; do
  i=$((i + 1))
  [ $i -le $start_bound ] || fail "the window showed no first frame"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its first frame"
  sleep 0.1
done

click_until "$new_game" IntroPagePanel/NewGameBtn 0
click_until "$card" MainPagePanel/BackCard $press_bound
# A drag that ends past the edge line (95 % of the width).
drag MainPagePanel/MainOpenCard "$card" "684 $(echo "$card" | cut -d' ' -f2)"
# The dispatch starts the battle; its end shows the result card where the opened card was.
click_until "$card" SecondPagePanel/SecondCardPanel $battle_bound
click_until "$settings" MenuBar/SettingBtn $press_bound
drag SetBox/SetBoxBgmSlider "$(along 0.98)" "$(along $knob_volume)"

"$close_window" "$window" || fail "could not ask the window to close"
await_exit $press_bound "within $((press_bound / 10)) s of its window closing"
[ $status -eq 0 ] || fail "the game exited with status $status after its window closed"

got=$(printf '%s\n' 'store get killCount' 'store get playerHp' 'store get playerMp' 'store get gold' \
  'store get BgmVolume' | "$deepdeck" --headless --store "$tmp/store.sqlite" 2>/dev/null) ||
  fail "cannot read the store back"
stats=$(echo "$got" | head -n 4)
if [ "$stats" != "$expected" ]; then
  fail "the store after the window's run differs from the headless run
  killCount, playerHp, playerMp, gold expected:
$expected
  found:
$stats"
fi
# One pixel of the half-size window is two layout units, under 0.6 % of the track.
volume=$(echo "$got" | tail -n 1 | sed -n 's/.*"type":"float","value":\([-0-9.e]*\).*/\1/p')
awk -v v="$volume" -v want=$knob_volume 'BEGIN { exit !(v != "" && v - want < 0.02 && want - v < 0.02) }' ||
  fail "the music knob was dragged to $knob_volume, but the store holds BgmVolume $(echo "$got" | tail -n 1)"
echo "desktop: the card was played in the window, its battle is in the store, and so is the volume ($volume)"
