#!/bin/sh
# The desktop game in a real window under a virtual X server: what the last frame the window showed
# wrote is in the store file while the game idles, with no next frame to carry it, and survives a
# SIGKILL.
#
# The music knob of the settings box is dragged to one place after another (each move a frame that
# writes BgmVolume); after each drag the file must come to read where the knob was let go while the
# game sits idle in its event wait. After the last drag the game is left alone until its log is
# emptied (the checkpointer asleep), killed with SIGKILL, and a headless game opened on the same
# file must read that volume. Every wait polls a signal with a generous bound: the game's report of
# each press on its standard error, the file read beside the running game by read_store.
#
# usage: idle-kill.sh DEEPDECK READ_STORE
# Exits 77 (skipped) when Xvfb or xdotool is missing. KEEP_TMP=1 keeps the temporary folder.
set -eu
. "$(dirname "$0")/window.sh"

deepdeck=$1
read_store=$2
# Where the knob is let go, in turn, as a fraction of the track.
stops="0.3 0.8 0.1 0.6 0.9 0.4 0.7 0.2 0.5 0.35"
# Bounds, in polls of a twentieth of a second (a press's, of a tenth): generous, for a sanitizer build
# on a busy machine.
bound=600
press_bound=300

setup_window_test idle-kill
store=$tmp/store.sqlite

# Where the nodes are, from the headless driver on the same scene.
reference=$(printf '%s\n' 'get NewGameBtn' 'tap NewGameBtn' 'advance 0.5' 'get SettingBtn' 'get SetBoxBgmSlider' \
  | "$deepdeck" --headless --lang en --seed 1 2>/dev/null) || fail "the headless reference session failed"
new_game=$(screen_of 1)
settings=$(screen_of 4)
slider=$(screen_of 5)
[ -n "$new_game" ] && [ -n "$settings" ] && [ -n "$slider" ] ||
  fail "no node positions in the reference session: $reference"

start_xvfb
start_game "$deepdeck" "$store" 1
await_window $bound

stored() {  # a key's value in the file now, as another process reads it; "missing" if none
  "$read_store" "$store" "$1" 2>>"$tmp/read.err" || echo missing
}
near() {  # value wanted -> exit status: within 0.02
  awk -v v="$1" -v w="$2" 'BEGIN { exit !(v != "missing" && v - w < 0.02 && w - v < 0.02) }'
}

click_until "$new_game" IntroPagePanel/NewGameBtn $press_bound
click_until "$settings" MenuBar/SettingBtn $press_bound
# The music starts at full volume: the knob is at the top end of its track.
at=0.98
for stop in $stops; do
  drag SetBox/SetBoxBgmSlider "$(along "$at")" "$(along "$stop")"
  polls=0
  until near "$(stored BgmVolume)" "$stop"; do
    polls=$((polls + 1))
    [ $polls -le $bound ] ||
      fail "the knob was let go at $stop, but while the game idles the file reads BgmVolume $(stored BgmVolume)"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended after the drag to $stop"
    sleep 0.05
  done
  at=$stop
done

# Idle: the checkpointer has copied everything and emptied the log.
polls=0
while [ -s "$store-wal" ]; do
  polls=$((polls + 1))
  [ $polls -le $bound ] || fail "the log was never emptied while the game idled"
  sleep 0.05
done
kill -9 "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ $status -eq 137 ] || fail "the game ended with status $status, not by the kill"

got=$(printf '%s\n' 'store get BgmVolume' | "$deepdeck" --headless --store "$store" 2>>"$tmp/game.err") ||
  fail "cannot open the store after the kill"
volume=$(echo "$got" | sed -n 's/.*"type":"float","value":\([-0-9.e]*\).*/\1/p')
near "${volume:-missing}" "$at" || fail "the knob was left at $at, but after the kill the store holds $got"
echo "idle-kill: the knob let go at each of $(echo "$stops" | wc -w) places reached the file while the window idled; the last ($volume) survived a SIGKILL"
