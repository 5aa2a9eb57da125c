#pragma once

#include <string>

#include "platform/Scene.h"

namespace deepdeck {

/// Plays the game from the keyboard (or a gamepad mapped onto the same keys) through the very events
/// a finger makes: Space or Enter taps the face-down card (or presses the focused button), Left and
/// Right swipe the showing card by a real drag spread over frames, so the banner, its sound and the
/// dispatch are the ones a swipe with the mouse gets; Escape opens and closes the settings box; Tab
/// moves the focus over the visible buttons.
class KeyboardControl {
public:
    enum class Key { confirm, left, right, back, next };

    explicit KeyboardControl(platform::Scene& scene) : scene_(scene) {}

    void press(Key key);
    /// One step of a keyboard swipe in progress; call once per frame, before the frame's end.
    void frame();

    /// The focused button, or null.
    platform::Node* focus() const;
    bool swiping() const { return !swipePath_.empty(); }

private:
    platform::Node* showingCard() const;
    void moveFocus();

    platform::Scene& scene_;
    std::string focusPath_;  // by path: the node may be destroyed between key presses
    std::string swipePath_;
    platform::Vec2 from_;
    platform::Vec2 to_;
    int step_ = 0;
};

}  // namespace deepdeck
