#pragma once

#include "game/battle/Screens.h"
#include "platform/Node.h"

namespace deepdeck {

/// The battle result card: its swipe leads to the reward page after a win and to a new run on the
/// main page after a defeat.
class SecondCard {
public:
    static SecondCard* instance;

    explicit SecondCard(const Screens& shared);
    SecondCard(const SecondCard&) = delete;
    SecondCard& operator=(const SecondCard&) = delete;

    /// A dead hero starts a new run (the kill records stay); a living one gets the reward page.
    /// Either way the card goes back to the card position. The dispatch clears `winCheck` after.
    void SecondCardSwipe();
    /// Hides the result card.
    void CardActiveFalse();

    /// The scene's screens; the fields below name the ones this card leads between.
    const Screens& screens;
    platform::Node* const& ThirdPagePanel = screens.ThirdPagePanel;
    platform::Node* const& SecondPagePanel = screens.SecondPagePanel;
    platform::Node* const& SecondCardPanel = screens.SecondCardPanel;
    platform::Node* const& BattleLogBtn = screens.BattleLogBtn;
    platform::Node* const& MainPage = screens.MainPagePanel;
};

}  // namespace deepdeck
