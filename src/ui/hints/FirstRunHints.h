#pragma once

#include <string>

#include "game/battle/Screens.h"
#include "game/options/GameOptions.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The first-run hints under the card: "Tap to open" under the face-down card, "Swipe to fight"
/// under an opened monster card and "Swipe to go on" under every other card a swipe moves on. Each
/// shows until the player has done its act once (kept in the store, so it stays gone after a
/// restart). A hint sits between the card and the menu bar, over no control, and gives way while
/// a box, the legend or the ad offer is open and while a card flies away.
class FirstRunHints {
public:
    static FirstRunHints* instance;

    FirstRunHints(const platform::Services& services, const Screens& screens);
    FirstRunHints(const FirstRunHints&) = delete;
    FirstRunHints& operator=(const FirstRunHints&) = delete;

    /// The tap on the face-down card.
    void CardTapped();
    /// A card let go beyond a buffer line: an opened monster card's (PanelController::monsterCheck)
    /// done swiping to fight, any other's swiping to go on.
    void CardSwiped();
    /// The per-frame step: shows the hint the screen calls for, or none.
    void Update();

    // Scene references: the hint's panel and its text.
    platform::Node* HintPanel = nullptr;
    platform::TextNode* HintText = nullptr;
    /// The boxes and panels a hint gives way to, besides the menu boxes and the ad offer.
    std::vector<platform::Node*> coveringPanels;

private:
    bool covered() const;
    void show(const std::string* text);

    const Screens& screens_;
    GameOptions options_;
};

}  // namespace deepdeck
