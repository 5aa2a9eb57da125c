#!/bin/sh
# Watch in a real window under a virtual X server, played with the mouse through xdotool: a store
# where a defeat filed a kill record with its replay (made by the headless driver with --record),
# Continue, the records box, the record's Watch button; the replay plays to its defeat and the game
# comes back; the window closes. The records and the run in the store are as they were.
#
# Nothing sleeps for a fixed time: each step waits, polling with a generous bound, on a line the game
# writes to its standard error (its first frame, each press and the control it reached, the start
# of the replay, its check and its end).
#
# usage: watch.sh DEEPDECK CLOSE_WINDOW
# Exits 77 (skipped) when Xvfb or xdotool is missing, or CLOSE_WINDOW is empty (no X11 headers).
# KEEP_TMP=1 keeps the temporary folder and names it.
set -eu
. "$(dirname "$0")/window.sh"

deepdeck=$1
close_window=${2:-}
script="$(dirname "$0")/../scenarios/defeat-and-records.script"
bound=600

if [ -z "$close_window" ]; then
  echo "watch: close_window was not built (no X11 headers: install libx11-dev); skipped"
  exit 77
fi
setup_window_test watch

# The defeat, recorded; then where the buttons are, and what the store holds.
{ grep -v -e '^=>' -e '^exit ' -e '^dump$' "$script"; printf '%s\n' 'restart' 'get LoadBtn' 'tap LoadBtn' \
  'get MenuBar/RecordBtn' 'tap MenuBar/RecordBtn' 'get RecordGrid/1/WatchBtn' 'store get recordData'; } |
  "$deepdeck" --headless --record --lang en --store "$tmp/store.sqlite" >"$tmp/reference" 2>/dev/null ||
  fail "the headless session failed: $(cat "$tmp/reference")"
screen_of() {  # the answer to the n-th "get" from the end of the session: its "screen" "x y"
  tail -n 6 "$tmp/reference" | sed -n "${1}p" | sed -n 's/.*"screen":\[\([-0-9.e]*\),\([-0-9.e]*\)\].*/\1 \2/p'
}
load=$(screen_of 1)
records=$(screen_of 3)
watch=$(screen_of 5)
stored=$(tail -n 1 "$tmp/reference")
[ -n "$load" ] && [ -n "$records" ] && [ -n "$watch" ] || fail "no button positions: $(cat "$tmp/reference")"

start_xvfb
start_game "$deepdeck" "$tmp/store.sqlite" 5
await_window $bound
wait_for() {  # pattern, what
  n=0
  until grep -q "$1" "$tmp/game.err"; do
    n=$((n + 1))
    [ $n -le $bound ] || fail "no sign of $2"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before $2"
    sleep 0.1
  done
}
wait_for 'desktop: the first frame is on screen' "the first frame"
click() {  # reference "x y", the end of the path the press must reach
  tries=0
  while :; do
    before=$(grep -c 'desktop: press at' "$tmp/game.err" || true)
    read -r px py <<POINT
$(to_pixels "$1")
POINT
    xdotool mousemove --window "$window" "$px" "$py" click 1
    n=0
    while [ "$(grep -c 'desktop: press at' "$tmp/game.err" || true)" -le "$before" ]; do
      n=$((n + 1))
      [ $n -le $bound ] || fail "the game did not report the press on $2"
      sleep 0.1
    done
    reached=$(grep 'desktop: press at' "$tmp/game.err" | sed -n "$((before + 1))p" | sed 's/.* on //')
    case $reached in *"$2") return 0 ;; esac
    tries=$((tries + 1))
    [ $tries -le 50 ] || fail "a click at $1 never reached $2 (last: $reached)"
    sleep 0.1
  done
}
click "$load" LoadBtn
click "$records" RecordBtn
click "$watch" WatchBtn
wait_for 'replay: watching the run of the record with' "the replay starting"
wait_for 'replay: checked; the run plays\|replay: not played' "the replay's check"
grep -q 'replay: not played' "$tmp/game.err" && fail "the replay could not be played"
wait_for 'replay: back to the game' "the replay ending by itself"

"$close_window" "$window" || fail "could not ask the window to close"
await_exit $bound "after its window closed"
[ $status -eq 0 ] || fail "the game exited with status $status"
after=$(echo 'store get recordData' | "$deepdeck" --headless --store "$tmp/store.sqlite" 2>/dev/null)
[ "$after" = "$stored" ] || fail "the records changed: $stored became $after"

# The record's replay as a file, in a window of its own: at the end it stays, saying so, with Close
# and Watch again; Enter watches it again, a click on Close ends the program with status 0 and the
# run's end on standard output.
printf 'replay record 0 %s\n' "$tmp/run.ddr" | "$deepdeck" --headless --store "$tmp/store.sqlite" >/dev/null 2>&1 ||
  fail "could not write the record's replay to a file"
SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  "$deepdeck" --replay "$tmp/run.ddr" --lang en >"$tmp/game.out" 2>"$tmp/game.err" &
game_pid=$!
await_window $bound
wait_for 'replay: the replay has ended (Close, or Watch again)' "the end of the replay"
xdotool key --window "$window" Return
wait_for 'replay: watching again' "the replay starting again"
[ "$(grep -c 'replay: the replay has ended (Close' "$tmp/game.err")" -eq 1 ] || fail "it ended twice before Watch again"
n=0
until [ "$(grep -c 'replay: the replay has ended (Close' "$tmp/game.err")" -eq 2 ]; do
  n=$((n + 1))
  [ $n -le $bound ] || fail "no second end of the replay"
  sleep 0.1
done
read -r px py <<POINT
$(to_pixels "610 65")
POINT
xdotool mousemove --window "$window" "$px" "$py" click 1
await_exit $bound "when Close was clicked at the replay's end"
[ $status -eq 0 ] || fail "deepdeck --replay exited with status $status"
grep -q '^replay: the replay has ended: the run ended in a defeat with [0-9]* kills at hero level [0-9]*' "$tmp/game.out" ||
  fail "standard output does not say how the replay ended: $(cat "$tmp/game.out")"
echo "watch: the record's replay played in the window and the game came back; as a file it ended on its end, played again and closed"
