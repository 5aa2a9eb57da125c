#pragma once

#include "platform/Node.h"

namespace deepdeck {

/// The grey reward card of armor, gold and healing: its swipe returns to the main page.
class ThirdGreyCard {
public:
    static ThirdGreyCard* instance;

    ThirdGreyCard();
    ~ThirdGreyCard();
    ThirdGreyCard(const ThirdGreyCard&) = delete;
    ThirdGreyCard& operator=(const ThirdGreyCard&) = delete;

    /// Shows the main page (without its face-down card, which is dealt afterwards), hides the
    /// reward page and the card, and puts the card back at the card position.
    void ThirdCardSwipe();
    /// Hides the card.
    void CardActiveFalse();

    platform::Node* MainPagePanel = nullptr;
    platform::Node* ThirdPagePanel = nullptr;
    platform::Node* GreyCardPanel = nullptr;
};

}  // namespace deepdeck
