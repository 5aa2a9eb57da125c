#!/bin/sh
# The browser test: installs the pinned puppeteer-core (npm ci, only when the lock file changed) and
# Debian's chromium when missing, then plays build/web in it. Screenshots go to docs/screenshots/.
# The replays part plays its files on the desktop build too (build/release or build/dev, when built).
# --install-only stops after the installs (the start-up benchmark uses the same puppeteer).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if ! command -v chromium >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends chromium
fi
lock=$(sha256sum "$here/package-lock.json" | cut -c1-16)
if [ "$(cat "$here/node_modules/.lock-hash" 2>/dev/null || true)" != "$lock" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --ignore-scripts --silent)
  echo "$lock" > "$here/node_modules/.lock-hash"
fi
[ "${1:-}" = "--install-only" ] && exit 0
# The desktop build, when there is one, plays the page's replays to check they end the same.
native=""
for b in release dev; do [ -x "$root/build/$b/deepdeck" ] && { native="$root/build/$b/deepdeck"; break; }; done
exec node "$here/browser.mjs" "$root/build/web" "$root/docs/screenshots" "$native"
