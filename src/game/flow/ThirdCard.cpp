#include "game/flow/ThirdCard.h"

#include "game/flow/PanelController.h"

namespace deepdeck {

ThirdCard* ThirdCard::instance = nullptr;

namespace {

}  // namespace

ThirdCard::ThirdCard() {
    instance = this;
}

ThirdCard::~ThirdCard() {
    if (instance == this) {
        instance = nullptr;
    }
}

void ThirdCard::ThirdCardSwipe() {
    setShown(MainPagePanel, true);
    setShown(ThirdPagePanel, false);
    setShown(ThirdCardPanel, false);
    if (ThirdCardPanel != nullptr && PanelController::instance != nullptr) {
        ThirdCardPanel->setScreenPosition(PanelController::instance->cardPosition);
    }
}

void ThirdCard::CardActiveFalse() {
    setShown(ThirdCardPanel, false);
}

}  // namespace deepdeck
