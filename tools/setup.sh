#!/bin/sh
# setup.sh [PACKAGE...]: installs what the build, the tests and the game need, and the extra Debian
# packages named (make bench adds libbenchmark-dev), and nothing that is already there.
# Quick when everything is present: one dpkg query and one file check.
set -eu
cd "$(dirname "$0")/.."

# fonts-nanum and fonttools: the build cuts the game's font from NanumGothic with pyftsubset.
# dpkg-dev: dpkg-shlibdeps, which gives the package its library dependencies.
PACKAGES="cmake make g++ pkg-config dpkg-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libsqlite3-dev nlohmann-json3-dev libcli11-dev
  fonts-nanum fontconfig fonttools python3
  googletest libgtest-dev libgmock-dev
  libx11-dev xdotool xvfb
  ca-certificates openssl"
# Extra packages a target asks for: `make bench` names libbenchmark-dev; `clang` adds Debian's clang
# 14 and its runtimes for make tsan and make fuzz: the sanitizer and libFuzzer runtimes are in
# libclang-rt-14-dev (only recommended by clang-14, so named here); libfuzzer-14-dev is the
# stand-alone libFuzzer library, which -fsanitize=fuzzer does not need.
for extra in "$@"; do
  case $extra in
    clang) PACKAGES="$PACKAGES clang-14 libclang-rt-14-dev" ;;
    *) PACKAGES="$PACKAGES $extra" ;;
  esac
done

missing=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' $PACKAGES 2>/dev/null \
  | awk '$2 == "ii" { print $1 }' | sort > /tmp/deepdeck-installed.$$; \
  for p in $PACKAGES; do grep -qx "$p" /tmp/deepdeck-installed.$$ || echo "$p"; done; \
  rm -f /tmp/deepdeck-installed.$$)

# npm may come with a nodejs package from outside Debian; only ask Debian for it when absent.
command -v npm >/dev/null 2>&1 || missing="$missing npm"

if [ -n "$missing" ]; then
  echo "setup: installing $(echo $missing | tr '\n' ' ')"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

# The art: a pinned release of the game-icons set, unpacked into the build tree (never committed).
ICONS_VERSION="1.2.4"
ICONS_INTEGRITY="sha512-/HDDZxowXgDJcOEwPspUCq5RuDdl25OyZKdtxqqiPJQNTrWIym7r4StLzIVs77DyNzOWWhH5wDqwYR3WHeDfkg=="
ICONS_DIR="build/vendor/game-icons"
if [ "$(cat "$ICONS_DIR/.version" 2>/dev/null || true)" != "$ICONS_VERSION" ]; then
  echo "setup: fetching @iconify-json/game-icons@$ICONS_VERSION"
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && npm pack --silent "@iconify-json/game-icons@$ICONS_VERSION" >/dev/null)
  tarball=$(ls "$tmp"/*.tgz)
  actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
  if [ "$actual" != "$ICONS_INTEGRITY" ]; then
    echo "setup: $tarball does not match the pinned integrity $ICONS_INTEGRITY" >&2
    exit 1
  fi
  rm -rf "$ICONS_DIR"
  mkdir -p "$ICONS_DIR"
  tar -xzf "$tarball" -C "$ICONS_DIR" --strip-components=1
  echo "$ICONS_VERSION" > "$ICONS_DIR/.version"
fi
