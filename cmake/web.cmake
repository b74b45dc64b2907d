# The web build (emscripten's toolchain sets EMSCRIPTEN; the `web` preset): the game's
# libraries are the versions the desktop links against, built from Debian's source packages by
# scripts/web.sh into SUNRISE_WEB_DEPS, and found here as find_package finds them on the
# desktop. Nothing comes from emscripten's own ports.
set(SUNRISE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "prefix of the libraries scripts/web.sh builds for the web")
# Where the page goes: sunrise.html, sunrise.js, sunrise.wasm, sunrise.data, sunrise-page.js.
set(SUNRISE_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "folder of the built page")
if(NOT EXISTS "${SUNRISE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "no web libraries in ${SUNRISE_WEB_DEPS}: run scripts/web.sh")
endif()
# Ours before emscripten's sysroot, whose SDL2 package is a front for its port system.
list(PREPEND CMAKE_FIND_ROOT_PATH "${SUNRISE_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${SUNRISE_WEB_DEPS}")

find_package(SDL2 REQUIRED CONFIG PATHS "${SUNRISE_WEB_DEPS}/lib/cmake/SDL2" NO_DEFAULT_PATH)
# SDL_image reads PNGs with its built-in stb_image here, yet its package file asks for libpng
# whenever PNG is on: an empty target answers it (nothing of libpng is linked).
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(SQLite3 REQUIRED)
# Static builds name their targets <lib>::<lib>-static; the engine links the desktop's names.
foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()
# One thread in the page: nothing to link (what would start a thread runs in place).
add_library(Threads::Threads INTERFACE IMPORTED)

# What emscripten 3.1.6's C++ library (libc++ 13) lacks of C++20, as thin headers over what
# it has (<coroutine> over <experimental/coroutine>).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-compat)
# The engine catches exceptions (bad JSON, bad files); floating point as the desktop's.
add_compile_options(-fexceptions -ffp-contract=off -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The page: the game linked as sunrise.html from web/shell.html, its assets packed into
# sunrise.data (read into memory while the loading bar fills), the page's script beside it.
function(sunrise_web_page target)
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_target_properties(${target} PROPERTIES SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${SUNRISE_WEB_OUT}"
    LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html;${asset_files}")
  target_link_options(${target} PRIVATE
    -sUSE_SDL=0 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
    # SDL's WebAudio code calls these of emscripten's library (its port system would add them);
    # from a file, since a "$" would not pass through make and the shell
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json"
    -sMINIFY_HTML=0  # Debian 3.1.6 fails calling its html minifier; the page is small anyway
    "-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency]"
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file *.md")
  # The page's script, and the game's sun as the tab's icon.
  set(sun "${CMAKE_SOURCE_DIR}/assets/Sprites/Ball/sun_body.svg")
  add_custom_command(OUTPUT "${SUNRISE_WEB_OUT}/sunrise-page.js" "${SUNRISE_WEB_OUT}/favicon.svg"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/sunrise-page.js"
            "${SUNRISE_WEB_OUT}/sunrise-page.js"
    COMMAND ${CMAKE_COMMAND} -E copy "${sun}" "${SUNRISE_WEB_OUT}/favicon.svg"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/sunrise-page.js" "${sun}")
  add_custom_target(sunrise_web ALL DEPENDS ${target} "${SUNRISE_WEB_OUT}/sunrise-page.js"
                    "${SUNRISE_WEB_OUT}/favicon.svg")
endfunction()
