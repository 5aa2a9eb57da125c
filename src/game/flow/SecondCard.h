#pragma once

#include "platform/Node.h"

namespace deepdeck {

/// The battle result card: its swipe leads to the reward page after a win and to a new run on the
/// main page after a defeat.
class SecondCard {
public:
    static SecondCard* instance;

    SecondCard();
    ~SecondCard();
    SecondCard(const SecondCard&) = delete;
    SecondCard& operator=(const SecondCard&) = delete;

    /// A dead hero starts a new run (the kill records stay); a living one gets the reward page.
    /// Either way the card goes back to the card position. The dispatch clears `winCheck` after.
    void SecondCardSwipe();
    /// Hides the result card.
    void CardActiveFalse();

    platform::Node* ThirdPagePanel = nullptr;
    platform::Node* SecondPagePanel = nullptr;
    platform::Node* SecondCardPanel = nullptr;
    platform::Node* BattleLogBtn = nullptr;
    platform::Node* MainPage = nullptr;
};

}  // namespace deepdeck
