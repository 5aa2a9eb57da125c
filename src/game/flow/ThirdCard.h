#pragma once

#include "game/battle/Screens.h"
#include "platform/Node.h"

namespace deepdeck {

/// The reward card for items and skills: its swipe returns to the main page.
class ThirdCard {
public:
    static ThirdCard* instance;

    explicit ThirdCard(const Screens& shared);
    ThirdCard(const ThirdCard&) = delete;
    ThirdCard& operator=(const ThirdCard&) = delete;

    /// Shows the main page (without its face-down card, which is dealt afterwards), hides the
    /// reward page and the card, and puts the card back at the card position.
    void ThirdCardSwipe();
    /// Hides the card.
    void CardActiveFalse();

    /// The scene's screens; the fields below name the ones this card leads between.
    const Screens& screens;
    platform::Node* const& MainPagePanel = screens.MainPagePanel;
    platform::Node* const& ThirdPagePanel = screens.ThirdPagePanel;
    platform::Node* const& ThirdCardPanel = screens.ThirdCardPanel;
};

}  // namespace deepdeck
