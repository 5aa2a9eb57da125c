#pragma once

#include "platform/Node.h"

namespace deepdeck {

/// The reward card for items and skills: its swipe returns to the main page.
class ThirdCard {
public:
    static ThirdCard* instance;

    ThirdCard();
    ~ThirdCard();
    ThirdCard(const ThirdCard&) = delete;
    ThirdCard& operator=(const ThirdCard&) = delete;

    /// Shows the main page (without its face-down card, which is dealt afterwards), hides the
    /// reward page and the card, and puts the card back at the card position.
    void ThirdCardSwipe();
    /// Hides the card.
    void CardActiveFalse();

    platform::Node* MainPagePanel = nullptr;
    platform::Node* ThirdPagePanel = nullptr;
    platform::Node* ThirdCardPanel = nullptr;
};

}  // namespace deepdeck
