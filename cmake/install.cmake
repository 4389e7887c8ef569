# What `cmake --install` puts under a prefix, and the Debian package `make package` builds from it.
# The layout is Debian's for games: the program in games/, its data in share/games/fruitspin (the
# binary looks there, beside itself: Resources::DefaultAssetsDir).
include(GNUInstallDirs)

set(FRUITSPIN_MAINTAINER "Fruit Spin developers <developers@fruitspin.example.org>"
    CACHE STRING "The package's maintainer, as \"Name <address>\"")
set(FRUITSPIN_GAMES_DATADIR ${CMAKE_INSTALL_DATADIR}/games/fruitspin)
set(FRUITSPIN_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/fruitspin)

install(TARGETS fruitspin RUNTIME DESTINATION games)
# A stripped install (the package's) also drops the compilers' notes, as Debian's dh_strip does.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note --strip-unneeded
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/fruitspin\" COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(DIRECTORY assets/ DESTINATION ${FRUITSPIN_GAMES_DATADIR})
install(FILES ${FRUITSPIN_MO_FILES} DESTINATION ${FRUITSPIN_GAMES_DATADIR}/locale)
install(FILES packaging/fruitspin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/io.github.fruitspin.fruitspin.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/copyright DESTINATION ${FRUITSPIN_DOCDIR})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME fruitspin)
install(FILES assets/art/play/fruit0.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME fruitspin.svg)

# Made at build time: the manual page and the changelog gzipped as Debian ships them (-n: no name
# or time inside, so the same sources give the same bytes), and PNG icons for the desktops and
# menus that read no SVG.
find_program(FRUITSPIN_GZIP gzip REQUIRED)
find_program(FRUITSPIN_RSVG_CONVERT rsvg-convert)
set(made ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/changelog.in ${made}/changelog @ONLY)
add_custom_command(OUTPUT ${made}/fruitspin.6.gz
                   COMMAND ${FRUITSPIN_GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/fruitspin.6 > ${made}/fruitspin.6.gz
                   DEPENDS packaging/fruitspin.6 VERBATIM)
add_custom_command(OUTPUT ${made}/changelog.gz
                   COMMAND ${FRUITSPIN_GZIP} -9nc ${made}/changelog > ${made}/changelog.gz
                   DEPENDS ${made}/changelog VERBATIM)
set(packaging_files ${made}/fruitspin.6.gz ${made}/changelog.gz)
set(FRUITSPIN_ICON_SIZES 16 22 24 32 48 64 128 256)
if(FRUITSPIN_RSVG_CONVERT)
  foreach(size ${FRUITSPIN_ICON_SIZES})
    set(png ${made}/icons/${size}x${size}/fruitspin.png)
    add_custom_command(OUTPUT ${png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${made}/icons/${size}x${size}
                       COMMAND ${FRUITSPIN_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
                               ${CMAKE_SOURCE_DIR}/assets/art/play/fruit0.svg
                       DEPENDS assets/art/play/fruit0.svg VERBATIM)
    list(APPEND packaging_files ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(WARNING "rsvg-convert (Debian: librsvg2-bin) is missing: the PNG icons are left out of the install")
endif()
add_custom_target(fruitspin_packaging ALL DEPENDS ${packaging_files})
install(FILES ${made}/fruitspin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${made}/changelog.gz DESTINATION ${FRUITSPIN_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fruitspin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${FRUITSPIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game of throwing knives at a spinning tray of fruit")
# The extended description, below the summary (CPack indents it as the control file wants).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A tray of fruit spins in the middle of the screen and each tap throws a knife
or a dart at it: cut every fruit of a stage without striking a weapon already
stuck in the tray. The tray turns faster, stops and turns back as the levels
go on.

Coins won on the way buy new weapons in the shop; a daily bonus, missions and
a reward wheel give more. It plays with a mouse, a touch screen or the
keyboard.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps names every shared library the binary links (SDL2 and its helpers, Box2D, curl...);
# the font is read at run time, so it is named by hand. FFmpeg's libraries are opened only when a
# video plays (a game without them plays none), so they are recommended, not required; Debian's
# package names carry the soname's major version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
if(FRUITSPIN_FFMPEG)
  set(recommends "")
  foreach(lib avutil avcodec avformat swresample swscale)
    string(REGEX MATCH "^[0-9]+" major "${FFMPEG_lib${lib}_VERSION}")
    list(APPEND recommends "lib${lib}${major}")
  endforeach()
  list(JOIN recommends ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
endif()
include(CPack)
