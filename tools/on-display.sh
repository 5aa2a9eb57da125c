#!/bin/sh
# on-display.sh COMMAND [ARG...]: runs the command on the current X display, or, when there is none,
# on a virtual X server (Xvfb) of its own that ends with the command. The command's exit status is
# the script's.
set -eu

if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "on-display: no X display and no Xvfb (apt-get install xvfb); running without a display" >&2
  exec "$@"
fi

tmp=$(mktemp -d)
xvfb_pid=""
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x1400x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.err" &
xvfb_pid=$!
i=0
while [ ! -s "$tmp/display" ]; do
  i=$((i + 1))
  if [ $i -gt 100 ]; then
    echo "on-display: Xvfb did not start: $(cat "$tmp/xvfb.err")" >&2
    exit 1
  fi
  sleep 0.1
done
DISPLAY=:$(cat "$tmp/display")
export DISPLAY
status=0
"$@" || status=$?
exit $status
