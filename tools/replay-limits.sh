#!/bin/sh
# The replay files at the reader's bounds, played by a build of the program: for each, the wall
# time, the peak resident memory and the exit status, beside a small replay's in the same run.
#   sh tools/replay-limits.sh [PROGRAM]    (default build/release/deepdeck)
set -eu
program=${1:-build/release/deepdeck}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The build's rules fingerprint, from its refusal of a replay of another.
python3 -c 'import sys
t = b"deepdeck-replay 2 x\nS 1 0 en v60 0 0 -\n"
h = 1469598103934665603
for c in t:
    h = ((h ^ c) * 1099511628211) & 0xffffffffffffffff
sys.stdout.buffer.write(t + b"Z 2 %016x\n" % h)' >"$dir/probe.ddr"
fingerprint=$("$program" --headless --replay "$dir/probe.ddr" 2>&1 | sed -n 's/.*this game.s \([0-9a-f]*\)).*/\1/p')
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
k = b''.join(b'K key%d i %d\n' % (i, i) for i in range(4096))
files = {
    'small: 60 idle frames': h + s + b'F 60\n',
    'most idle frames: F 524287': h + s + b'F 524287\n',
    'largest: 4 MB, 2^18 frames each with a move': h + s + b'B\nP m 100 200\nE\n' * 262000,
    'a real clock: 2^19 frame times': h + b'S 1 0 en r 0 0 -\n' + (b'T ' + b'0' * 4096 + b'\n') * 127,
    '4 MB of pointer moves in one frame': h + s + b'B\n' + b'P m 100 200\n' * 340000 + b'E\n',
    'a session on 4,096 store entries': h + b'S 1 0 en v60 0 0 -\n' + k + b'F 60\n',
    '2^24 skipped draws': h + b'S 1 16777216 en v60 0 0 -\nF 1\n',
}
for i, (name, text) in enumerate(files.items()):
    open('%s/%d.ddr' % (d, i), 'wb').write(seal(text))
    open('%s/%d.name' % (d, i), 'w').write(name)
PY
# 64 sessions, as the program records them: a new game, then 63 restarts.
{ echo 'tap NewGameBtn'; echo 'advance 1'; i=0
  while [ $i -lt 63 ]; do echo restart; echo 'advance 0.5'; i=$((i + 1)); done
  echo "replay save $dir/sessions.ddr"; } | "$program" --headless --record --seed 5 >/dev/null 2>&1
echo '64 sessions, recorded by the program' >"$dir/sessions.name"
printf '%-44s %8s %8s %8s %s\n' file bytes seconds 'peak MB' status
for f in "$dir"/*.ddr; do
  [ "$(basename "$f")" = probe.ddr ] && continue
  name=$(cat "${f%.ddr}.name")
  /usr/bin/time -f '%e %M' -o "$dir/time" "$program" --headless --replay "$f" >/dev/null 2>"$dir/err" && rc=0 || rc=$?
  read -r secs kb <<EOF2
$(tail -1 "$dir/time")
EOF2
  printf '%-44s %8s %8s %8s %s\n' "$name" "$(wc -c <"$f")" "$secs" "$((kb / 1024))" "$rc"
done
