#!/bin/sh
# Lays out the static site from the web build: the page, the program, its data, the web manifest,
# the service worker (named after a hash of the files it serves) and the home-screen icons.
#   tools/web/site.sh BUILD_DIR SITE_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$1
site=$2
mkdir -p "$site"
for f in deepdeck-web.js deepdeck-web.wasm; do
  cp "$build/$f" "$site/$f"
done
cp "$here/site/index.html" "$here/site/manifest.webmanifest" "$site/"
# The asset folder in one data file, and the loader told its table and the byte counts of the bar.
/usr/bin/python3 "$here/pack.py" "$build/assets" "$site/deepdeck-web.wasm" "$site/deepdeck-web.data" \
  "$here/site/boot.js" "$site/boot.js"

# The icon: the game's card-back emblem on the game's background, rasterised by chromium at each
# size (a new one only when the icon set or this script changes).
icons="$root/build/vendor/game-icons/icons.json"
stamp=$(cat "$icons" "$0" | sha256sum | cut -c1-12)
if [ "$(cat "$site/.icons" 2>/dev/null || true)" != "$stamp" ]; then
  browser=$(command -v chromium || command -v chromium-browser || true)
  [ -n "$browser" ] || { echo "site: chromium draws the home-screen icons; install it (apt-get install chromium)" >&2; exit 1; }
  body=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["icons"]["dungeon-gate"]["body"])' "$icons")
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  for size in 192 512; do
    cat > "$tmp/icon.html" <<HTML
<html><body style="margin:0;background:#121018">
<svg xmlns="http://www.w3.org/2000/svg" width="$size" height="$size" viewBox="-96 -96 704 704" style="display:block;color:#d6aa5c">
<rect x="-96" y="-96" width="704" height="704" fill="#121018"/>$body</svg></body></html>
HTML
    sandbox=""
    [ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"
    # shellcheck disable=SC2086
    "$browser" --headless --disable-gpu $sandbox --no-first-run --disable-background-networking \
      --disable-component-update --disable-sync --user-data-dir="$tmp/profile" --hide-scrollbars \
      --window-size=$size,$size --screenshot="$site/icon-$size.png" "file://$tmp/icon.html" >/dev/null 2>&1
    [ -s "$site/icon-$size.png" ] || { echo "site: chromium drew no icon-$size.png" >&2; exit 1; }
  done
  echo "$stamp" > "$site/.icons"
fi

version=$(cat "$site/index.html" "$site/boot.js" "$site/manifest.webmanifest" "$site"/deepdeck-web.* | sha256sum | cut -c1-16)
sed "s/@VERSION@/$version/" "$here/site/sw.js" > "$site/sw.js"
echo "site: $site (version $version)"
