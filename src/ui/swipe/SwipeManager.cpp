/*
 * Runs a deck on a single Swipeable. Start shuffles the cards, shows the first picture and
 * subscribes to the card's swipes; from then on each swipe reported moves currentCardIndex forward
 * and changes the picture. The index is the only progress kept, and it ends at the deck's size.
 */
#include "ui/swipe/SwipeManager.h"

#include <cstddef>
#include <string>
#include <utility>

namespace deepdeck {

void SwipeManager::Start() {
    const int count = static_cast<int>(allCards.size());
    for (int i = 0; i < count; ++i) {
        // With three cards the partners come from 0 to 2, then 1 to 2, then 2 alone, so a position
        // once passed is not changed again.
        const int r = services_.random.range(i, count);
        std::swap(allCards[static_cast<std::size_t>(i)], allCards[static_cast<std::size_t>(r)]);
    }
    if (!currentCard || currentCardIndex < 0 || currentCardIndex >= count) {
        services_.log.error("swipe: the deck has no card " + std::to_string(currentCardIndex) + " of " +
                            std::to_string(count) + (currentCard ? "" : " and no card to show it on") +
                            "; give the deck at least one card and a draggable card");
        // Leaving here also skips the subscription, so swipes do not reach CardSwiped without a
        // card to update.
        return;
    }
    currentCard->SetCardIcon(allCards[static_cast<std::size_t>(currentCardIndex)].image);
    currentCard->CardSwipedDelegate.add([this](bool liked) { CardSwiped(liked); });
}

void SwipeManager::CardSwiped(bool liked) {
    const int count = static_cast<int>(allCards.size());
    // Past the end the swiped card has no name any more; the line still shows the answer.
    const std::string name = currentCardIndex >= 0 && currentCardIndex < count
                                 ? allCards[static_cast<std::size_t>(currentCardIndex)].image.path()
                                 : std::string();
    services_.log.info("Image: " + name + " liked? " + (liked ? "True" : "False"));
    ++currentCardIndex;
    // Past the end the card keeps its last picture, as there is no entry left to read.
    if (currentCardIndex < count) {
        currentCard->SetCardIcon(allCards[static_cast<std::size_t>(currentCardIndex)].image);
    }
    // In a deck of three this is met after the second swipe, when the index becomes 2 and the
    // third picture is showing.
    if (currentCardIndex == count - 1) {
        currentCard->lastCard = true;
    }
    if (currentCardIndex >= count) {
        services_.log.info("finished!");
    }
}

}  // namespace deepdeck
