#include "game/flow/MainCard.h"

#include "game/battle/DataCenter.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/LevelUpCard.h"
#include "game/flow/PanelController.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

MainCard* MainCard::instance = nullptr;

MainCard::MainCard(const Screens& shared) : screens(shared) {}

void MainCard::MainCardFlip() {
    if (MainOpenCard == nullptr) {
        return;
    }
    platform::Animator& animator = MainOpenCard->addAnimator();
    animator.setEnabled(true);
    animator.play("FlipCard");
}

void MainCard::MainCardSwipe() {
    PanelController& panels = instanceOf<PanelController>();
    if (panels.monsterCheck) {
        setShown(SecondPagePanel, true);
        setShown(MainPage, false);
        instanceOf<DataCenter>().ReadyBattle();
        panels.monsterCheck = false;
    } else if (panels.levelUpCardCheck) {
        setShown(SecondPagePanel, true);
        setShown(MainPage, false);
        setShown(LevelUpCardPanel, true);
        instanceOf<LevelUpCard>().LevelUpCardActive();
        panels.levelUpCardCheck = false;
    } else {
        // Gold, mana and heal cards lead nowhere: the next card can be opened at once.
        setShown(BackCard, true);
    }
    // Not moved back here: the next draw puts it at the card position as it shows it.
    setShown(MainOpenCard, false);
    const Player& player = instanceOf<Player>();
    if (player.gold() >= player.maxGold()) {
        // Over whatever page is showing now, the battle included.
        instanceOf<GoldFullCharge>().GoldCharge();
    }
}

void MainCard::CardActiveFalse() {
    setShown(MainOpenCard, false);
}

}  // namespace deepdeck
