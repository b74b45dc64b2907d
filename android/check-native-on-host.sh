#!/usr/bin/env bash
# Checks the Android side of the CMake tree without an NDK: configures it with ANDROID set and
# a dependency folder of stand-ins for the desktop's own libraries (SDL_MAIN_NEEDED set, as
# on Android), builds `main` and checks that libmain.so exports the SDL_main SDL's activity
# calls. It proves the CMake branch and the entry point, not an Android build.
#   android/check-native-on-host.sh [JOBS]   (about 3 minutes on 4 cores)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
deps="$work/deps"
mkdir -p "$deps"/{SDL2,SDL2_image,SDL2_ttf,SDL2_mixer,box2d,json,sqlite}
cat >"$deps/SDL2/CMakeLists.txt" <<'CMAKE'
add_library(sdl2_host INTERFACE)
target_include_directories(sdl2_host INTERFACE /usr/include/SDL2)
target_compile_definitions(sdl2_host INTERFACE SDL_MAIN_NEEDED)
target_link_libraries(sdl2_host INTERFACE -lSDL2)
add_library(SDL2::SDL2 ALIAS sdl2_host)
CMAKE
for lib in image ttf mixer; do
  cat >"$deps/SDL2_$lib/CMakeLists.txt" <<CMAKE
add_library(sdl2_${lib}_host INTERFACE)
target_link_libraries(sdl2_${lib}_host INTERFACE -lSDL2_$lib SDL2::SDL2)
add_library(SDL2_$lib::SDL2_$lib ALIAS sdl2_${lib}_host)
CMAKE
done
printf 'add_library(box2d INTERFACE)\ntarget_link_libraries(box2d INTERFACE -lbox2d)\n' \
  >"$deps/box2d/CMakeLists.txt"
printf 'add_library(json_host INTERFACE)\nadd_library(nlohmann_json::nlohmann_json ALIAS json_host)\n' \
  >"$deps/json/CMakeLists.txt"
: >"$deps/sqlite/sqlite3.c"  # the desktop's libsqlite3 has no amalgamation; symbols stay open
ln -s /usr/include/sqlite3.h "$deps/sqlite/sqlite3.h"
cmake -S . -B "$work/build" -DANDROID=ON -DSUNRISE_ANDROID_DEPS="$deps" -DSUNRISE_TESTS=OFF \
  -DSUNRISE_BENCH=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" -j"${1:-4}" --target main >/dev/null
symbols=$(nm -D --defined-only "$work/build/libmain.so")
if grep -qw SDL_main <<<"$symbols"; then
  echo "check-native-on-host: libmain.so builds and exports SDL_main"
else
  echo "check-native-on-host: libmain.so does not export SDL_main" >&2
  exit 1
fi
