#pragma once

#include <functional>
#include <vector>

#include "platform/FocusRing.h"
#include "platform/Node.h"
#include "platform/WindowEvent.h"

namespace deepdeck {

/// The game's keys (the keyboard, or a gamepad mapped onto the same keys) on the scene's focus ring
/// (platform::FocusRing): they act through the very events a finger makes, and only on what a
/// finger could touch in the top-most layer, so no key reaches the face-down card under the opened
/// one, nor a card or button behind an open box or offer.
///
/// - Tab moves the focus around the focus ring: the reachable cards, sliders and buttons of the
///   top-most layer, in reading order; Shift+Tab moves it back.
/// - Space or Enter presses the focused button, or taps the focused card; otherwise it taps the
///   face-down card where a finger could.
/// - Left and Right move a focused slider by a tenth of its range; otherwise they swipe the top-most
///   reachable card by a real drag spread over frames, so the banner, its sound and the dispatch are
///   the ones a mouse swipe gets. While a keyboard swipe is under way, or any card is in flight (its
///   fly-out and the 0.3 s hand-over to the dispatch), they do nothing.
/// - Escape drops the focus and closes the title page's sound panel or the legend, pressing the
///   button that closes it; otherwise it opens or closes the settings box when its button is in reach.
/// - Up and Down scroll the top-most reachable list (the battle log) by a row, PageUp and PageDown
///   by its height less a row, Home and End to its first and last rows.
///
/// The focus never outlives its reach, and a pointer press drops it (clearFocus()).
class KeyboardControl {
public:
    using Key = platform::WindowEvent::Key;

    /// scene: the game's scene (the keys' own routines run on routines); cardInFlight: whether any
    /// card is flying out, sliding back or handing its swipe over (GameScene::swipeInFlight()).
    KeyboardControl(platform::Scene& scene, platform::RoutineScheduler& routines, std::function<bool()> cardInFlight);
    KeyboardControl(const KeyboardControl&) = delete;
    KeyboardControl& operator=(const KeyboardControl&) = delete;

    void press(Key key);
    /// The focused node while it is in the ring; otherwise null, and the focus is dropped.
    platform::Node* focus() { return ring_.focus(); }
    /// Drops the focus (and with it the highlight): what a pointer press does.
    void clearFocus() { ring_.clearFocus(); }
    /// True while a keyboard swipe's drag is under way.
    bool swiping() const { return ring_.swiping(); }
    /// The focus ring as it stands, in drawing order.
    std::vector<platform::Node*> ring() const { return ring_.ring(); }

    /// Frames a keyboard swipe's drag takes, about 0.2 s.
    static constexpr int kSwipeSteps = platform::FocusRing::kSwipeSteps;

private:
    void back();
    void sideways(int direction);

    platform::Scene& scene_;
    std::function<bool()> cardInFlight_;
    platform::FocusRing ring_;  // stops a keyboard swipe under way as it goes
};

}  // namespace deepdeck
