#!/bin/sh
# The replay files at the reader's bounds, played by a build of the program: for each, the wall
# time, the peak resident memory and the exit status, beside a small replay's in the same run.
#   sh tools/replay-limits.sh [PROGRAM]    (default build/release/deepdeck)
set -eu
program=${1:-build/release/deepdeck}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fingerprint=$(printf 'deepdeck-replay 2 x\nS 1 0 en v60 0 0 -\nZ 2 0000000000000000\n' >"$dir/probe.ddr";
  "$program" --headless --replay "$dir/probe.ddr" 2>&1 | sed -n 's/.*this game.s \([0-9a-f]*\)).*/\1/p')
[ -n "$fingerprint" ] || { echo "replay-limits: no fingerprint from $program" >&2; exit 1; }
python3 - "$dir" "$fingerprint" <<'PY'
import sys
d, fp = sys.argv[1], sys.argv[2].encode()
def fnv(b):
    h = 1469598103934665603
    for c in b:
        h = ((h ^ c) * 1099511628211) & 0xffffffffffffffff
    return h
def seal(t):
    return t + b'Z %d %016x\n' % (t.count(b'\n'), fnv(t))
h = b'deepdeck-replay 2 ' + fp + b'\n'
s = b'S 1 0 en v60 0 0 -\n'
files = {
    'small: 60 idle frames': h + s + b'F 60\n',
    'most idle frames: F 1048575': h + s + b'F 1048575\n',
    'largest: 4 MB of frames (B, E)': h + s + b'B\nE\n' * 1048000,
    'a real clock: 2^20 frame times': h + b'S 1 0 en r 0 0 -\n' + b'T ' + b'0' * 4096 + b'\n' * 0 + b'\n' + (b'T ' + b'0' * 4096 + b'\n') * 254,
    '4 MB of pointer moves in one frame': h + s + b'B\n' + b'P m 100 200\n' * 340000 + b'E\n',
    '64 sessions': (h + s + b'F 1\n') * 64,
    '2^24 skipped draws': h + b'S 1 16777216 en v60 0 0 -\nF 1\n',
}
for i, (name, text) in enumerate(files.items()):
    open('%s/%d.ddr' % (d, i), 'wb').write(seal(text))
    open('%s/%d.name' % (d, i), 'w').write(name)
PY
printf '%-40s %8s %10s %7s %s\n' file bytes seconds 'peak MB' status
for f in "$dir"/*.ddr; do
  [ "$(basename "$f")" = probe.ddr ] && continue
  name=$(cat "${f%.ddr}.name")
  /usr/bin/time -f '%e %M' -o "$dir/time" "$program" --headless --replay "$f" >/dev/null 2>"$dir/err" && rc=0 || rc=$?
  read -r secs kb <"$dir/time" || true
  printf '%-40s %8s %10s %7s %s\n' "$name" "$(wc -c <"$f")" "$secs" "$((kb / 1024))" "$rc"
done
