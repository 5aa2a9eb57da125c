# The web build's programs, made from the same libraries as the desktop:
#   deepdeck      the headless driver for node (`node --no-experimental-fetch deepdeck.js --headless`),
#                 with the host's files (scripts, assets) visible as they are
#   deepdeck-web  the game for the page tools/web/site/ wraps, with its assets preloaded and its save
#                 folder on the browser's persistent storage
set(DEEPDECK_FONT_FILE "/usr/share/fonts/truetype/nanum/NanumGothic.ttf" CACHE FILEPATH "NanumGothic for the web build")

target_link_options(deepdeck PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)

# Only what the game can show of the font and the icon set.
set(web_assets "${CMAKE_BINARY_DIR}/web-assets")
add_custom_command(
  OUTPUT "${web_assets}/font/NanumGothic.ttf" "${web_assets}/icons/icons.json"
  COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/tools/web/subset-assets.py" "${CMAKE_SOURCE_DIR}"
          "${DEEPDECK_FONT_FILE}" "${DEEPDECK_ICONS_DIR}/icons.json" "${web_assets}" > /dev/null
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/subset-assets.py" ${GAME_SOURCES} ${APP_SOURCES}
          "${CMAKE_SOURCE_DIR}/assets/sprites.json" "${CMAKE_SOURCE_DIR}/assets/scene.json"
  COMMENT "Subsetting the font and the icon set for the web")
add_custom_target(web-assets DEPENDS "${web_assets}/font/NanumGothic.ttf" "${web_assets}/icons/icons.json")

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/app/web/*.cpp src/backends/web/*.cpp)
add_executable(deepdeck-web ${WEB_SOURCES})
add_dependencies(deepdeck-web web-assets)
target_link_libraries(deepdeck-web PRIVATE app)
target_compile_definitions(deepdeck-web PRIVATE
  DEEPDECK_WEB_FONT="/font/NanumGothic.ttf" DEEPDECK_WEB_ICONS="/icons/icons.json")
# `$` does not survive CMake and make: SDL's audio needs these two library functions, given in a file.
file(WRITE "${CMAKE_BINARY_DIR}/web-link.rsp"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
target_link_options(deepdeck-web PRIVATE
  -sENVIRONMENT=web -lidbfs.js
  "--pre-js=${CMAKE_SOURCE_DIR}/src/backends/web/storage.pre.js"
  # The scene file is found where the desktop build looks for it.
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@${CMAKE_SOURCE_DIR}/assets"
  "--preload-file=${web_assets}/font@/font"
  "--preload-file=${web_assets}/icons@/icons"
  "-sEXPORTED_FUNCTIONS=_main,_deepdeck_command,_deepdeck_wake,_deepdeck_hidden,_deepdeck_frames"
  "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString"
  "@${CMAKE_BINARY_DIR}/web-link.rsp")
