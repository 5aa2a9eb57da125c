#pragma once

#include "game/battle/Screens.h"
#include "platform/Node.h"

namespace deepdeck {

/// The reward page's two cards: the reward card for items and skills and the grey card of armor,
/// gold and healing. Either card's swipe returns to the main page.
class ThirdCard {
public:
    static ThirdCard* instance;

    explicit ThirdCard(const Screens& shared);
    ThirdCard(const ThirdCard&) = delete;
    ThirdCard& operator=(const ThirdCard&) = delete;

    /// Shows the main page (without its face-down card, which is dealt afterwards), hides the
    /// reward page and the showing card, and puts that card back at the card position. The reward
    /// card goes first when both show.
    void ThirdCardSwipe();
    /// Hides the showing card, the reward card first when both show.
    void CardActiveFalse();

    /// The scene's screens; the fields below name the ones these cards lead between.
    const Screens& screens;
    platform::Node* const& MainPagePanel = screens.MainPagePanel;
    platform::Node* const& ThirdPagePanel = screens.ThirdPagePanel;
    platform::Node* const& ThirdCardPanel = screens.ThirdCardPanel;
    platform::Node* const& GreyCardPanel = screens.ThirdGreyCardPanel;

private:
    /// The card that shows, or null.
    platform::Node* showingCard() const;
};

}  // namespace deepdeck
