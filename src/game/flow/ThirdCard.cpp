/*
 * Leads from the reward page back to the main page, where PanelController's per-frame step deals
 * the next face-down card.
 */
#include "game/flow/ThirdCard.h"

#include "game/flow/PanelController.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

ThirdCard* ThirdCard::instance = nullptr;

ThirdCard::ThirdCard(const Screens& shared) : screens(shared) {}

void ThirdCard::ThirdCardSwipe() {
    setShown(MainPagePanel, true);
    setShown(ThirdPagePanel, false);
    setShown(ThirdCardPanel, false);
    // The position is set through the pointer, so an unbound card is skipped.
    if (ThirdCardPanel != nullptr) {
        ThirdCardPanel->setScreenPosition(instanceOf<PanelController>().cardPosition);
    }
}

void ThirdCard::CardActiveFalse() {
    setShown(ThirdCardPanel, false);
}

}  // namespace deepdeck
