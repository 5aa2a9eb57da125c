#include "game/flow/ThirdCard.h"

#include "game/flow/PanelController.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

ThirdCard* ThirdCard::instance = nullptr;

ThirdCard::ThirdCard(const Screens& shared) : screens(shared) {}

platform::Node* ThirdCard::showingCard() const {
    for (platform::Node* card : {ThirdCardPanel, GreyCardPanel}) {
        if (isShown(card)) {
            return card;
        }
    }
    return nullptr;
}

void ThirdCard::ThirdCardSwipe() {
    platform::Node* card = showingCard();
    setShown(MainPagePanel, true);
    setShown(ThirdPagePanel, false);
    if (card) {
        card->setShown(false);
        card->setScreenPosition(instanceOf<PanelController>().cardPosition);
    }
}

void ThirdCard::CardActiveFalse() {
    setShown(showingCard(), false);
}

}  // namespace deepdeck
