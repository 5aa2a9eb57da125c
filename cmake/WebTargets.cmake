# The web build's programs, made from the same libraries as the desktop:
#   deepdeck      the headless driver for node (`node --no-experimental-fetch deepdeck.js --headless
#                 --assets build/web-build/assets`), with the host's files (scripts, assets) visible
#                 as they are
#   deepdeck-web  the game for the page tools/web/site/ wraps, with its save folder on the browser's
#                 persistent storage; the page fetches the asset folder (packed by tools/web/pack.py)
#                 and the pre-init step writes it to /assets
target_link_options(deepdeck PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)

# deepdeck-web is the web module's program (cmake/Modules.cmake).
add_dependencies(deepdeck-web assets)
# The build's asset folder (cmake/Assets.cmake: the picked icons, the cut font), as the page writes it.
target_compile_definitions(deepdeck-web PRIVATE DEEPDECK_WEB_ASSETS="/assets")
# `$` does not survive CMake and make: SDL's audio needs these two library functions, given in a file.
file(WRITE "${CMAKE_BINARY_DIR}/web-link.rsp"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
target_link_options(deepdeck-web PRIVATE
  -sENVIRONMENT=web -lidbfs.js
  "--pre-js=${CMAKE_SOURCE_DIR}/src/backends/web/storage.pre.js"
  "--pre-js=${CMAKE_SOURCE_DIR}/src/backends/web/assets.pre.js"
  # Enabling every WebGL extension the browser offers cost the first frame a tenth of a second on a
  # software rasteriser; SDL's renderer draws with WebGL 1 alone.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # The page makes the canvas's context while the program downloads (tools/web/site/boot.js).
  -sGL_PREINITIALIZED_CONTEXT=1
  # The memory exists before the wasm does, so the save and the data reach the file system while
  # the program is still being instantiated.
  -sIMPORTED_MEMORY=1
  "-sEXPORTED_FUNCTIONS=_main,_deepdeck_command,_deepdeck_wake,_deepdeck_hidden,_deepdeck_frames,_deepdeck_open_replay,_deepdeck_idle,_malloc,_free"
  "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString"
  "@${CMAKE_BINARY_DIR}/web-link.rsp")
set_property(TARGET deepdeck-web APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/src/backends/web/storage.pre.js" "${CMAKE_SOURCE_DIR}/src/backends/web/assets.pre.js")
