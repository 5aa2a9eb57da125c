#include "game/flow/ThirdGreyCard.h"

#include "game/flow/PanelController.h"

namespace deepdeck {

ThirdGreyCard* ThirdGreyCard::instance = nullptr;

namespace {

}  // namespace

ThirdGreyCard::ThirdGreyCard() {
    instance = this;
}

ThirdGreyCard::~ThirdGreyCard() {
    if (instance == this) {
        instance = nullptr;
    }
}

void ThirdGreyCard::ThirdCardSwipe() {
    setShown(MainPagePanel, true);
    setShown(ThirdPagePanel, false);
    setShown(GreyCardPanel, false);
    if (GreyCardPanel != nullptr && PanelController::instance != nullptr) {
        GreyCardPanel->setScreenPosition(PanelController::instance->cardPosition);
    }
}

void ThirdGreyCard::CardActiveFalse() {
    setShown(GreyCardPanel, false);
}

}  // namespace deepdeck
