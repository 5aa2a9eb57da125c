# cmake --install: the program, its asset folder, a menu entry with its icon, and the credits.
#
#   <prefix>/bin/deepdeck
#   <prefix>/share/deepdeck/...                              the asset folder (cmake/Assets.cmake)
#   <prefix>/share/applications/deepdeck.desktop
#   <prefix>/share/icons/hicolor/256x256/apps/deepdeck.png
#   <prefix>/share/doc/deepdeck/copyright
#
# make package: the same as a Debian package (CPack), whose dependencies dpkg-shlibdeps reads
# from the program's libraries: the runtime packages of SDL2, its image and font libraries, and
# SQLite (the game mixes its own sound, so it needs no mixer library).

install(TARGETS deepdeck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${asset_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/deepdeck)
install(FILES packaging/deepdeck.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/deepdeck.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME deepdeck)
set(CPACK_PACKAGE_VENDOR Deepdeck)
set(CPACK_PACKAGE_CONTACT "Deepdeck developers <deepdeck@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dungeon card game told as a stream of cards")
set(CPACK_PACKAGE_DESCRIPTION "Tap the face-down card and it opens as gold, mana, healing, a skill scroll \
or a monster; a monster starts an automatic turn-based battle. Texts in Korean and English. A headless \
mode plays scripted sessions.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
