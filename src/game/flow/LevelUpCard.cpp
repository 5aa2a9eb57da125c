#include "game/flow/LevelUpCard.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/DataCenter.h"
#include "game/flow/SceneRun.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/PanelController.h"
#include "game/rules/Rules.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

LevelUpCard* LevelUpCard::instance = nullptr;

using platform::instanceOf;

LevelUpCard::LevelUpCard(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {}

void LevelUpCard::LevelUpCardActive() {
    SceneRun run(services_);
    rules::LevelUpCardActive(run);
}

void LevelUpCard::LevelUpCardSwipe() {
    setShown(MainPagePanel, true);
    setShown(SecondPagePanel, false);
    setShown(LevelUpCardPanel, false);
    if (LevelUpCardPanel != nullptr) {
        LevelUpCardPanel->setScreenPosition(instanceOf<PanelController>().cardPosition);
    }
}

void LevelUpCard::CardActiveFalse() {
    setShown(LevelUpCardPanel, false);
}

}  // namespace deepdeck
