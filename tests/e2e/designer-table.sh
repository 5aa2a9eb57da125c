#!/bin/sh
# designer-table.sh DEEPDECK DEEPDECK_SIM: deepdeck --headless --table plays a designer's table: a new
# game's header shows its starting hit points, the title page and the records name the table, and a
# replay of it carries the table and plays again to the same end; a table the game cannot show (a
# skill added) or cannot play ends with status 2 naming the field.
set -eu

game=$1
sim=$2
. "$(dirname "$0")/scratch.sh"
start_scratch designer-table

"$sim" --set hero.playerMaxHp=9 --dump-table > "$tmp/hp9.json"
hash=$("$sim" --table "$tmp/hp9.json" --runs 1 | sed -n 's/.*table \([0-9a-f]*\),.*/\1/p' | cut -c1-8)
[ -n "$hash" ] || fail "deepdeck-sim names no table hash"
printf 'dump\ntap NewGameBtn\ndump\n' > "$tmp/script.txt"
for table in "" "$tmp/hp9.json"; do
  "$game" --headless ${table:+--table "$table"} --script "$tmp/script.txt" > "$tmp/out.txt" 2> "$tmp/err.txt" ||
    fail "the game failed: $(cat "$tmp/err.txt")"
  python3 - "$tmp/out.txt" "${table:+9}" "$hash" <<'PY' || fail "on ${table:-the game's table}: see above"
import json
import sys

dumps = [json.loads(line) for line in open(sys.argv[1]) if line.startswith("{")]
title, game = dumps[0]["nodes"], dumps[1]["nodes"]
hp = len([k for k in game if k.startswith("HeaderPanel/HpBarGrid/")])
want = int(sys.argv[2] or 6)
note = title["IntroPagePanel/TableNote"]["text"]
records = game["RecordGridBox/BoxTitle"]["text"]
faults = []
if hp != want:
    faults.append(f"the header shows {hp} hit points, not {want}")
if sys.argv[2]:
    if sys.argv[3] not in note or sys.argv[3] not in records:
        faults.append(f"the title page says {note!r} and the records {records!r}, not naming table {sys.argv[3]}")
elif note or records != "Records":
    faults.append(f"the game's own table is named: {note!r}, {records!r}")
if faults:
    sys.exit("; ".join(faults))
PY
done
grep -q "runtime: playing the table $tmp/hp9.json" "$tmp/err.txt" || fail "the log does not name the table"

# A recorded run on the table, played again from its replay alone: the same hit points and kills.
{
  echo "tap NewGameBtn"
  for i in $(seq 1 30); do
    printf 'advance 0.4\ntap BackCard\nadvance 0.4\nswipe MainOpenCard right\nadvance 1\n'
  done
  echo "replay save $tmp/run.ddr"
  echo "dump"
} > "$tmp/long.txt"
"$game" --headless --record --seed 5 --table "$tmp/hp9.json" --script "$tmp/long.txt" 2> "$tmp/err.txt" |
  grep '^{' | tail -n 1 > "$tmp/played.json" || fail "the recorded run failed: $(cat "$tmp/err.txt")"
head -n 1 "$tmp/run.ddr" | grep -q '"playerMaxHp":9' || fail "the replay does not carry the table"
"$game" --headless --replay "$tmp/run.ddr" > "$tmp/replayed.json" 2> "$tmp/err.txt" ||
  fail "the replay did not play: $(cat "$tmp/err.txt")"
python3 - "$tmp/played.json" "$tmp/replayed.json" <<'PY' || fail "the replay ended elsewhere"
import json
import sys

played, replayed = (json.load(open(p)) for p in sys.argv[1:3])
for key in ("playerHp", "killCount", "playerArmor", "gold"):
    if played["store"].get(key) != replayed["store"].get(key):
        sys.exit(f"{key}: played {played['store'].get(key)}, replayed {replayed['store'].get(key)}")
if "HeaderPanel/HpBarGrid/8" not in replayed["nodes"] and played["store"].get("playerHp", {}).get("value", 0) >= 9:
    sys.exit("the replay's hero has fewer hit points")
PY

python3 -c "
import json, sys
t = json.load(open(sys.argv[1]))
t['skills'].append(dict(t['skills'][0], skillId=30))
json.dump(t, open(sys.argv[2], 'w'))" "$tmp/hp9.json" "$tmp/more.json"
status=0
"$game" --headless --table "$tmp/more.json" --script "$tmp/script.txt" > /dev/null 2> "$tmp/err.txt" || status=$?
[ "$status" -eq 2 ] || fail "a table with a skill the game lacks ended with $status, not 2"
grep -q "skills: the game's list has 15 entries" "$tmp/err.txt" || fail "the refusal says: $(cat "$tmp/err.txt")"
printf '{"hero": {"playerMaxHp": -5}}' > "$tmp/bad.json"
status=0
"$game" --headless --table "$tmp/bad.json" --script "$tmp/script.txt" > /dev/null 2> "$tmp/err.txt" || status=$?
[ "$status" -eq 2 ] || fail "a playerMaxHp of -5 ended with $status, not 2"
grep -q "hero.playerMaxHp: -5 is outside 1..999" "$tmp/err.txt" || fail "the refusal says: $(cat "$tmp/err.txt")"
