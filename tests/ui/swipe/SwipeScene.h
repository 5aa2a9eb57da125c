#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "game/flow/FlowScene.h"
#include "ui/swipe/Swipeable.h"

namespace deepdeck::test {

/// A whole scene driven by the player's finger: every swipe goes through the card's own drag
/// events, as the pointer router raises them, with one frame of the main loop after each step.
struct SwipeScene : FlowScene {
    Swipeable& swipeable(const std::string& name) { return *t.scene.swipeable(name); }
    platform::Node& card(const std::string& name) { return *swipeable(name).card; }

    /// Presses on the card's centre, then moves the pointer to each x at the card's height, one
    /// frame after each step. The card's own x follows the pointer's exactly.
    void dragTo(platform::Node& card, const std::vector<float>& xs) {
        const platform::Vec2 start = card.screenPosition();
        card.beginDrag(start);
        for (float x : xs) {
            card.dragTo({x, start.y});
            frame();
        }
    }
    /// Lets go where the pointer is.
    void release(platform::Node& card) { card.endDrag(card.screenPosition()); }
    /// A whole swipe, as the headless driver's `swipe` makes it: ten steps to 5 % or 95 % of the
    /// screen width, then the release.
    void swipeAway(platform::Node& card, bool right) {
        const float from = card.screenPosition().x;
        const float to = right ? 684.0f : 36.0f;
        std::vector<float> xs;
        for (int i = 1; i <= 10; ++i) {
            xs.push_back(from + (to - from) * static_cast<float>(i) / 10);
        }
        dragTo(card, xs);
        release(card);
    }

    /// How often a clip has played so far.
    long played(const std::string& clip) {
        const auto& all = ts().effects.played();
        return std::count(all.begin(), all.end(), clip);
    }
    bool bannerUp(const std::string& name) {
        return swipeable(name).yesNoBanner->animator()->getBool("showBanner");
    }
};

}  // namespace deepdeck::test
