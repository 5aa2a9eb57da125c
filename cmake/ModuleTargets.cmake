# How the table of cmake/Modules.cmake becomes targets. A module is a set of folders (and single
# files) under src/; a subfolder another module names is that module's. For each module the build
#
#   - links the modules it USES (PUBLIC, so a module sees what the modules it uses see);
#   - makes an include root, <build>/modules/<name>/, holding a link to each of its own files at its
#     path under src/, and compiles its sources from there. A module's include path is its own root
#     and the roots of what it uses, nothing else: "ui/hud/Header.h", <ui/hud/Header.h>,
#     "../../ui/hud/Header.h" and "game/../ui/hud/Header.h" all name a file that is not there;
#   - puts a header of every SDL and SQLite name that stops the compile in front of the system
#     headers, unless the module's SYSTEM grants that library;
#   - runs tools/check-layers.py on the same table before compiling it.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(DEEPDECK_MODULES "" CACHE INTERNAL "")
set(DEEPDECK_MODULE_ROOT ${CMAKE_BINARY_DIR}/modules)

# deepdeck_module(NAME [FOLDERS f...] [FILES f...] [USES m...] [LIBS t...] [PRIVATE_LIBS t...]
#                 [SYSTEM sdl|sqlite...] [PROGRAM target source...] [OBJECT] [ONLY desktop|web])
function(deepdeck_module name)
  cmake_parse_arguments(PARSE_ARGV 1 M "OBJECT" "ONLY" "FOLDERS;FILES;USES;LIBS;PRIVATE_LIBS;SYSTEM;PROGRAM")
  if(M_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "modules: ${name}: unknown words ${M_UNPARSED_ARGUMENTS} (cmake/Modules.cmake)")
  endif()
  foreach(used ${M_USES})
    if(NOT used IN_LIST DEEPDECK_MODULES)
      message(FATAL_ERROR "modules: ${name} uses ${used}, which is not declared above it in cmake/Modules.cmake: "
                          "a module uses only modules below it")
    endif()
  endforeach()
  foreach(grant ${M_SYSTEM})
    if(NOT grant MATCHES "^(sdl|sqlite)$")
      message(FATAL_ERROR "modules: ${name}: SYSTEM ${grant} is neither sdl nor sqlite (cmake/Modules.cmake)")
    endif()
  endforeach()
  foreach(key FOLDERS FILES USES LIBS PRIVATE_LIBS SYSTEM PROGRAM ONLY OBJECT)
    set(DEEPDECK_MODULE_${name}_${key} "${M_${key}}" CACHE INTERNAL "")
  endforeach()
  # What it sees: itself, what it uses and what those see.
  set(sees ${M_USES})
  foreach(used ${M_USES})
    list(APPEND sees ${DEEPDECK_MODULE_${used}_SEES})
  endforeach()
  list(REMOVE_DUPLICATES sees)
  list(SORT sees)
  set(DEEPDECK_MODULE_${name}_SEES "${sees}" CACHE INTERNAL "")
  set(DEEPDECK_MODULES ${DEEPDECK_MODULES} ${name} CACHE INTERNAL "")
endfunction()

# The module that owns SRC-relative path `path`: the longest folder or file entry that holds it.
function(_deepdeck_owner path out)
  set(best "")
  set(best_length 0)
  foreach(module ${DEEPDECK_MODULES})
    foreach(entry ${DEEPDECK_MODULE_${module}_FOLDERS} ${DEEPDECK_MODULE_${module}_FILES})
      string(LENGTH "${entry}" length)
      if((path STREQUAL entry OR path MATCHES "^${entry}/") AND length GREATER best_length)
        set(best ${module})
        set(best_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# Headers named like SDL's and SQLite's that stop the compile, for the modules not granted them.
function(_deepdeck_refusing_headers)
  set(sdl_names "")
  if(TARGET SDL2::SDL2)
    get_target_property(sdl_dirs SDL2::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir ${sdl_dirs})
      file(GLOB names RELATIVE ${dir} ${dir}/SDL*.h ${dir}/begin_code.h ${dir}/close_code.h)
      list(APPEND sdl_names ${names})
    endforeach()
  endif()
  list(APPEND sdl_names SDL.h SDL_image.h SDL_ttf.h)
  list(REMOVE_DUPLICATES sdl_names)
  set(sdl_message "SDL's headers belong to the SDL backend and the front ends (SYSTEM sdl in cmake/Modules.cmake): \
reach the window, the sound device or the renderer through a platform interface")
  foreach(header ${sdl_names})
    foreach(prefix "" "SDL2/" "SDL/")
      file(CONFIGURE OUTPUT ${DEEPDECK_MODULE_ROOT}/.refused/sdl/${prefix}${header}
        CONTENT "#error \"${sdl_message}\"\n")
    endforeach()
  endforeach()
  foreach(header sqlite3.h sqlite3ext.h)
    file(CONFIGURE OUTPUT ${DEEPDECK_MODULE_ROOT}/.refused/sqlite/${header}
      CONTENT "#error \"SQLite's header belongs to the SQLite store and the front ends (SYSTEM sqlite in \
cmake/Modules.cmake): reach the store through platform/PreferenceStore.h\"\n")
  endforeach()
endfunction()

# Refuses the system libraries `module` is not granted to the target `target` (a library or program).
function(_deepdeck_refuse target module)
  foreach(library sdl sqlite)
    if(NOT library IN_LIST DEEPDECK_MODULE_${module}_SYSTEM)
      target_include_directories(${target} BEFORE PRIVATE ${DEEPDECK_MODULE_ROOT}/.refused/${library})
    endif()
  endforeach()
endfunction()

function(_deepdeck_builds module out)
  set(only "${DEEPDECK_MODULE_${module}_ONLY}")
  if((only STREQUAL "web" AND NOT EMSCRIPTEN) OR (only STREQUAL "desktop" AND EMSCRIPTEN))
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# The table as tools/check-layers.py reads it.
function(_deepdeck_write_table file)
  set(json "{\n")
  set(first TRUE)
  foreach(module ${DEEPDECK_MODULES})
    if(NOT first)
      string(APPEND json ",\n")
    endif()
    set(first FALSE)
    set(fields "")
    foreach(key FOLDERS FILES SEES SYSTEM)
      set(items "")
      foreach(item ${DEEPDECK_MODULE_${module}_${key}})
        list(APPEND items "\"${item}\"")
      endforeach()
      string(TOLOWER ${key} field)
      list(JOIN items ", " joined)
      list(APPEND fields "\"${field}\": [${joined}]")
    endforeach()
    list(JOIN fields ", " joined)
    string(APPEND json "  \"${module}\": {${joined}}")
  endforeach()
  string(APPEND json "\n}\n")
  file(CONFIGURE OUTPUT ${file} CONTENT "${json}")
endfunction()

# Makes every module's include root, library and program, after the whole table is declared.
function(deepdeck_build_modules)
  _deepdeck_write_table(${CMAKE_BINARY_DIR}/modules.json)
  _deepdeck_refusing_headers()

  # Paths in assertions and debug information as src/..., whichever root a file was compiled from
  # (the later, longer prefix wins over the tree's).
  foreach(module ${DEEPDECK_MODULES})
    add_compile_options(-ffile-prefix-map=${DEEPDECK_MODULE_ROOT}/${module}/=src/)
  endforeach()

  # The layer check, on the same table: fails the build naming the file, the include and the rule.
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layers.stamp
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check-layers.py --modules ${CMAKE_BINARY_DIR}/modules.json
            ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/layers.stamp
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/check-layers.py ${CMAKE_BINARY_DIR}/modules.json ${all_sources}
    COMMENT "Checking that every module includes only what cmake/Modules.cmake lets it use")
  add_custom_target(layers ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.stamp)

  foreach(module ${DEEPDECK_MODULES})
    set(root ${DEEPDECK_MODULE_ROOT}/${module})
    # Its files: those under its folders that no longer entry claims, and its single files.
    set(files "")
    foreach(folder ${DEEPDECK_MODULE_${module}_FOLDERS})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src
        ${CMAKE_SOURCE_DIR}/src/${folder}/*.h ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
      foreach(file ${found})
        _deepdeck_owner(${file} owner)
        if(owner STREQUAL module)
          list(APPEND files ${file})
        endif()
      endforeach()
    endforeach()
    list(APPEND files ${DEEPDECK_MODULE_${module}_FILES})
    list(SORT files)

    # The root holds exactly those files: links made for new ones, dropped for files gone.
    file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
    foreach(file ${present})
      if(NOT file IN_LIST files)
        file(REMOVE ${root}/${file})
      endif()
    endforeach()
    # And the folders those leave empty, deepest first.
    file(GLOB_RECURSE folders LIST_DIRECTORIES true ${root}/*)
    list(SORT folders ORDER DESCENDING)
    foreach(folder ${folders})
      if(IS_DIRECTORY ${folder} AND NOT IS_SYMLINK ${folder})
        file(GLOB left ${folder}/*)
        if(NOT left)
          file(REMOVE_RECURSE ${folder})
        endif()
      endif()
    endforeach()
    foreach(file ${files})
      if(NOT IS_SYMLINK ${root}/${file})
        get_filename_component(dir ${root}/${file} DIRECTORY)
        file(MAKE_DIRECTORY ${dir})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${file} ${root}/${file} SYMBOLIC)
      endif()
    endforeach()

    _deepdeck_builds(${module} builds)
    if(NOT builds)
      continue()
    endif()

    set(program_sources "")
    set(program "${DEEPDECK_MODULE_${module}_PROGRAM}")
    if(program)
      list(POP_FRONT program program_target)
      foreach(file ${program})
        if(NOT file IN_LIST files)
          message(FATAL_ERROR "modules: ${module}: its program's source ${file} is not one of its files")
        endif()
        list(APPEND program_sources ${root}/${file})
      endforeach()
    endif()
    set(sources "")
    foreach(file ${files})
      if(file MATCHES "\\.cpp$" AND NOT ${root}/${file} IN_LIST program_sources)
        list(APPEND sources ${root}/${file})
      endif()
    endforeach()

    if(sources)
      if(DEEPDECK_MODULE_${module}_OBJECT)
        add_library(${module} OBJECT ${sources})
      else()
        add_library(${module} STATIC ${sources})
      endif()
      set(scope PUBLIC)
      _deepdeck_refuse(${module} ${module})
      target_link_libraries(${module} PRIVATE ${DEEPDECK_MODULE_${module}_PRIVATE_LIBS})
    else()
      add_library(${module} INTERFACE)
      set(scope INTERFACE)
    endif()
    target_include_directories(${module} ${scope} ${root})
    target_link_libraries(${module} ${scope} ${DEEPDECK_MODULE_${module}_USES} ${DEEPDECK_MODULE_${module}_LIBS})
    add_dependencies(${module} layers)

    if(program_sources)
      add_executable(${program_target} ${program_sources})
      target_link_libraries(${program_target} PRIVATE ${module} ${DEEPDECK_MODULE_${module}_PRIVATE_LIBS})
      # An object library's files reach only what links it directly.
      foreach(used ${DEEPDECK_MODULE_${module}_USES})
        if(DEEPDECK_MODULE_${used}_OBJECT)
          target_link_libraries(${program_target} PRIVATE ${used})
        endif()
      endforeach()
      _deepdeck_refuse(${program_target} ${module})
      add_dependencies(${program_target} layers)
    endif()
  endforeach()
endfunction()
