#!/bin/sh
# relocate.sh DEEPDECK ASSETS SOURCE_DIR BINARY_DIR: the built program runs wherever its folder goes.
#
# The program and its asset folder are copied out of the build tree; that copy is copied again to a
# new place and deleted, and the moved copy plays a session. The program holds no path of the source
# or build tree (strings), so it cannot be reading the originals; the one exception is the names of
# source files, which the dev build's sanitizers quote in their reports (GCC 12 does not shorten
# them), as src/ or as the module's include root in the build tree names them (cmake/ModuleTargets.cmake).
# Then the asset folder is taken away:
# the program must refuse to start with a message naming the folders it searched and the remedy,
# and start again when --assets or DEEPDECK_ASSETS names the folder's new place.
set -eu

deepdeck=$1
assets=$2
source_dir=$3
binary_dir=$4
here=$(cd "$(dirname "$0")" && pwd)

. "$(dirname "$0")/scratch.sh"
start_scratch relocate

mkdir "$tmp/built"
cp "$deepdeck" "$tmp/built/deepdeck"
cp -R "$assets" "$tmp/built/assets"
cp -R "$tmp/built" "$tmp/moved"
rm -rf "$tmp/built"
program=$tmp/moved/deepdeck

# Only the path itself: strings may join it to the byte before it.
strings "$program" | grep -o -e "$source_dir[^[:space:]]*" -e "$binary_dir[^[:space:]]*" |
  grep -v -x -e "$source_dir/src/[A-Za-z0-9_/]*\.cpp" -e "$source_dir/src/[A-Za-z0-9_/]*\.h" \
    -e "$binary_dir/modules/[A-Za-z0-9_]*/[A-Za-z0-9_/]*\.cpp" -e "$binary_dir/modules/[A-Za-z0-9_]*/[A-Za-z0-9_/]*\.h" \
    > "$tmp/paths.txt" || true
if [ -s "$tmp/paths.txt" ]; then
  fail "the program holds paths of the tree it was built in: $(head -n 5 "$tmp/paths.txt")"
fi

mkdir "$tmp/play"
sh "$here/play-session.sh" "$program" "$tmp/play" || fail "the moved program did not play"

mv "$tmp/moved/assets" "$tmp/elsewhere"
status=0
(cd / && "$program" --headless --script /dev/null) > /dev/null 2> "$tmp/refusal.txt" || status=$?
[ "$status" -eq 1 ] || fail "without its asset folder the program ended with status $status, not 1"
for words in "$tmp/moved/assets (no such folder)" "$tmp/share/deepdeck (no such folder)" "--assets DIR" \
    "DEEPDECK_ASSETS"; do
  grep -q -F -e "$words" "$tmp/refusal.txt" || fail "the refusal does not say \"$words\": $(cat "$tmp/refusal.txt")"
done

mkdir "$tmp/flag" "$tmp/variable"
sh "$here/play-session.sh" "$program" "$tmp/flag" --assets "$tmp/elsewhere" || fail "--assets DIR was not used"
DEEPDECK_ASSETS=$tmp/elsewhere sh "$here/play-session.sh" "$program" "$tmp/variable" ||
  fail "DEEPDECK_ASSETS was not used"
echo "relocate: the moved program played, and refused to start without its files"
