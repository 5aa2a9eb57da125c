#!/bin/sh
# With no display, the windowed game refuses to start instead of playing unseen in SDL's offscreen or
# dummy driver (and a `make play` over SSH waiting forever on a window nobody sees). A driver that
# shows nothing is still used when asked for by name (SDL_VIDEODRIVER), as the window wake test does.
#
# usage: no-display.sh DEEPDECK
set -eu
deepdeck=$1
. "$(dirname "$0")/scratch.sh"
start_scratch no-display

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  timeout 60 "$deepdeck" --store "$tmp/store.sqlite" --lang en >"$tmp/out" 2>"$tmp/err" || status=$?
[ $status -ne 124 ] || fail "the game ran on for 60 s with no display"
[ $status -eq 1 ] || fail "the game exited with status $status with no display: $(cat "$tmp/err")"
grep -q 'error: cannot start the video system' "$tmp/err" || fail "no message says why: $(cat "$tmp/err")"
! grep -q 'the first frame is on screen' "$tmp/err" || fail "the game claimed a frame on screen with no display"
echo "no-display: $(grep 'cannot start the video system' "$tmp/err")"
