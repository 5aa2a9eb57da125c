#include "game/flow/SecondCard.h"

#include "audio/BgAudioController.h"
#include "game/flow/IntroPage.h"
#include "game/flow/PanelController.h"
#include "game/flow/ThirdPage.h"
#include "game/state/Player.h"

namespace deepdeck {

SecondCard* SecondCard::instance = nullptr;

namespace {

void putBack(platform::Node* card) {
    if (card != nullptr && PanelController::instance != nullptr) {
        card->setScreenPosition(PanelController::instance->cardPosition);
    }
}

}  // namespace

SecondCard::SecondCard() {
    instance = this;
}

SecondCard::~SecondCard() {
    if (instance == this) {
        instance = nullptr;
    }
}

void SecondCard::SecondCardSwipe() {
    if (Player::instance->playerHp() <= 0) {
        // The kill record was filed when the battle was lost; the reset keeps the records.
        if (IntroPage* intro = IntroPage::instance) {
            intro->SetNewGame();
            intro->ResetPanel();
        }
        setShown(MainPage, true);
        putBack(SecondCardPanel);
        if (BgAudioController::instance != nullptr) {
            BgAudioController::instance->RandomBgm();
        }
        return;
    }
    setShown(ThirdPagePanel, true);
    setShown(SecondPagePanel, false);
    setShown(BattleLogBtn, false);
    setShown(SecondCardPanel, false);
    putBack(SecondCardPanel);
    if (ThirdPage::instance != nullptr) {
        ThirdPage::instance->Reward();
    }
}

void SecondCard::CardActiveFalse() {
    setShown(SecondCardPanel, false);
}

}  // namespace deepdeck
