#pragma once

#include "platform/Node.h"

namespace deepdeck {

/// The opened event card: its flip when it opens and its swipe when the player sends it away.
class MainCard {
public:
    static MainCard* instance;

    MainCard();
    ~MainCard();
    MainCard(const MainCard&) = delete;
    MainCard& operator=(const MainCard&) = delete;

    /// Switches the card's animator back on (a drag switches it off) and plays "FlipCard".
    void MainCardFlip();
    /// A monster card opens the battle, a scroll the level-up card; after the other cards the next
    /// face-down card shows at once. Full gold is then spent on the full charge.
    void MainCardSwipe();
    /// Hides the opened card.
    void CardActiveFalse();

    platform::Node* MainPage = nullptr;
    platform::Node* SecondPagePanel = nullptr;
    platform::Node* LevelUpCardPanel = nullptr;
    platform::Node* BackCard = nullptr;
    platform::Node* MainOpenCard = nullptr;
};

}  // namespace deepdeck
