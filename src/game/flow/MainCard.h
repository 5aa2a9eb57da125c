#pragma once

#include "game/battle/Screens.h"
#include "platform/Node.h"

namespace deepdeck {

/// The opened event card: its flip when it opens and its swipe when the player sends it away.
class MainCard {
public:
    static MainCard* instance;

    explicit MainCard(const Screens& shared);
    MainCard(const MainCard&) = delete;
    MainCard& operator=(const MainCard&) = delete;

    /// Switches the card's animator back on (a drag switches it off) and plays "FlipCard".
    void MainCardFlip();
    /// A monster card opens the battle, a scroll the level-up card; after the other cards the next
    /// face-down card shows at once. Full gold is then spent on the full charge.
    void MainCardSwipe();
    /// Hides the opened card.
    void CardActiveFalse();

    /// The scene's screens; the fields below name the ones this card leads between.
    const Screens& screens;
    platform::Node* const& MainPage = screens.MainPagePanel;
    platform::Node* const& SecondPagePanel = screens.SecondPagePanel;
    platform::Node* const& LevelUpCardPanel = screens.LevelUpCardPanel;
    platform::Node* const& BackCard = screens.BackCard;
    platform::Node* const& MainOpenCard = screens.MainOpenCard;
};

}  // namespace deepdeck
