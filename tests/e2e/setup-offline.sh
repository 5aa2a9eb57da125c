#!/bin/sh
# setup-offline.sh SOURCE_DIR: tools/setup.sh on a first build whose npm registry cannot be reached
# ends with status 1 and says what failed (the icon set, the registry, npm's reason) and what is
# needed; a tarball given instead is checked against the pinned integrity all the same. Runs a copy
# of the script in a folder of its own, so the tree's build/vendor is never touched.
set -eu

source_dir=$1
. "$(dirname "$0")/scratch.sh"
start_scratch setup-offline
command -v npm >/dev/null 2>&1 || { echo "setup-offline: npm is not installed; skipped"; exit 77; }

mkdir "$tmp/tree" "$tmp/tree/tools"
cp "$source_dir/tools/setup.sh" "$tmp/tree/tools/"
status=0
npm_config_registry=http://127.0.0.1:9/ sh "$tmp/tree/tools/setup.sh" > "$tmp/out.txt" 2> "$tmp/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "status $status with the registry unreachable, not 1: $(cat "$tmp/err.txt")"
for says in "could not download the icon set @iconify-json/game-icons@" "registry http://127.0.0.1:9/" \
    "ECONNREFUSED" "npm config set proxy" "DEEPDECK_ICONS_TARBALL=FILE.tgz"; do
  grep -qF -- "$says" "$tmp/err.txt" || fail "the message does not say \"$says\":
$(cat "$tmp/err.txt")"
done
grep -q '    at ' "$tmp/err.txt" && fail "the message shows npm's stack: $(cat "$tmp/err.txt")"
[ -e "$tmp/tree/build/vendor/game-icons/.version" ] && fail "a failed download left an icon set behind"

# A tarball that is not the pinned one is refused, and nothing is unpacked.
echo "not the icon set" > "$tmp/other.txt"
tar -czf "$tmp/other.tgz" -C "$tmp" other.txt
status=0
DEEPDECK_ICONS_TARBALL="$tmp/other.tgz" npm_config_registry=http://127.0.0.1:9/ \
  sh "$tmp/tree/tools/setup.sh" > "$tmp/out.txt" 2> "$tmp/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "a tarball that is not the icon set was taken (status $status)"
grep -q "does not match the pinned integrity" "$tmp/err.txt" || fail "the refusal does not say why: $(cat "$tmp/err.txt")"
[ -e "$tmp/tree/build/vendor/game-icons/.version" ] && fail "a refused tarball was unpacked"
echo "setup-offline: an unreachable registry and a wrong tarball are both refused, saying what to do"
