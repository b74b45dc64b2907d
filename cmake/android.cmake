# Android (the NDK's toolchain sets ANDROID): the NDK has none of the game's libraries, so
# they are built here from source trees the port puts in one folder, SUNRISE_ANDROID_DEPS
# (android/README.md): SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, box2d, json (nlohmann) and
# sqlite (the amalgamation). Each ends up as the target find_package names on the desktop.
# Not built here: this machine has no Android NDK.
set(SUNRISE_ANDROID_DEPS "" CACHE PATH "folder with the source trees of the game's libraries")
foreach(dep SDL2 SDL2_image SDL2_ttf SDL2_mixer box2d json sqlite)
  if(NOT IS_DIRECTORY "${SUNRISE_ANDROID_DEPS}/${dep}")
    message(FATAL_ERROR "SUNRISE_ANDROID_DEPS (${SUNRISE_ANDROID_DEPS}) has no ${dep}/; "
                        "see android/README.md")
  endif()
endforeach()

# SDL2 and its libraries as shared objects, the ones SunrisePlayer.getLibraries() loads.
# Images: SVG (nanosvg) and PNG are built into SDL2_image; sounds: WAV and OGG.
set(SDL2IMAGE_VENDORED ON CACHE BOOL "")
set(SDL2IMAGE_AVIF OFF CACHE BOOL "")
set(SDL2IMAGE_JXL OFF CACHE BOOL "")
set(SDL2IMAGE_TIF OFF CACHE BOOL "")
set(SDL2IMAGE_WEBP OFF CACHE BOOL "")
set(SDL2TTF_VENDORED ON CACHE BOOL "")
set(SDL2MIXER_VENDORED ON CACHE BOOL "")
set(SDL2MIXER_OPUS OFF CACHE BOOL "")
set(SDL2MIXER_MOD OFF CACHE BOOL "")
set(SDL2MIXER_MIDI OFF CACHE BOOL "")
set(SDL2MIXER_FLAC OFF CACHE BOOL "")
set(SDL2MIXER_MP3 OFF CACHE BOOL "")
foreach(dep SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  add_subdirectory(${SUNRISE_ANDROID_DEPS}/${dep} deps/${dep} EXCLUDE_FROM_ALL)
endforeach()

# Box2D with the desktop's flags and portable trigonometry (cmake/box2d.cmake).
set(SUNRISE_BOX2D_SOURCE ${SUNRISE_ANDROID_DEPS}/box2d CACHE PATH "")
include(${CMAKE_CURRENT_LIST_DIR}/box2d.cmake)

set(JSON_BuildTests OFF CACHE BOOL "")
add_subdirectory(${SUNRISE_ANDROID_DEPS}/json deps/json EXCLUDE_FROM_ALL)

enable_language(C)
add_library(sunrise_sqlite3 STATIC ${SUNRISE_ANDROID_DEPS}/sqlite/sqlite3.c)
target_include_directories(sunrise_sqlite3 PUBLIC ${SUNRISE_ANDROID_DEPS}/sqlite)
target_compile_definitions(sunrise_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
add_library(SQLite::SQLite3 ALIAS sunrise_sqlite3)

find_package(Threads REQUIRED)
# The engine and game object libraries go into libmain.so.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
