# The asset folder beside the program (<build>/assets): every file the game reads at run time, made
# from the source tree and the pinned packages. The program looks for it at run time (see
# src/platform/AssetFolder.h), so the build tree can be copied or moved; install puts the same
# files in <prefix>/share/deepdeck.
#
#   scene.json, sprites.json,  as written in assets/
#   texts.json                 (the words of every text, in both languages)
#   scene-setup.json           (the node each controller field is bound to, and the like)
#   icons.json                 the icons sprites.json names, picked from the art package
#   font.ttf                   NanumGothic cut to the characters the game can show
#   font-license.txt           the font's licence, which travels with it
# and beside them, for install only: deepdeck.png, the program's icon, drawn from the game's art.

set(DEEPDECK_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
set(DEEPDECK_FONT_SOURCE "/usr/share/fonts/truetype/nanum/NanumGothic.ttf" CACHE FILEPATH
  "The font the game's font is cut from (Debian's fonts-nanum)")
set(DEEPDECK_FONT_LICENSE "/usr/share/doc/fonts-nanum/copyright" CACHE FILEPATH
  "The licence of DEEPDECK_FONT_SOURCE, shipped with the cut font")

foreach(input ${DEEPDECK_ICONS_DIR}/icons.json ${DEEPDECK_FONT_SOURCE} ${DEEPDECK_FONT_LICENSE})
  if(NOT EXISTS ${input})
    message(FATAL_ERROR "${input} is missing: tools/setup.sh installs the font and unpacks the art package "
      "(make test and make play run it first)")
  endif()
endforeach()

# The font is cut with fonttools, a Python module Debian installs for its own python3: take the
# first python3 that has it (one on PATH, such as a pyenv shim, may not).
if(NOT DEEPDECK_PYTHON)
  find_program(DEEPDECK_PATH_PYTHON python3)
  foreach(candidate ${DEEPDECK_PATH_PYTHON} /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import fontTools.subset" RESULT_VARIABLE status
      OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
      set(DEEPDECK_PYTHON ${candidate} CACHE FILEPATH "A python3 with fonttools, for the build's helpers")
      break()
    endif()
  endforeach()
  if(NOT DEEPDECK_PYTHON)
    message(FATAL_ERROR "no python3 with fonttools: tools/setup.sh installs the Debian package fonttools")
  endif()
endif()

set(asset_files)
foreach(name scene.json sprites.json texts.json scene-setup.json)
  add_custom_command(OUTPUT ${DEEPDECK_ASSET_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/${name} ${DEEPDECK_ASSET_DIR}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${name}
    COMMENT "Copying ${name} to the asset folder" VERBATIM)
  list(APPEND asset_files ${DEEPDECK_ASSET_DIR}/${name})
endforeach()

add_custom_command(OUTPUT ${DEEPDECK_ASSET_DIR}/icons.json
  COMMAND ${DEEPDECK_PYTHON} ${CMAKE_SOURCE_DIR}/tools/pick-icons.py ${CMAKE_SOURCE_DIR}/assets/sprites.json
          ${DEEPDECK_ICONS_DIR} ${DEEPDECK_ASSET_DIR}/icons.json
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/pick-icons.py ${CMAKE_SOURCE_DIR}/assets/sprites.json
          ${DEEPDECK_ICONS_DIR}/icons.json ${DEEPDECK_ICONS_DIR}/info.json
  COMMENT "Picking the icons sprites.json names from the art package" VERBATIM)
list(APPEND asset_files ${DEEPDECK_ASSET_DIR}/icons.json)

# Every text the game can show is written in these files (the texts, the catalogs, the driver's and
# the renderer's own texts, the scene's labels).
file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
list(APPEND text_sources ${CMAKE_SOURCE_DIR}/assets/scene.json ${CMAKE_SOURCE_DIR}/assets/texts.json)
add_custom_command(OUTPUT ${DEEPDECK_ASSET_DIR}/font.ttf ${CMAKE_BINARY_DIR}/font-characters.txt
  COMMAND ${DEEPDECK_PYTHON} ${CMAKE_SOURCE_DIR}/tools/subset-font.py ${DEEPDECK_FONT_SOURCE}
          ${DEEPDECK_ASSET_DIR}/font.ttf ${CMAKE_BINARY_DIR}/font-characters.txt ${text_sources}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/subset-font.py ${DEEPDECK_FONT_SOURCE} ${text_sources}
  COMMENT "Cutting the font to the characters the game can show" VERBATIM)
add_custom_command(OUTPUT ${DEEPDECK_ASSET_DIR}/font-license.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${DEEPDECK_FONT_LICENSE} ${DEEPDECK_ASSET_DIR}/font-license.txt
  DEPENDS ${DEEPDECK_FONT_LICENSE} VERBATIM)
list(APPEND asset_files ${DEEPDECK_ASSET_DIR}/font.ttf ${DEEPDECK_ASSET_DIR}/font-license.txt)

add_custom_target(assets ALL DEPENDS ${asset_files})
add_dependencies(deepdeck assets)

# The program's icon: drawn by the game's renderer, offscreen, from the asset folder just made. Not
# in the web build, whose programs cannot run at build time (the page draws its own, tools/web/site.sh).
if(EMSCRIPTEN)
  return()
endif()
add_executable(deepdeck-icon tools/AppIcon.cpp)
target_link_libraries(deepdeck-icon PRIVATE platform backends_sdl)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/deepdeck.png
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=dummy
          $<TARGET_FILE:deepdeck-icon> ${DEEPDECK_ASSET_DIR} ${CMAKE_BINARY_DIR}/deepdeck.png 256
  DEPENDS deepdeck-icon assets ${asset_files}
  COMMENT "Drawing the program's icon" VERBATIM)
add_custom_target(app-icon ALL DEPENDS ${CMAKE_BINARY_DIR}/deepdeck.png)
