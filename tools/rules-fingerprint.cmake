# Writes the build's rules fingerprint: the first 16 hex digits of a SHA-256 over the game's rules
# (every file of src/game) and the scene file (where a press lands), named in FILE_LIST, one per line.
# A replay carries it, so one made by a build with other rules is refused before it plays.
#
# Usage: cmake -DFILE_LIST=list.txt -DROOT=source-dir -DOUT=RulesFingerprint.h -P rules-fingerprint.cmake
file(STRINGS "${FILE_LIST}" files)
set(digests "")
foreach(f IN LISTS files)
  file(SHA256 "${f}" h)
  file(RELATIVE_PATH rel "${ROOT}" "${f}")
  string(APPEND digests "${rel} ${h}\n")
endforeach()
string(SHA256 total "${digests}")
string(SUBSTRING "${total}" 0 16 short)
set(text "#pragma once\n// Made by tools/rules-fingerprint.cmake; do not edit.\nnamespace deepdeck {\ninline constexpr char kRulesFingerprint[] = \"${short}\";\n}  // namespace deepdeck\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
