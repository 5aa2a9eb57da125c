#include "game/battle/BattleLog.h"

#include "audio/AudioController.h"

namespace deepdeck {

BattleLog* BattleLog::instance = nullptr;

BattleLog::BattleLog(const platform::Services&) { instance = this; }

BattleLog::~BattleLog() {
    if (instance == this) {
        instance = nullptr;
    }
}

void BattleLog::BattleLogDestory() {
    if (battleLogGrid) {
        battleLogGrid->destroyChildren();
    }
}

void BattleLog::OnClick() {
    if (AudioController* audio = AudioController::instance) {
        audio->play(audio->menuSelect);
    }
    if (BattleLogPanel == nullptr || SecondCard == nullptr) {
        return;
    }
    const bool logShown = BattleLogPanel->shown();
    SecondCard->setShown(logShown);
    BattleLogPanel->setShown(!logShown);
}

}  // namespace deepdeck
