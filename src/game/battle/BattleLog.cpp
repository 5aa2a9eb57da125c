#include "game/battle/BattleLog.h"

#include "audio/AudioController.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

BattleLog* BattleLog::instance = nullptr;

BattleLog::BattleLog(const platform::Services&, const Screens& shared) : screens(shared) {}

void BattleLog::BattleLogDestory() {
    if (battleLogGrid) {
        battleLogGrid->destroyChildren();
    }
}

void BattleLog::OnClick() {
    AudioController& audio = instanceOf<AudioController>();
    audio.play(audio.menuSelect);
    if (BattleLogPanel == nullptr || SecondCard == nullptr) {
        return;
    }
    const bool logShown = BattleLogPanel->shown();
    SecondCard->setShown(logShown);
    BattleLogPanel->setShown(!logShown);
}

}  // namespace deepdeck
