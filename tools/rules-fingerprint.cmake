# Writes the build's rules fingerprint for --version: "r<version>-<content hash>" of the last
# revision in kRulesHistory (src/app/replay/RulesFingerprint.h), as rulesFingerprint() makes it.
# The test RulesFingerprint.TableAndLayoutMatchTheLastRevision holds that revision to the balance
# table and the scene, so this is the fingerprint the game works out from its asset folder.
#
# Usage: cmake -DIN=src/app/replay/RulesFingerprint.h -DOUT=RulesFingerprint.h -P rules-fingerprint.cmake
file(READ "${IN}" source)
string(REGEX MATCHALL "\\{[0-9]+, \"[0-9a-f]+\"\\}" revisions "${source}")
list(LENGTH revisions count)
if(count EQUAL 0)
  message(FATAL_ERROR "rules-fingerprint: no revision {VERSION, \"HASH\"} in kRulesHistory of ${IN}")
endif()
list(GET revisions -1 last)
string(REGEX REPLACE "\\{([0-9]+), \"([0-9a-f]+)\"\\}" "r\\1-\\2" fingerprint "${last}")
set(text "#pragma once\n// Made by tools/rules-fingerprint.cmake; do not edit.\nnamespace deepdeck {\ninline constexpr char kRulesFingerprint[] = \"${fingerprint}\";\n}  // namespace deepdeck\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
