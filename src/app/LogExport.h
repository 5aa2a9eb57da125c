#pragma once

#include "app/Runtime.h"

namespace deepdeck {

/// Hands the battle log's export button of the scene just made to the runtime: the clipboard of
/// the front end and, on the desktop, battle-log.txt beside the store. Call after each scene is
/// made; the scene's BattleLog drops the hand-over with itself.
void connectLogExport(Runtime& runtime);

}  // namespace deepdeck
