# Install rules and the Debian package: the game in bin, its assets in share/sunrise (found
# relative to the executable), a desktop entry, icons drawn from the game's own sun, the man
# page and the bundled fonts' licences. `scripts/package.sh` builds the release and the .deb.
include(GNUInstallDirs)

# One version: the string the game logs.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/game_version.cpp version_line REGEX "return \"[0-9.]+\"")
string(REGEX MATCH "[0-9]+(\\.[0-9]+)*" SUNRISE_PACKAGE_VERSION "${version_line}")
if(NOT SUNRISE_PACKAGE_VERSION)
  message(FATAL_ERROR "no version string found in src/game_version.cpp")
endif()

# The installed game looks for its assets this far from its own folder.
file(RELATIVE_PATH SUNRISE_INSTALLED_ASSETS ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/sunrise)
target_compile_definitions(sunrise PRIVATE SUNRISE_INSTALLED_ASSETS="${SUNRISE_INSTALLED_ASSETS}")

# Icons: the sun with the first skin's face, rasterised by the engine (tools/make_icon.cpp).
set(SUNRISE_ICON_SIZES 48 128 256 512)
set(icon_files)
foreach(px ${SUNRISE_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/sunrise-${px}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
    COMMAND make_icon --assets ${CMAKE_SOURCE_DIR}/assets ${px} ${png}
    DEPENDS make_icon ${CMAKE_SOURCE_DIR}/assets/Sprites/Ball/sun_body.svg
            ${CMAKE_SOURCE_DIR}/assets/Skin/01/character_01.svg
            ${CMAKE_SOURCE_DIR}/assets/Skin/01/character_01.sheet.json
    COMMENT "Drawing the ${px} px icon" VERBATIM)
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${px}x${px}/apps
          RENAME sunrise.png)
endforeach()

# The man page, with the version filled in and compressed as Debian keeps them.
configure_file(${CMAKE_SOURCE_DIR}/packaging/sunrise.6 ${CMAKE_BINARY_DIR}/man/sunrise.6 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/sunrise.6.gz
  COMMAND gzip -9nf -k sunrise.6
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/man
  DEPENDS ${CMAKE_BINARY_DIR}/man/sunrise.6 VERBATIM)
# What software centres show, with this version as its release.
configure_file(${CMAKE_SOURCE_DIR}/packaging/sunrise.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/org.sunrise.Sunrise.metainfo.xml @ONLY)
add_custom_target(sunrise_package_files ALL DEPENDS ${icon_files} ${CMAKE_BINARY_DIR}/man/sunrise.6.gz)

install(TARGETS sunrise RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Every asset the game reads; the format notes stay in the source tree, and so do the scenes
# made for tests and practice runs (`--scene NAME`), which no player path reaches: players
# only ever get the scenes of the build order (project.json).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sunrise
        PATTERN "*.md" EXCLUDE
        REGEX "/Scenes/(DeviceTest[A-Za-z]*|snapDraw[A-Za-z]*|tallStage|GimmickGallery|GimmickTrial|RenderCheck)\\.json$" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/sunrise.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.sunrise.Sunrise.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/man/sunrise.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${CMAKE_SOURCE_DIR}/assets/Fonts/LICENSE-DejaVu.txt
              ${CMAKE_SOURCE_DIR}/assets/Fonts/LICENSE-VLGothic.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sunrise)

# Installing (and cpack) builds nothing: scripts/package.sh builds just the game and these
# files, not the tests and benchmarks of the same tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME sunrise)
set(CPACK_PACKAGE_VERSION ${SUNRISE_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "The Sunrise team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "portrait physics puzzle: draw ropes to bounce the sun up into the morning")
# The summary above is the first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A villain in a pipe throws the sun, bombs and scissors into a night scene.
Draw ropes: the sun bounces off them and off the stage's gimmicks, and must
rise into the goal to bring the morning.")
set(CPACK_PACKAGE_CONTACT "The Sunrise team <sunrise@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries the executable links, as dpkg-shlibdeps finds them (libsdl2-2.0-0,
# the SDL2 image, ttf and mixer libraries, Box2D, SQLite, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
