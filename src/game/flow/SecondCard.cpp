/*
 * Decides where the battle result card leads, using the hero's hit points at the moment of the
 * swipe.
 */
#include "game/flow/SecondCard.h"

#include "game/flow/IntroPage.h"
#include "game/flow/PanelController.h"
#include "game/flow/ThirdPage.h"
#include "game/sound/Sound.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

SecondCard* SecondCard::instance = nullptr;

namespace {

// Uses the resting place PanelController recorded at scene start, so that call must come first.
void putBack(platform::Node* card) {
    if (card != nullptr) {
        card->setScreenPosition(instanceOf<PanelController>().cardPosition);
    }
}

}  // namespace

SecondCard::SecondCard(const Screens& shared) : screens(shared) {}

void SecondCard::SecondCardSwipe() {
    if (instanceOf<Player>().playerHp() <= 0) {
        // The kill record was filed when the battle was lost; the reset keeps the records.
        IntroPage& intro = instanceOf<IntroPage>();
        // This has to follow the hit point test, which needs the values of the lost run.
        intro.SetNewGame();
        intro.ResetPanel();
        setShown(MainPage, true);
        putBack(SecondCardPanel);
        playSound(Sound::calmMusic);
        return;
    }
    setShown(ThirdPagePanel, true);
    setShown(SecondPagePanel, false);
    setShown(BattleLogBtn, false);
    setShown(SecondCardPanel, false);
    putBack(SecondCardPanel);
    // Runs last, when the reward page is already up and the battle page hidden.
    instanceOf<ThirdPage>().Reward();
}

void SecondCard::CardActiveFalse() {
    setShown(SecondCardPanel, false);
}

}  // namespace deepdeck
