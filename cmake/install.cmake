# What `cmake --install` puts under a prefix, and the Debian package `make package` builds from it.
include(GNUInstallDirs)

install(TARGETS fruitspin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The binary looks for its assets in ../share/fruitspin beside itself.
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/fruitspin)
install(FILES ${FRUITSPIN_MO_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/fruitspin/locale)
install(FILES packaging/fruitspin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES assets/art/play/fruit0.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME fruitspin.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fruitspin)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Fruit Spin developers <fruitspin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Arcade game: throw knives and darts at a spinning tray of fruit")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps names every shared library the binary links (SDL2 and its helpers, Box2D, curl...);
# the font is read at run time, and FFmpeg's libraries are opened when a video plays, so those are
# named by hand (Debian's package names carry the soname's major version).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
if(FRUITSPIN_FFMPEG)
  foreach(lib avutil avcodec avformat swresample swscale)
    string(REGEX MATCH "^[0-9]+" major "${FFMPEG_lib${lib}_VERSION}")
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", lib${lib}${major}")
  endforeach()
endif()
include(CPack)
