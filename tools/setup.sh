#!/bin/sh
# setup.sh [GROUP|PACKAGE...]: installs what building and playing the game need, and the groups or
# extra Debian packages named, and nothing that is already there. Quick when everything is present:
# one dpkg query and one file check.
#   tests    the tests: GoogleTest, the window tests' Xvfb, xdotool and X11 headers, the package
#            test's dpkg-dev and lintian (make test, make test-release, make reliability)
#   package  dpkg-shlibdeps, which gives the package its library dependencies (make package)
#   clang    Debian's clang 14 and its runtimes (make tsan, make fuzz)
# and any other word as a Debian package (make bench names libbenchmark-dev).
set -eu
cd "$(dirname "$0")/.."

# fonts-nanum and fonttools: the build cuts the game's font from NanumGothic with pyftsubset.
# ca-certificates and openssl: npm's download of the art, and its integrity check.
PACKAGES="cmake make g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libsqlite3-dev nlohmann-json3-dev libcli11-dev
  fonts-nanum fontconfig fonttools python3
  ca-certificates openssl"
# clang: the sanitizer and libFuzzer runtimes are in libclang-rt-14-dev (only recommended by
# clang-14, so named here); libfuzzer-14-dev is the stand-alone libFuzzer library, which
# -fsanitize=fuzzer does not need.
for extra in "$@"; do
  case $extra in
    tests) PACKAGES="$PACKAGES googletest libgtest-dev libgmock-dev libx11-dev xdotool xvfb dpkg-dev lintian" ;;
    package) PACKAGES="$PACKAGES dpkg-dev" ;;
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
  if [ -n "${DEEPDECK_ICONS_TARBALL:-}" ]; then
    # Fetched elsewhere (npm pack on a machine that reaches the registry); checked all the same.
    cp "$DEEPDECK_ICONS_TARBALL" "$tmp/icons.tgz" 2>/dev/null || {
      echo "setup: cannot read DEEPDECK_ICONS_TARBALL=$DEEPDECK_ICONS_TARBALL, the icon set's tarball" >&2
      exit 1
    }
  # npm's report goes to a file, shown when it fails: its code and reason say what went wrong. Its
  # two retries wait 2 to 10 s instead of 10 to 60 s, so an offline machine hears why within seconds.
  elif ! (cd "$tmp" && npm pack --loglevel=error --fetch-retry-mintimeout=2000 --fetch-retry-maxtimeout=10000 \
      "@iconify-json/game-icons@$ICONS_VERSION" >/dev/null 2>npm.err); then
    registry=$(npm config get registry 2>/dev/null || echo "https://registry.npmjs.org/")
    # npm's code and reason, without its stack.
    said=$(grep -E 'npm (ERR!|error) (code |.*(reason|failed|Not Found|404))' "$tmp/npm.err" | head -n 3 |
      sed 's/^npm [a-zA-Z!]* //')
    [ -n "$said" ] || said=$(head -n 3 "$tmp/npm.err")
    {
      echo "setup: could not download the icon set @iconify-json/game-icons@$ICONS_VERSION from the npm"
      echo "  registry $registry; npm says:"
      echo "$said" | sed 's/^/    /'
      echo "  The first build needs that registry once; the icons are kept in $ICONS_DIR after it."
      echo "  Run it where $registry is reachable (behind a proxy: npm config set proxy URL),"
      echo "  or make the tarball on a machine that reaches it (npm pack @iconify-json/game-icons@$ICONS_VERSION)"
      echo "  and give it here: DEEPDECK_ICONS_TARBALL=FILE.tgz make play"
    } >&2
    exit 1
  fi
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
