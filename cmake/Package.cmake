# cmake --install: the programs, their manual pages, the asset folder, a menu entry with its icon,
# the credits and the changelog.
#
#   <prefix>/games/deepdeck, <prefix>/games/deepdeck-sim       (DEEPDECK_INSTALL_GAMESDIR)
#   <prefix>/share/man/man6/deepdeck.6.gz, deepdeck-sim.6.gz     (packaging/*.6)
#   <prefix>/share/deepdeck/...                              the asset folder (cmake/Assets.cmake)
#   <prefix>/share/applications/deepdeck.desktop
#   <prefix>/share/icons/hicolor/256x256/apps/deepdeck.png
#   <prefix>/share/doc/deepdeck/copyright, changelog.gz
#
# make package: the same as a Debian package (CPack), whose dependencies dpkg-shlibdeps reads
# from the programs' libraries: the runtime packages of SDL2, its image and font libraries, and
# SQLite (the game mixes its own sound, so it needs no mixer library). tests/e2e/package.sh runs
# lintian on it.

# The changelog's latest entry is the version packaged: a release that forgets it fails here.
file(STRINGS packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^deepdeck \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the latest entry is \"${changelog_top}\", not version "
                      "${PROJECT_VERSION} of CMakeLists.txt's project(); add an entry for it")
endif()

# Manual pages and the changelog, compressed as Debian wants them: gzip -9 without a name or a time
# stamp, so the same sources give the same bytes.
find_program(DEEPDECK_GZIP gzip REQUIRED)
set(compressed "")
foreach(source packaging/deepdeck.6 packaging/deepdeck-sim.6 packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(out ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${DEEPDECK_GZIP} -9nc ${CMAKE_SOURCE_DIR}/${source} > ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}")
  list(APPEND compressed ${out})
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${compressed})

install(TARGETS deepdeck deepdeck-sim RUNTIME DESTINATION ${DEEPDECK_INSTALL_GAMESDIR})
install(FILES ${CMAKE_BINARY_DIR}/packaging/deepdeck.6.gz ${CMAKE_BINARY_DIR}/packaging/deepdeck-sim.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${asset_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/deepdeck)
install(FILES packaging/deepdeck.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/deepdeck.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME deepdeck)
set(CPACK_PACKAGE_VENDOR Deepdeck)
set(CPACK_PACKAGE_CONTACT "Deepdeck developers <developers@deepdeck.games>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://deepdeck.games/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dungeon card game told as a stream of cards")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "Tap the face-down card and it opens as gold, mana, healing, a skill
scroll or a monster; swipe it away to go on. A monster starts an automatic
turn-based battle; wins bring rewards and levels, a defeat files a kill
record among the best ten, which can be watched again. Texts in Korean and
English; the run survives the game being closed at any moment.
.
The package also holds deepdeck-sim, which plays whole runs on the game's
rules for balance statistics, and a headless mode that plays scripted
sessions.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
