/*
 * Checks how SwipeManager shuffles a deck in Start, shows its first card and moves on with each
 * swipe. Deck wires a manager, a Swipeable and an image node to one set of services, with the
 * random source open to replacement. A test scripts or seeds the draws, calls Start, may raise the
 * card's CardSwipedDelegate by hand, and then reads the deck order, the shown sprite and the log.
 * The cards and currentCard are in place before Start runs.
 */
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ImageNode.h"
#include "support/TestServices.h"
#include "ui/swipe/SwipeManager.h"
#include "ui/swipe/Swipeable.h"

namespace deepdeck {
namespace {

// Answers every draw with the seeded source and remembers the ranges asked for.
class RangeRecorder : public platform::RandomSource {
public:
    explicit RangeRecorder(platform::RandomSource& inner) : inner_(inner) {}
    int range(int min, int max) override {
        ranges.emplace_back(min, max);
        return inner_.range(min, max);
    }
    std::vector<std::pair<int, int>> ranges;

private:
    platform::RandomSource& inner_;
};

// A deck of pictures on one card, outside any scene.
struct Deck {
    // A null random keeps the source of the test services; a given one is used by reference and
    // must outlive the deck.
    explicit Deck(std::vector<std::string> paths, platform::RandomSource* random = nullptr)
        : services(withRandom(random)) {
        for (const std::string& path : paths) {
            ts.sprites.add(path, "card");
            manager.allCards.push_back(Card{ts.sprites.sprite(path)});
        }
        card.cardImage = &face;
        manager.currentCard = &card;
    }
    platform::Services withRandom(platform::RandomSource* random) {
        platform::Services s = ts.services;
        // The list is positional: the random source has to stay fourth, and the rest passes
        // through unchanged.
        return {s.store,    s.clock,   s.routines, random ? *random : s.random,
                s.sprites,  s.effects, s.music,    s.ads,
                s.dateTime, s.log,     s.language};
    }
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (const Card& c : manager.allCards) {
            out.push_back(c.image.path());
        }
        return out;
    }

    // Members initialise in this order: withRandom reads ts, and card and manager are built from
    // services, so moving ts or services down would use them unconstructed.
    test::TestServices ts;
    platform::Services services;
    platform::ImageNode face{"face"};
    Swipeable card{services};
    SwipeManager manager{services};
};

TEST(SwipeManager, EachPlaceDrawsItsPartnerFromItselfToTheEndAndTheFirstCardShows) {
    test::TestServices seeds;
    RangeRecorder recorder(seeds.random);
    Deck d({"A", "B", "C", "D"}, &recorder);
    for (int r : {2, 3, 2, 3}) {
        seeds.random.push(r);
    }
    d.manager.Start();
    // The upper bound is the deck size and is exclusive, so the last place, asking for 3 to 4, can
    // only get 3.
    EXPECT_EQ(recorder.ranges, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
    // Place 0 swaps with 2, place 1 with 3; places 2 and 3 draw themselves.
    EXPECT_EQ(d.order(), (std::vector<std::string>{"C", "D", "A", "B"}));
    EXPECT_EQ(d.face.sprite().path(), "C");
    EXPECT_EQ(seeds.random.pending(), 0u);
    EXPECT_TRUE(seeds.random.takeErrors().empty());
}

TEST(SwipeManager, AShuffledDeckIsAUniformPermutation) {
    std::map<std::vector<std::string>, int> seen;
    constexpr int kDecks = 6000;
    platform::SeededRandom random(7);
    Deck d({"A", "B", "C"}, &random);
    // Start shuffles allCards in place. Without this copy put back each round, shuffles would pile
    // up and could hide a bias in a single one.
    const std::vector<Card> fresh = d.manager.allCards;
    for (int i = 0; i < kDecks; ++i) {
        d.manager.allCards = fresh;
        d.manager.Start();
        ++seen[d.order()];
    }
    // The loop below visits just the orders that were seen, so a missing one has to be caught
    // here.
    ASSERT_EQ(seen.size(), 6u) << "every order of three cards comes up";
    for (const auto& [order, count] : seen) {
        // Each order may come up 900 to 1100 times. Drawing partners from the whole deck would
        // give chances of 4/27 or 5/27, about 889 or 1111 times.
        EXPECT_NEAR(count, kDecks / 6, kDecks / 6 / 10) << order[0] << order[1] << order[2];
    }
}

TEST(SwipeManager, ADeckOfOneShowsItsCardAndAnEmptyDeckIsLoggedNotRead) {
    Deck one({"Only"});
    one.manager.Start();
    EXPECT_EQ(one.order(), std::vector<std::string>{"Only"});
    EXPECT_EQ(one.face.sprite().path(), "Only");

    Deck none({});
    none.manager.Start();
    EXPECT_TRUE(none.face.sprite().empty());
    EXPECT_EQ(none.ts.logLinesWith("the deck has no card").size(), 1u);
    // Nothing listens: a swipe of the card leaves the deck alone.
    none.card.CardSwipedDelegate.raise(true);
    EXPECT_TRUE(none.ts.logLinesWith("Image: ").empty());
}

TEST(SwipeManager, EachSwipeOfTheCardLogsItAndShowsTheNextPictureUntilTheDeckRunsOut) {
    test::TestServices seeds;
    Deck d({"A", "B", "C"}, &seeds.random);
    for (int r : {0, 1, 2}) {
        seeds.random.push(r);  // the deck stays in order
    }
    d.manager.Start();
    d.card.CardSwipedDelegate.raise(true);
    EXPECT_EQ(d.face.sprite().path(), "B");
    EXPECT_FALSE(d.card.lastCard);
    d.card.CardSwipedDelegate.raise(false);
    EXPECT_EQ(d.face.sprite().path(), "C");
    EXPECT_TRUE(d.card.lastCard) << "the last picture is on show";
    d.card.CardSwipedDelegate.raise(true);
    d.card.CardSwipedDelegate.raise(false);
    EXPECT_EQ(d.face.sprite().path(), "C");
    // The log names the picture that was swiped, not the one shown next. The fourth swipe finds no
    // card left, so its name is empty while C stays on show.
    EXPECT_EQ(d.ts.logLinesWith("Image: "),
              (std::vector<std::string>{"Image: A liked? True", "Image: B liked? False",
                                        "Image: C liked? True", "Image:  liked? False"}));
    EXPECT_EQ(d.ts.logLinesWith("finished!").size(), 2u);
}

}  // namespace
}  // namespace deepdeck
