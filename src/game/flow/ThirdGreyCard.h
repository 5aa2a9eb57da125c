#pragma once

#include "game/battle/Screens.h"
#include "platform/Node.h"

namespace deepdeck {

/// The grey reward card of armor, gold and healing: its swipe returns to the main page.
class ThirdGreyCard {
public:
    static ThirdGreyCard* instance;

    explicit ThirdGreyCard(const Screens& shared);
    ThirdGreyCard(const ThirdGreyCard&) = delete;
    ThirdGreyCard& operator=(const ThirdGreyCard&) = delete;

    /// Shows the main page (without its face-down card, which is dealt afterwards), hides the
    /// reward page and the card, and puts the card back at the card position.
    void ThirdCardSwipe();
    /// Hides the card.
    void CardActiveFalse();

    /// The scene's screens; the fields below name the ones this card leads between.
    const Screens& screens;
    platform::Node* const& MainPagePanel = screens.MainPagePanel;
    platform::Node* const& ThirdPagePanel = screens.ThirdPagePanel;
    platform::Node* const& GreyCardPanel = screens.ThirdGreyCardPanel;
};

}  // namespace deepdeck
