/*
 * Routes the current BattleLog's export through the runtime, and does nothing when no BattleLog
 * exists.
 */
#include "app/LogExport.h"

#include "game/battle/BattleLog.h"

namespace deepdeck {

void connectLogExport(Runtime& runtime) {
    if (BattleLog::instance == nullptr) {
        return;
    }
    // Captured by reference, so the runtime must outlive this callback.
    BattleLog::instance->exportLog = [&runtime](const std::string& text) {
        const Runtime::Exported done = runtime.exportBattleLog(text);
        return BattleLog::Exported{done.copied, !done.savedTo.empty()};
    };
}

}  // namespace deepdeck
