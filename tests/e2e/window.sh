# Shared by the window tests: their setup and teardown, a virtual X server, the game in a window on
# it, and the window's pixels for a point of the 720 x 1280 layout. Source it, then call
# setup_window_test first.

# setup_window_test NAME: skips the test (exit 77) when Xvfb or xdotool is missing; makes the
# temporary folder $tmp (KEEP_TMP=1 keeps it and names it); sets xvfb_pid and game_pid, which the
# trap it sets ends however the test ends. A game still running then is asked to close and, if it
# has not within 3 s (stuck in a sanitizer's report, say), killed. fail MESSAGE ends the test with
# the message and the game's standard error.
setup_window_test() {
  test_name=$1
  for _tool in Xvfb xdotool; do
    if ! command -v "$_tool" >/dev/null 2>&1; then
      echo "$test_name: $_tool is not installed; skipped"
      exit 77
    fi
  done
  tmp=$(mktemp -d)
  xvfb_pid=""
  game_pid=""
  trap end_window_test EXIT
}

# shellcheck disable=SC2317  # run by the trap
end_window_test() {
  if [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; then
    _i=0
    while kill -0 "$game_pid" 2>/dev/null && [ $_i -lt 30 ]; do
      sleep 0.1
      _i=$((_i + 1))
    done
    kill -9 "$game_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -z "${KEEP_TMP:-}" ]; then rm -rf "$tmp"; else echo "$test_name: kept $tmp"; fi
}

fail() {
  echo "$test_name: $*" >&2
  if [ -s "$tmp/game.err" ]; then
    echo "--- the game's standard error:" >&2
    cat "$tmp/game.err" >&2
  fi
  exit 1
}

# A virtual X server on a display it finds free itself; sets DISPLAY and xvfb_pid. Its screen is
# kept in $tmp/Xvfb_screen0 (an X window dump), where a test reads what the window shows.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 800x1000x24 -fbdir "$tmp" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.err" &
  xvfb_pid=$!
  _i=0
  while [ ! -s "$tmp/display" ]; do
    _i=$((_i + 1))
    [ $_i -le 300 ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.err")"
    sleep 0.1
  done
  DISPLAY=:$(cat "$tmp/display")
  export DISPLAY
}

# The game in a window: start_game DEEPDECK STORE SEED; sets game_pid. No sound card is needed:
# SDL's dummy device plays the game's own sound into the void. Xvfb has no GPU, so SDL's software
# renderer draws, without first probing OpenGL: the probe loads a Mesa driver and unloads it again,
# and LeakSanitizer cannot tell what that driver left behind.
start_game() {
  SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
    "$1" --store "$2" --lang en --seed "$3" >"$tmp/game.out" 2>"$tmp/game.err" &
  game_pid=$!
}

# Waits for the game's first frame, polling every tenth of a second at most BOUND times; sets window
# (the id the game logs with that line; a search by title where it logs none) and the window's
# geometry (WIDTH, HEIGHT).
await_window() {
  window=""
  _i=0
  while [ -z "$window" ]; do
    _i=$((_i + 1))
    [ $_i -le "$1" ] || fail "no Deepdeck window appeared within $1 polls"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
    _id=$(sed -n 's/.*desktop: the first frame is on screen (window \([0-9]*\)).*/\1/p' "$tmp/game.err" | head -n 1)
    if [ -n "$_id" ] && [ "$_id" != 0 ]; then
      window=$_id
    elif [ -n "$_id" ]; then
      window=$(xdotool search --onlyvisible --name '^Deepdeck$' 2>/dev/null | head -n 1) || true
    fi
    [ -n "$window" ] || sleep 0.1
  done
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

# The window shows the layout scaled to fit and centred (y up in the layout, down in X):
# reference "x y" -> window pixels "x y".
to_pixels() {
  echo "$1" | awk -v w="$WIDTH" -v h="$HEIGHT" '{
    s = w / 720; if (h / 1280 < s) s = h / 1280
    printf "%d %d\n", (w - 720 * s) / 2 + $1 * s, (h - 1280 * s) / 2 + (1280 - $2) * s }'
}

# The answer on line N of $reference (a headless session's answers to `get`): its "screen" as a
# reference "x y".
screen_of() {
  echo "$reference" | sed -n "${1}p" | sed -n 's/.*"screen":\[\([-0-9.e]*\),\([-0-9.e]*\)\].*/\1 \2/p'
}

# along FRACTION: the reference "x y" that far along the music slider's track, from $slider (the
# slider's screen) and the track's width in the scene file.
along() {
  _track=$(sed -n 's/.*"name": "SetBoxBgmSlider".*"size": \[\([0-9.]*\),.*/\1/p' \
    "$(dirname "$0")/../../assets/scene.json")
  [ -n "$_track" ] || fail "no SetBoxBgmSlider size in the scene file"
  echo "$slider" | awk -v w="$_track" -v f="$1" '{ printf "%s %s\n", $1 + (f - 0.5) * w, $2 }'
}

# pixels "x y": the window's pixels for a reference point, in $px and $py.
pixels() {
  read -r px py <<POINT
$(to_pixels "$1")
POINT
}

# press WHAT XDOTOOL-ARGUMENTS...: runs the arguments, which press once, waits for the game to report
# the press (polling every tenth of a second at most $press_bound times, default 300) and sets
# $reached to the path of the control it reached ("nothing" for none).
press() {
  _what=$1
  shift
  _before=$(grep -c 'desktop: press at' "$tmp/game.err" || true)
  xdotool "$@"
  _n=0
  while [ "$(grep -c 'desktop: press at' "$tmp/game.err" || true)" -le "$_before" ]; do
    _n=$((_n + 1))
    [ $_n -le "${press_bound:-300}" ] || fail "the game did not report the press on $_what"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the press on $_what"
    sleep 0.1
  done
  reached=$(grep 'desktop: press at' "$tmp/game.err" | sed -n "$((_before + 1))p" | sed 's/.* on //')
}

# click_until "x y" PATH TRIES: clicks the reference point until the press reaches the control at
# PATH (it may not be shown yet), at most TRIES times more, a tenth of a second apart.
click_until() {
  _tries=0
  while :; do
    pixels "$1"
    press "$2" mousemove --window "$window" "$px" "$py" click 1
    [ "$reached" != "$2" ] || return 0
    _tries=$((_tries + 1))
    [ $_tries -le "$3" ] || fail "a click at $1 never reached $2 (last: $reached)"
    sleep 0.1
  done
}

# drag PATH "x y" "x y": presses at the first reference point, which must reach PATH, moves to the
# second in 12 steps without letting go, lets go.
drag() {
  pixels "$3"
  _to_x=$px
  _to_y=$py
  pixels "$2"
  press "$1" mousemove --window "$window" "$px" "$py" mousedown 1
  [ "$reached" = "$1" ] || fail "the drag of $1 started on $reached"
  _step=1
  while [ $_step -le 12 ]; do
    xdotool mousemove --window "$window" $((px + (_to_x - px) * _step / 12)) $((py + (_to_y - py) * _step / 12))
    _step=$((_step + 1))
  done
  xdotool mouseup 1
}

# await_exit BOUND WHAT: waits for the game to end, polling every tenth of a second at most BOUND
# times; sets $status to its exit status and clears game_pid.
await_exit() {
  _n=0
  while kill -0 "$game_pid" 2>/dev/null; do
    _n=$((_n + 1))
    [ $_n -le "$1" ] || fail "the game did not quit $2"
    sleep 0.1
  done
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
}
