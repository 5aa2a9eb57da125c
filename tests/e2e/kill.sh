#!/bin/sh
# The desktop game in a real window under a virtual X server, killed with SIGKILL in the middle of a
# run: what its frames did before the kill must be in the store when the game starts again. Nothing
# is closed cleanly, so nothing but the frame loop's own commits can have saved it.
#
# New Game is clicked until the store file shows the run's keys gone, then the face-down card until
# the file shows the gold of the gold card it deals. The file is read by read_store, a second reader
# beside the running game: a value there has been committed by a frame. Then SIGKILL, and a headless
# game opened on the same file must read the same.
#
# usage: kill.sh DEEPDECK READ_STORE
# Exits 77 (skipped) when Xvfb or xdotool is missing. KEEP_TMP=1 keeps the temporary folder.
set -eu
. "$(dirname "$0")/window.sh"

deepdeck=$1
read_store=$2
seed=3
# Generous bounds for a sanitizer build on a busy machine; polls are every 0.05 s.
step_bound=600  # polls of one gesture until its change is in the file (30 s)
retry_every=20  # polls before a click that changed nothing is tried again (1 s)

setup_window_test kill

# A run under way in the store, so that New Game has something to delete: killCount 7.
store=$tmp/store.sqlite
printf '%s\n' 'store set killCount int 7' 'quit' | "$deepdeck" --headless --store "$store" >/dev/null 2>"$tmp/game.err" ||
  fail "cannot prepare the store"
mkdir "$tmp/reference"
cp "$store" "$tmp/reference/store.sqlite"

# What the same clicks do in the headless driver on the same seed and store: where the nodes are,
# which card is dealt and what its gold reads in the store.
reference=$(printf '%s\n' \
  'get NewGameBtn' 'tap NewGameBtn' 'advance 0.5' 'get BackCard' 'tap BackCard' 'get CardTitle' 'advance 0.1' \
  'store get gold' \
  | "$deepdeck" --headless --store "$tmp/reference/store.sqlite" --lang en --seed $seed 2>/dev/null) ||
  fail "the headless reference session failed"
screen_of() {  # the n-th answer's "screen": [x, y]
  echo "$reference" | sed -n "${1}p" | sed -n 's/.*"screen":\[\([-0-9.e]*\),\([-0-9.e]*\)\].*/\1 \2/p'
}
new_game=$(screen_of 1)
card=$(screen_of 4)
gold_answer=$(echo "$reference" | sed -n 8p)
gold=$(echo "$gold_answer" | sed -n 's/.*"value":\([-0-9]*\).*/\1/p')
if [ -z "$new_game" ] || [ -z "$card" ] || [ -z "$gold" ]; then
  fail "unexpected answers in the reference session: $reference"
fi
case $(echo "$reference" | sed -n 6p) in
  *'"text":"Gold"'*) ;;
  *) fail "seed $seed no longer deals a gold card first; pick a seed that does" ;;
esac

start_xvfb
# No sound card, no GPU: SDL's dummy audio and software renderer (see window.sh).
start_game "$deepdeck" "$store" $seed
await_window $step_bound

click() {  # reference "x y"
  to_pixels "$1" | {
    read -r px py
    xdotool mousemove --window "$window" "$px" "$py" click 1
  }
}

# The stored value of a key as another process reads the file now: the value, "missing", or
# "unreadable" while the file cannot be read.
stored() {
  if value=$("$read_store" "$store" "$1" 2>>"$tmp/read.err"); then
    echo "$value"
  elif [ $? -eq 1 ]; then
    echo missing
  else
    echo unreadable
  fi
}

# Clicks at a point until the key reads the wanted value in the file. The click is repeated only
# after a while without the change: the first one may come before the window takes input, and one
# that lands after the change does nothing (the card it opened covers the face-down one).
click_until() {  # point, key, wanted value, what the click is
  polls=0
  while :; do
    if [ $((polls % retry_every)) -eq 0 ]; then
      kill -0 "$game_pid" 2>/dev/null || fail "the game ended before $4"
      click "$1"
    fi
    [ "$(stored "$2")" = "$3" ] && return 0
    polls=$((polls + 1))
    [ $polls -le $step_bound ] ||
      fail "$4 never reached the store file: $2 reads $(stored "$2"), not $3 (a frame's writes are committed at its end)"
    sleep 0.05
  done
}

[ "$(stored killCount)" = 7 ] || fail "the prepared store does not read killCount 7: $(stored killCount)"
click_until "$new_game" killCount missing "New Game"
click_until "$card" gold "$gold" "the gold card"

kill -9 "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ $status -eq 137 ] || fail "the game ended with status $status, not by the kill"

got=$(printf '%s\n' 'store get gold' 'store get killCount' \
  | "$deepdeck" --headless --store "$store" 2>>"$tmp/game.err") || fail "cannot open the store after the kill"
expected=$(printf '%s\n%s' "$gold_answer" null)
if [ "$got" != "$expected" ]; then
  fail "the store after the kill is not what the window's frames had saved
  gold, killCount expected:
$expected
  found:
$got"
fi
echo "kill: the window's frames before the kill are in the store"
