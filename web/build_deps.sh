#!/bin/bash
# Builds the libraries the web page links (SDL2, SDL2_image, FreeType, SDL2_ttf, SDL2_mixer, Box2D)
# for WebAssembly from Debian's source packages, into the folder given as $1. Each library is
# built once; a stamp file marks it done. Needs emscripten and dpkg-dev, and a deb-src line.
set -euo pipefail

DEPS=$(realpath -m "${1:?usage: build_deps.sh DEPS_DIR}")
JOBS=${JOBS:-4}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
SRC="$DEPS/src"
mkdir -p "$SRC" "$DEPS/stamps"

# Common CMake arguments: static release libraries installed into $DEPS, found there by the next.
CMAKE_ARGS=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS" -DCMAKE_PREFIX_PATH="$DEPS"
  -DCMAKE_FIND_ROOT_PATH="$DEPS" -DBUILD_SHARED_LIBS=OFF -Wno-dev)

# Unpacks Debian's source of package $1 into $SRC and prints the folder.
fetch() {
  local pkg=$1
  local dir
  dir=$(find "$SRC" -maxdepth 1 -type d -name "$2-*" | head -1)
  if [ -z "$dir" ]; then
    # A source line added a moment ago needs fresh package lists first.
    (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null 2>&1) ||
      (apt-get update -qq && cd "$SRC" && apt-get source -qq "$pkg" >/dev/null 2>&1) || {
      echo "web deps: 'apt-get source $pkg' failed: is there a deb-src line in /etc/apt/sources.list.d?" >&2
      exit 1
    }
    dir=$(find "$SRC" -maxdepth 1 -type d -name "$2-*" | head -1)
  fi
  echo "$dir"
}

# build NAME PACKAGE DIRGLOB [cmake args...]
build() {
  local name=$1 pkg=$2 glob=$3
  shift 3
  [ -f "$DEPS/stamps/$name" ] && return 0
  local dir
  dir=$(fetch "$pkg" "$glob")
  echo "web deps: building $name from $(basename "$dir")"
  local log="$DEPS/$name.log"
  if ! { emcmake cmake -S "$dir" -B "$DEPS/build/$name" "${CMAKE_ARGS[@]}" "$@" &&
         cmake --build "$DEPS/build/$name" -j "$JOBS" &&
         cmake --install "$DEPS/build/$name"; } >"$log" 2>&1; then
    tail -30 "$log" >&2
    echo "web deps: $name failed; the whole log is $log" >&2
    exit 1
  fi
  touch "$DEPS/stamps/$name"
}

build sdl2 libsdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build freetype freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2_image libsdl2-image libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_DEPS_SHARED=OFF
build sdl2_ttf libsdl2-ttf libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
build sdl2_mixer libsdl2-mixer libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON
build box2d box2d box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
# Header-only libraries come from their Debian packages; only their own folders are exposed, so
# the WebAssembly build never sees the host's system headers.
ln -sfn /usr/include/nlohmann "$DEPS/include/nlohmann"
ln -sfn /usr/include/CLI "$DEPS/include/CLI"
echo "web deps: ready in $DEPS"
