# The modules of src/ and what each may use: the one table the build takes each library's link
# dependencies, its include root and the layer check (tools/check-layers.py) from. A module uses
# only modules declared above it, so the table is the stack, read from the bottom up.
#
#   FOLDERS, FILES  what it holds, under src/ (a subfolder another module names is that module's)
#   USES            the modules it includes and links; it also sees what those see
#   LIBS            outside libraries its headers need (PUBLIC); PRIVATE_LIBS, those only it needs
#   SYSTEM          sdl, sqlite: the system libraries whose headers it may include
#   PROGRAM         a program made of some of its sources (the others are its library)
#   OBJECT, ONLY    an object library (every file linked, as a program's own sources are); built on
#                   one platform only (the check reads it everywhere)
#
# A new folder joins a module here; a new dependency is a USES word here, nowhere else. A lower
# module that must tell a higher one raises an event the higher one subscribes to (platform/Event.h).
include(${CMAKE_CURRENT_LIST_DIR}/ModuleTargets.cmake)

# The engine (scene, nodes, routines, clock) and the service interfaces. No SDL, no SQLite, no game.
deepdeck_module(platform FOLDERS platform LIBS nlohmann_json::nlohmann_json Threads::Threads)

# The backends: each implements platform interfaces, and nothing else sees its libraries.
deepdeck_module(backends_headless FOLDERS backends/headless USES platform)
deepdeck_module(backends_localads FOLDERS backends/localads USES platform)
# The SQLite store keeps its read cache in the memory store.
deepdeck_module(backends_sqlite FOLDERS backends/sqlite USES platform backends_headless
  PRIVATE_LIBS SQLite::SQLite3 SYSTEM sqlite)
deepdeck_module(backends_sdl FOLDERS backends/sdl USES platform
  PRIVATE_LIBS SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SYSTEM sdl)
# What only the browser needs: its file system, language and page.
deepdeck_module(backends_web FOLDERS backends/web USES platform OBJECT ONLY web)

# The rules of a run (battle, cards, rewards, progression) and their balance tables, shared by the
# game's controllers and the simulator: no scene, no sound, no store backend.
deepdeck_module(rules FOLDERS game/rules USES platform)
# The game, a stack of its own: the names of the sounds it asks for and the stored options; the
# catalogs and texts; the hero (and the kill record it keeps); the kill records; the battle (the
# monster, the log, the recap, the battle's side of the rules); and on top the card flow, where a
# new folder of game/ lands unless it is given a module here.
deepdeck_module(game_sound FOLDERS game/sound USES platform)
deepdeck_module(game_options FOLDERS game/options USES platform)
deepdeck_module(game_catalog FOLDERS game/catalog USES rules)
deepdeck_module(game_state FOLDERS game/state USES game_catalog)
deepdeck_module(game_records FOLDERS game/records USES game_state)
deepdeck_module(game_battle FOLDERS game/battle USES game_records game_options game_sound)
deepdeck_module(game FOLDERS game USES game_battle)
# The balance table as JSON: what deepdeck-sim --dump-table writes and --table reads, and what the
# game reads with --table.
deepdeck_module(balance_table FILES app/sim/TableJson.h app/sim/TableJson.cpp USES rules
  LIBS nlohmann_json::nlohmann_json)
# The sounds, the screens and the ad offer sit beside each other on the game and hear from it
# through events; the sounds play what the game asks for by name (game/sound), so they need no more.
deepdeck_module(audio FOLDERS audio USES game_sound)
deepdeck_module(ui FOLDERS ui USES game audio)
deepdeck_module(ads FOLDERS ads USES game audio)

# The game's keys (Escape's panels, the swipe's wait for a card in flight) on the engine's focus
# ring: what every front end hands its key events to, so no window's headers reach them.
deepdeck_module(keyboard FILES app/KeyboardControl.h app/KeyboardControl.cpp USES platform)
# The command line's ending, shared by deepdeck and deepdeck-sim.
deepdeck_module(command_line FILES app/CommandLineEnd.h LIBS CLI11::CLI11)
# The composition root and the desktop front end, as a library so tests can build and throw away
# whole scenes.
deepdeck_module(app FOLDERS app
  USES ui ads game audio balance_table keyboard backends_sdl backends_sqlite backends_localads backends_headless command_line
  LIBS CLI11::CLI11 SYSTEM sdl sqlite PROGRAM deepdeck app/main.cpp)
# The web front end: the game for the page, with its save folder on the browser's storage.
deepdeck_module(web FOLDERS app/web USES app backends_web SYSTEM sdl sqlite ONLY web
  PROGRAM deepdeck-web app/web/WebMain.cpp app/web/WebFrame.cpp)
# deepdeck-sim: whole runs on the rules alone, no scene (the game's catalog names the monsters in
# its rows).
deepdeck_module(sim FOLDERS app/sim USES rules game balance_table command_line
  LIBS CLI11::CLI11 nlohmann_json::nlohmann_json Threads::Threads ONLY desktop
  PROGRAM deepdeck-sim app/sim/SimMain.cpp)

deepdeck_build_modules()
