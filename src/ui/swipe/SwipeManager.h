#pragma once

#include <vector>

#include "platform/Services.h"
#include "ui/swipe/Card.h"
#include "ui/swipe/Swipeable.h"

namespace deepdeck {

/// A deck of card pictures shown one after another on one draggable card. At scene start it
/// shuffles the deck, shows the first picture and listens to the card's swipes.
class SwipeManager {
public:
    explicit SwipeManager(const platform::Services& services) : services_(services) {}

    /// Shuffles allCards with the random source (every position i draws its partner from [i, count)),
    /// shows the picture at currentCardIndex on currentCard, and subscribes CardSwiped to its swipes.
    /// An empty deck or a missing card is logged and shows nothing.
    void Start();
    /// The next picture of the deck, after a log line of the one swiped; "finished!" past the last.
    void CardSwiped(bool liked);

    std::vector<Card> allCards;
    Swipeable* currentCard = nullptr;
    int currentCardIndex = 0;

private:
    const platform::Services& services_;
};

}  // namespace deepdeck
