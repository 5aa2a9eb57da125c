# The libraries of the web build, as the same imported targets find_package gives on the desktop,
# made from the static wasm libraries tools/web/deps.sh builds into one sysroot.
set(DEEPDECK_WEB_SYSROOT "" CACHE PATH "The sysroot tools/web/deps.sh printed")
if(NOT EXISTS "${DEEPDECK_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "The web build needs its libraries: run tools/web/deps.sh and pass the folder it "
                      "prints as -DDEEPDECK_WEB_SYSROOT=... (make web does both).")
endif()

function(deepdeck_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(name IN LISTS ARGN)
    list(APPEND files "${DEEPDECK_WEB_SYSROOT}/lib/lib${name}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${DEEPDECK_WEB_SYSROOT}/include;${DEEPDECK_WEB_SYSROOT}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

deepdeck_web_library(SDL2::SDL2 SDL2)
deepdeck_web_library(SDL2_ttf::SDL2_ttf SDL2_ttf freetype)
deepdeck_web_library(SDL2_image::SDL2_image SDL2_image)
deepdeck_web_library(SQLite::SQLite3 sqlite3)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${DEEPDECK_WEB_SYSROOT}/include")
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${DEEPDECK_WEB_SYSROOT}/include")
# No threads on the web: the code that would start one is told not to (Runtime::Config::threads).
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# WebAssembly's own exceptions (every current browser and node run them): the JavaScript-based ones
# sent each call that may throw out through a JavaScript trampoline, which cost the page's start
# about a third of its time in the program and the download a fifth of its code.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
