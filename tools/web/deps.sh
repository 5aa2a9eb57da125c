#!/bin/sh
# Installs Debian's emscripten and builds the static WebAssembly libraries the web build links:
# SDL2, freetype, SDL2_ttf, SDL2_image (stb backend, SVG) and SQLite, from
# Debian's own source packages (emscripten's ports download at build time, which fails here).
#
# Every library lands in its own prefix under the cache, named after its version and a hash of its
# build recipe (its build_<name> function below), so a second run only checks that the prefixes are
# there, and changing one recipe rebuilds that library alone. Prints the merged sysroot (include/,
# lib/) on its last line.
#
#   tools/web/deps.sh            build what is missing (SDL2's configure alone takes ~4 minutes)
#   DEEPDECK_WEB_CACHE=DIR       cache elsewhere (default: ${XDG_CACHE_HOME:-$HOME/.cache}/deepdeck/web)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
JOBS=${JOBS:-$(nproc)}
CACHE=${DEEPDECK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/deepdeck/web}
SCRIPT="$here/$(basename "$0")"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# Debian's emscripten, and the host tools the builds need (tclsh makes the SQLite amalgamation).
need=""
for p in emscripten binaryen lld-14 tcl xz-utils; do
  dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii' || need="$need $p"
done
if [ -n "$need" ]; then
  echo "web deps: installing$need" >&2
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $need >&2
fi

# emcc's own JavaScript tools import Debian's node modules (acorn); a node from elsewhere needs
# to be told where they are.
export NODE_PATH=/usr/share/nodejs
# Debian ships emscripten with a frozen, prebuilt cache of its system libraries: keep its default.

# name:source-package:version — the versions bookworm ships.
LIBS="sdl2:libsdl2:2.26.5 freetype:freetype:2.12.1 sdl2_ttf:libsdl2-ttf:2.20.1
  sdl2_image:libsdl2-image:2.6.3 sqlite:sqlite3:3.40.1"

mkdir -p "$CACHE"

# The recipe of a library: the text of its build function.
recipe_hash() { sed -n "/^build_$1() {/,/^}/p" "$SCRIPT" | sha256sum | cut -c1-12; }
prefix_of() { echo "$CACHE/$1-$2-$(recipe_hash "$1")"; }

# The sysroot merges exactly these prefixes, so it is named after all of them.
SYSROOT="$CACHE/sysroot-$(for entry in $LIBS; do prefix_of "${entry%%:*}" "${entry##*:}"; done | sha256sum | cut -c1-12)"

# Fetches the upstream tarballs of the missing source packages in one go, through a private apt
# state with a deb-src entry of its own: the machine's source list and package lists stay as they are.
fetch_sources() {
  src="$CACHE/src"
  mkdir -p "$src"
  wanted=""
  for entry in $LIBS; do
    name=${entry%%:*}; rest=${entry#*:}; pkg=${rest%%:*}; version=${rest#*:}
    [ -d "$(prefix_of "$name" "$version")" ] && continue
    ls "$src/${pkg}_${version}"*.orig.tar.* >/dev/null 2>&1 || wanted="$wanted $pkg"
  done
  [ -z "$wanted" ] && return 0
  apt_dir=$(mktemp -d)
  trap 'rm -rf "$apt_dir"' EXIT
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"
  # The same archive (and snapshot) as the binary packages, as deb-src.
  sed -n 's/^Types: deb$/Types: deb-src/p; /^URIs:/p; /^Suites:/p; /^Components:/p; /^Signed-By:/p; /^$/p' \
    /etc/apt/sources.list.d/debian.sources > "$apt_dir/parts/deb-src.sources"
  [ -s "$apt_dir/parts/deb-src.sources" ] || echo "Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" > "$apt_dir/parts/deb-src.sources"
  opts="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$apt_dir/parts
        -o Dir::State::Lists=$apt_dir/lists -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
        -o APT::Sandbox::User=root"
  echo "web deps: fetching the sources of$wanted" >&2
  # shellcheck disable=SC2086
  apt-get $opts update -qq >&2
  # shellcheck disable=SC2086
  (cd "$src" && apt-get $opts source --download-only -qq $wanted >&2)
  rm -rf "$apt_dir"
  trap - EXIT
}

# Unpacks the upstream tarball of a package into a fresh build folder; prints the folder.
unpack() {
  pkg=$1; version=$2
  work="$CACHE/build/$pkg-$version"
  rm -rf "$work"; mkdir -p "$work"
  tar -xf "$(ls "$CACHE/src/${pkg}_${version}"*.orig.tar.* | head -1)" -C "$work" --strip-components=1
  echo "$work"
}

build_sdl2() {
  w=$(unpack libsdl2 2.26.5)
  (cd "$w" && mkdir -p b && cd b &&
    emconfigure ../configure --host=wasm32-unknown-emscripten --prefix="$1" \
      --disable-shared --enable-static --disable-pthreads --disable-cpuinfo \
      --disable-joystick --disable-haptic --disable-sensor --disable-hidapi \
      --disable-video-opengl --enable-video-opengles \
      CFLAGS="-O2" >build.log 2>&1 &&
    emmake make -j"$JOBS" >>build.log 2>&1 && emmake make install >>build.log 2>&1) || {
      tail -30 "$w/b/build.log" >&2; return 1; }
}

build_freetype() {
  w=$(unpack freetype 2.12.1)
  emcmake cmake -S "$w" -B "$w/b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" \
    -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >"$w/build.log" 2>&1 &&
  cmake --build "$w/b" -j"$JOBS" >>"$w/build.log" 2>&1 && cmake --install "$w/b" >>"$w/build.log" 2>&1 ||
    { tail -30 "$w/build.log" >&2; return 1; }
}

build_sdl2_ttf() {
  w=$(unpack libsdl2-ttf 2.20.1)
  emcmake cmake -S "$w" -B "$w/b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" \
    -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DCMAKE_PREFIX_PATH="$SYSROOT" -DCMAKE_FIND_ROOT_PATH="$SYSROOT" >"$w/build.log" 2>&1 &&
  cmake --build "$w/b" -j"$JOBS" >>"$w/build.log" 2>&1 && cmake --install "$w/b" >>"$w/build.log" 2>&1 ||
    { tail -30 "$w/build.log" >&2; return 1; }
}

build_sdl2_image() {
  w=$(unpack libsdl2-image 2.6.3)
  emcmake cmake -S "$w" -B "$w/b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" \
    -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_SVG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DCMAKE_PREFIX_PATH="$SYSROOT" -DCMAKE_FIND_ROOT_PATH="$SYSROOT" >"$w/build.log" 2>&1 &&
  cmake --build "$w/b" -j"$JOBS" >>"$w/build.log" 2>&1 && cmake --install "$w/b" >>"$w/build.log" 2>&1 ||
    { tail -30 "$w/build.log" >&2; return 1; }
}

# The amalgamation is made by the source tree's own build (tclsh on the host), then compiled alone.
build_sqlite() {
  w=$(unpack sqlite3 3.40.1)
  (cd "$w" && mkdir -p b && cd b && ../configure --disable-tcl >build.log 2>&1 &&
    make sqlite3.c >>build.log 2>&1 &&
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
      -DSQLITE_OMIT_JSON -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK \
      -c sqlite3.c -o sqlite3.o >>build.log 2>&1 &&
    mkdir -p "$1/lib" "$1/include" && emar rcs "$1/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$1/include/") || { tail -30 "$w/b/build.log" >&2; return 1; }
}

fetch_sources
mkdir -p "$SYSROOT"
# In dependency order: each later library finds the earlier ones in the sysroot.
for entry in $LIBS; do
  name=${entry%%:*}; version=${entry##*:}
  prefix=$(prefix_of "$name" "$version")
  if [ ! -f "$prefix/.done" ]; then
    echo "web deps: building $name $version" >&2
    started=$(date +%s)
    rm -rf "$prefix"
    "build_$name" "$prefix" || { echo "web deps: building $name failed (log under $CACHE/build)" >&2; exit 1; }
    touch "$prefix/.done"
    echo "web deps: $name took $(( $(date +%s) - started )) s" >&2
    rm -rf "$CACHE/build/"*"-$version"
  fi
  # The sysroot is a merge of the prefixes (copies, so CMake configs see one prefix).
  if [ ! -f "$SYSROOT/.$name" ]; then
    cp -a "$prefix/." "$SYSROOT/"
    touch "$SYSROOT/.$name"
  fi
done
# The header-only libraries come from the host's Debian packages; the sysroot is the only include
# folder the wasm build may see.
for dir in nlohmann CLI; do
  if [ ! -d "$SYSROOT/include/$dir" ]; then
    [ -d "/usr/include/$dir" ] || { echo "web deps: /usr/include/$dir is missing; run tools/setup.sh first" >&2; exit 1; }
    cp -a "/usr/include/$dir" "$SYSROOT/include/"
  fi
done
echo "$SYSROOT"
