#!/usr/bin/env bash
# The web build: installs what is missing (Debian's emscripten, and the browser the web test
# drives), builds the libraries the desktop links against from Debian's own source packages of
# the same versions (cached under build/web-deps, so a second run only rebuilds the game), and
# builds the game into build/web/ (sunrise.html, sunrise.js, sunrise.wasm, sunrise.data).
#   scripts/web.sh [--deps-only]
# Nothing is downloaded at build time: emscripten's own port system (-sUSE_SDL=2 ...) is off.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs="${JOBS:-6}"

packages=(emscripten cmake make dpkg-dev tcl  # tcl: SQLite's amalgamation is made by its tclsh
          chromium chromium-driver python3-selenium)  # the web test's browser and its driver
scripts/apt-missing.sh "${packages[@]}"
# Debian's emscripten runs on the machine's Node, which finds Debian's acorn modules here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

deps=$root/build/web-deps
prefix=$deps/prefix
mkdir -p "$deps/src" "$deps/build" "$prefix" "$deps/stamps"
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# Same flags for every library: optimised, and no fused multiply-adds, so floating point gives
# the bits the desktop's does (wasm has no FMA, this keeps it so whatever the optimiser does).
cflags="-O2 -ffp-contract=off"

# The Debian source package of the version the desktop build uses: binary package -> folder.
source_of() {
  local version
  version=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true)
  scripts/debian-source.sh "$deps/src" "$1${version:+=$version}" | tail -n 1
}

# Builds one CMake library once per source version: cmake_dep NAME SOURCE_DIR [cmake args...]
cmake_dep() {
  local name=$1 src=$2
  shift 2
  local stamp="$deps/stamps/$name-$(basename "$src")"
  [ -f "$stamp" ] && return
  echo "web: building $name from $(basename "$src")"
  rm -rf "$deps/build/$name"
  cmake -S "$src" -B "$deps/build/$name" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$cflags" \
    -DCMAKE_CXX_FLAGS_RELEASE="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$deps/build/$name.log" 2>&1 ||
    { tail -n 30 "$deps/build/$name.log"; echo "web: configuring $name failed" >&2; exit 1; }
  cmake --build "$deps/build/$name" -j"$jobs" >>"$deps/build/$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >>"$deps/build/$name.log" 2>&1 ||
    { tail -n 30 "$deps/build/$name.log"; echo "web: building $name failed" >&2; exit 1; }
  touch "$stamp"
}

sdl=$(source_of libsdl2-dev)
cmake_dep sdl2 "$sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
  -DSDL_THREADS=OFF -DSDL_STATIC_PIC=OFF

# PNG through SDL_image's built-in stb_image (saving through its miniz), SVG through its
# built-in nanosvg: the only formats our art uses, and neither needs zlib or libpng.
image=$(source_of libsdl2-image-dev)
cmake_dep sdl2_image "$image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_BMP=OFF

freetype=$(source_of libfreetype-dev)
cmake_dep freetype "$freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

ttf=$(source_of libsdl2-ttf-dev)
cmake_dep sdl2_ttf "$ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF

# Our sounds are WAV files: SDL_mixer's built-in WAV reader, no codec libraries.
mixer=$(source_of libsdl2-mixer-dev)
cmake_dep sdl2_mixer "$mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
  -DSDL2MIXER_WAVE=ON

# Box2D is compiled with the game (cmake/box2d.cmake), from the same Debian source package
# and with the same portable trigonometry as the desktop, so a replay gives the same bits.
scripts/debian-source.sh build/deps box2d >/dev/null

json=$(source_of nlohmann-json3-dev)
cmake_dep nlohmann_json "$json" -DJSON_BuildTests=OFF -DJSON_Install=ON

# SQLite's source package holds the sources the amalgamation is made from (with the host's
# compiler and tclsh); the amalgamation is then compiled for the web. One page, one thread:
# no threads, no extensions, and exclusive locking so the WAL journal keeps its index in
# memory rather than in shared memory the browser's file system does not have.
sqlite=$(source_of libsqlite3-dev)
sqlite_stamp="$deps/stamps/sqlite3-$(basename "$sqlite")"
if [ ! -f "$sqlite_stamp" ]; then
  echo "web: building sqlite3 from $(basename "$sqlite")"
  b="$deps/build/sqlite3"
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$sqlite/configure" --disable-tcl >"$b.log" 2>&1 && make sqlite3.c >>"$b.log" 2>&1) ||
    { tail -n 30 "$b.log"; echo "web: making the SQLite amalgamation failed" >&2; exit 1; }
  emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 \
    -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  mkdir -p "$prefix/lib" "$prefix/include"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
  touch "$sqlite_stamp"
fi

[ "${1:-}" = "--deps-only" ] && exit 0

cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs" --target sunrise_web
echo "web: built $(ls build/web/sunrise.html build/web/sunrise.js build/web/sunrise.wasm build/web/sunrise.data | tr '\n' ' ')"
