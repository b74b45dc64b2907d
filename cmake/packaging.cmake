# Install rules and the Debian package: the game in games, its assets in share/sunrise (found
# relative to the executable), a desktop entry, icons drawn from the game's own sun, the man
# page and the copyright file. `scripts/package.sh` builds the release and the .deb.
include(GNUInstallDirs)

# The version is the project's (read from src/game_version.cpp in CMakeLists.txt); the Debian
# revision counts packagings of one version.
set(SUNRISE_PACKAGE_VERSION ${PROJECT_VERSION})
set(SUNRISE_DEBIAN_REVISION 1)
# The day this version was released (the man page, the AppStream record, the changelog).
set(SUNRISE_RELEASE_DATE 2026-12-24)
execute_process(COMMAND date -u -R -d "${SUNRISE_RELEASE_DATE} 12:00 UTC"
                OUTPUT_VARIABLE SUNRISE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(SUNRISE_MAINTAINER "The Sunrise developers <sunrise@example.org>")
# Debian puts games in /usr/games; their data stays in share.
set(SUNRISE_INSTALL_BINDIR games)

# The installed game looks for its assets this far from its own folder.
file(RELATIVE_PATH SUNRISE_INSTALLED_ASSETS ${CMAKE_INSTALL_PREFIX}/${SUNRISE_INSTALL_BINDIR}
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
# The package's changelog, for this version.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian
               ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND gzip -9nf -k changelog.Debian
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian VERBATIM)
add_custom_target(sunrise_package_files ALL DEPENDS ${icon_files} ${CMAKE_BINARY_DIR}/man/sunrise.6.gz
                  ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)

install(TARGETS sunrise RUNTIME DESTINATION ${SUNRISE_INSTALL_BINDIR})
# Every asset the game reads; the format notes stay in the source tree, the fonts' licences
# go to the documentation, and the DejaVu fonts come from the system's fonts-dejavu-core.
set(SUNRISE_SYSTEM_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH
    "Where the system's DejaVu fonts are (Debian's fonts-dejavu-core)")
set(SUNRISE_SYSTEM_FONTS DejaVuSans.ttf DejaVuSans-Bold.ttf)
set(system_font_patterns)
foreach(font ${SUNRISE_SYSTEM_FONTS})
  list(APPEND system_font_patterns PATTERN ${font} EXCLUDE)
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sunrise
        PATTERN "*.md" EXCLUDE PATTERN "LICENSE-*" EXCLUDE ${system_font_patterns}
        # the scenes made for tests and practice runs (`--scene NAME`), which no player path
        # reaches: players only ever get the scenes of the build order (project.json)
        REGEX "/Scenes/(DeviceTest[A-Za-z]*|snapDraw[A-Za-z]*|tallStage|GimmickGallery|GimmickTrial|RenderCheck)\\.json$" EXCLUDE)
# In the game's font folder, links to the system's copies: relative within /usr (as Debian
# wants), absolute from any other prefix.
install(CODE "
  set(fonts_dir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/sunrise/Fonts\")
  set(target_dir \"${SUNRISE_SYSTEM_DEJAVU_DIR}\")
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    file(RELATIVE_PATH target_dir \"\${fonts_dir}\" \"${SUNRISE_SYSTEM_DEJAVU_DIR}\")
  endif()
  foreach(font ${SUNRISE_SYSTEM_FONTS})
    set(link \"\$ENV{DESTDIR}\${fonts_dir}/\${font}\")
    message(STATUS \"Linking: \${link} -> \${target_dir}/\${font}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"\${target_dir}/\${font}\" \"\${link}\" SYMBOLIC)
  endforeach()
")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/sunrise.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/org.sunrise.Sunrise.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/man/sunrise.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME sunrise)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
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
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SUNRISE_DEBIAN_REVISION})
set(CPACK_PACKAGE_VENDOR "The Sunrise developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "portrait physics puzzle: draw ropes to bounce the sun up into the morning")
# The summary above is the first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A villain in a pipe throws the sun, bombs and scissors into a night scene.
Draw ropes: the sun bounces off them and off the stage's gimmicks, and must
rise into the goal to bring the morning.")
set(CPACK_PACKAGE_CONTACT "${SUNRISE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries the executable links, as dpkg-shlibdeps finds them (libsdl2-2.0-0,
# the SDL2 image, ttf and mixer libraries, Box2D, SQLite, ...), and the fonts it links to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
include(CPack)
