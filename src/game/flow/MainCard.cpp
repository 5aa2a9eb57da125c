#include "game/flow/MainCard.h"

#include "game/battle/DataCenter.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/LevelUpCard.h"
#include "game/flow/PanelController.h"
#include "game/state/Player.h"

namespace deepdeck {

MainCard* MainCard::instance = nullptr;

namespace {

}  // namespace

MainCard::MainCard() {
    instance = this;
}

MainCard::~MainCard() {
    if (instance == this) {
        instance = nullptr;
    }
}

void MainCard::MainCardFlip() {
    if (MainOpenCard == nullptr) {
        return;
    }
    platform::Animator& animator = MainOpenCard->addAnimator();
    animator.setEnabled(true);
    animator.play("FlipCard");
}

void MainCard::MainCardSwipe() {
    PanelController& panels = *PanelController::instance;
    if (panels.monsterCheck) {
        setShown(SecondPagePanel, true);
        setShown(MainPage, false);
        if (DataCenter::instance != nullptr) {
            DataCenter::instance->ReadyBattle();
        }
        panels.monsterCheck = false;
    } else if (panels.levelUpCardCheck) {
        setShown(SecondPagePanel, true);
        setShown(MainPage, false);
        setShown(LevelUpCardPanel, true);
        if (LevelUpCard::instance != nullptr) {
            LevelUpCard::instance->LevelUpCardActive();
        }
        panels.levelUpCardCheck = false;
    } else {
        // Gold, mana and heal cards lead nowhere: the next card can be opened at once.
        setShown(BackCard, true);
    }
    // Not moved back here: the next draw puts it at the card position as it shows it.
    setShown(MainOpenCard, false);
    const Player& player = *Player::instance;
    if (player.gold() >= player.maxGold() && GoldFullCharge::instance != nullptr) {
        // Over whatever page is showing now, the battle included.
        GoldFullCharge::instance->GoldCharge();
    }
}

void MainCard::CardActiveFalse() {
    setShown(MainOpenCard, false);
}

}  // namespace deepdeck
