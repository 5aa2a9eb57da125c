/*
 * Does for the grey reward card what ThirdCard does for the item and skill card, using the same
 * resting position.
 */
#include "game/flow/ThirdGreyCard.h"

#include "game/flow/PanelController.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

ThirdGreyCard* ThirdGreyCard::instance = nullptr;

ThirdGreyCard::ThirdGreyCard(const Screens& shared) : screens(shared) {}

void ThirdGreyCard::ThirdCardSwipe() {
    setShown(MainPagePanel, true);
    setShown(ThirdPagePanel, false);
    setShown(GreyCardPanel, false);
    // An unbound card is skipped, since the position is set through its pointer.
    if (GreyCardPanel != nullptr) {
        GreyCardPanel->setScreenPosition(instanceOf<PanelController>().cardPosition);
    }
}

void ThirdGreyCard::CardActiveFalse() {
    setShown(GreyCardPanel, false);
}

}  // namespace deepdeck
