#!/bin/sh
# The recording's figures of docs/REPLAYS.md, measured: a headless session of 400 cards (about 4,000
# driver commands: battles, rewards, level-ups) played RUNS times with --record and RUNS times
# without, in turn on the same seed; its recording's size; the recording played back RUNS times; and
# what the frame times of a real clock cost, for a simulated 60 frames a second with +-0.5 ms of
# jitter, coded as appendFrameDelta() in src/app/replay/Replay.h says. Prints the best and the worst
# of each series.
#   sh tools/replay-figures.sh [PROGRAM] [RUNS]    (defaults build/release/deepdeck, 5)
set -eu
program=${1:-build/release/deepdeck}
runs=${2:-5}
[ -x "$program" ] || { echo "replay-figures: no program at $program (make play builds build/release)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
{ printf '%s\n' 'tap NewGameBtn' 'advance 0.4'
  i=0
  while [ $i -lt 400 ]; do
    printf '%s\n' 'tap BackCard' 'swipe MainOpenCard right' 'advance 3' 'swipe SecondCardPanel left' 'advance 0.4' \
      'swipe ThirdCardPanel right' 'swipe ThirdGreyCardPanel right' 'swipe LevelUpCardPanel left' 'advance 0.4' \
      'frames 6'
    i=$((i + 1))
  done; } >"$dir/play.txt"
commands=$(wc -l <"$dir/play.txt")
{ cat "$dir/play.txt"; printf '%s\n' "replay save $dir/session.ddr" dump; } >"$dir/record.txt"

# Seconds of one run of the program on a script, start-up included.
timed() {
  start=$(date +%s.%N)
  "$@" >"$dir/out" 2>/dev/null || true
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.3f\n", $2 - $1 }'
}
: >"$dir/with"; : >"$dir/without"; : >"$dir/back"
n=0
while [ $n -lt "$runs" ]; do
  timed "$program" --headless --record --seed 77 --script "$dir/record.txt" >>"$dir/with"
  cp "$dir/out" "$dir/recorded.out"
  timed "$program" --headless --seed 77 --script "$dir/play.txt" >>"$dir/without"
  n=$((n + 1))
done
[ -s "$dir/session.ddr" ] || { echo "replay-figures: the session wrote no replay" >&2; exit 1; }
# A drag step's cost: the same drag of 10 and of 210 steps, the difference over 200.
for steps in 10 210; do
  points=$(awk -v n="$steps" 'BEGIN { for (i = 0; i <= n; i++) printf " %d,%d", 360 + i % 40, 640 + i % 30 }')
  printf '%s\n' 'tap NewGameBtn' 'advance 0.4' 'tap BackCard' 'advance 0.6' "drag MainOpenCard$points" "replay save $dir/drag-$steps.ddr" |
    "$program" --headless --record --seed 77 >/dev/null 2>&1 || true
done
n=0
while [ $n -lt "$runs" ]; do
  timed "$program" --headless --replay "$dir/session.ddr" >>"$dir/back"
  n=$((n + 1))
done
python3 - "$dir" "$commands" "$runs" <<'PY'
import json, os, random, sys
d, commands, runs = sys.argv[1], int(sys.argv[2]), sys.argv[3]
def series(name):
    v = sorted(float(x) for x in open(os.path.join(d, name)))
    return v[0], v[-1]
seconds = json.loads(open(os.path.join(d, "recorded.out")).read().strip().splitlines()[-1])["time"]
frames = round(seconds * 60)
size = os.path.getsize(os.path.join(d, "session.ddr"))
w, wo, back = series("with"), series("without"), series("back")
print(f"session: {commands:,} driver commands, {frames:,} frames, {seconds / 60:.0f} minutes of game time")
step = (os.path.getsize(os.path.join(d, "drag-210.ddr")) - os.path.getsize(os.path.join(d, "drag-10.ddr"))) / 200
print(f"recording: {size:,} bytes ({size / 1024:.0f} KB), {size / commands:.0f} bytes a command; "
      f"a drag step {step:.0f} bytes")
print(f"playing, {runs} runs each: {w[0]:.2f} to {w[1]:.2f} s with --record, {wo[0]:.2f} to {wo[1]:.2f} s without")
print(f"playing it back, {runs} runs: {back[0]:.2f} to {back[1]:.2f} s, start-up included: "
      f"{frames / back[1]:,.0f} to {frames / back[0]:,.0f} frames a second")
# A frame's delta in a "T" run: its difference from the previous delta, zigzag-coded, in base 32,
# one character a digit.
random.seed(1)
chars, previous = 0, 0
for _ in range(100000):
    delta = 16667 + random.randint(-500, 500)
    diff = delta - previous
    z = diff * 2 if diff >= 0 else -diff * 2 - 1
    digits = 1
    while z >= 32:
        z >>= 5
        digits += 1
    chars += digits
    previous = delta
print(f"frame times on a real clock: {chars / 100000:.1f} characters a frame "
      "(60 frames a second with +-0.5 ms of jitter, simulated)")
PY
