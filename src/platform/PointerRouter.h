#pragma once

#include <string>

#include "platform/Node.h"

namespace deepdeck::platform {

/// Turns raw pointer presses, moves and releases (screen reference units) into the scene's events:
/// a press on a draggable node starts a drag that follows the pointer until release; a press on an
/// adjustable slider puts its knob under the pointer, and the knob follows until release; a press
/// and release on the same button presses it; a press and release on a tappable node taps it.
///
/// What a pointer can reach is decided here and nowhere else: the keyboard asks hitAt() and
/// reaches() too, so a key never acts on a control a finger could not touch.
class PointerRouter {
public:
    explicit PointerRouter(Node& root) : root_(root) {}

    /// A press; returns the control it reached, or null when it reached none. One pointer at a
    /// time: a press while a drag is held first ends that drag where the pointer was last.
    Node* pointerDown(Vec2 at);
    void pointerMove(Vec2 at);
    void pointerUp(Vec2 at);
    /// A mouse wheel turned over a point, in notches (positive towards the end of a list): scrolls
    /// the scrollable grid a finger could drag there. Returns the grid, or null when none is there.
    Node* wheel(Vec2 at, float notches);

    /// The topmost visible control under the point in this router's tree, or null.
    Node* hit(Vec2 at) const { return hitAt(root_, at); }
    /// True from a press on a card or slider until its release.
    bool dragging() const { return !dragged_.empty() || !slid_.empty(); }

    /// Whether the input layer treats the node as a control: it takes drags or taps, or it is an
    /// interactable button or an adjustable slider.
    static bool isControl(const Node& node);
    /// The least a control reaches to a finger each way, in reference units: 44 CSS pixels on a
    /// phone 360 pixels wide, which shows the layout's 720 units across.
    static constexpr float kFingerSize = 88;

    /// The topmost visible control under the point (the last drawn), or null; where none is, the
    /// control nearest the point within its finger-sized area (its rectangle grown about its centre
    /// to kFingerSize each way), unless a surface drawn over it holds the point. A node with a filled
    /// background is a surface: it hides what lies under it, so a press on an open box or page never
    /// reaches a card or button beneath it. A surface inside a control (a card's title band, a
    /// badge) is part of that control.
    static Node* hitAt(Node& root, Vec2 at);
    /// Whether a pointer could reach the control now: at some point of its rectangle that lies on
    /// the screen (the root's rectangle), hitAt() finds it. A control that is hidden, covered by a
    /// surface or the card drawn over it, or off the screen is out of reach.
    static bool reaches(Node& root, const Node& control);

private:
    // Held by path, not pointer: the node may be destroyed and freed between two pointer events.
    Node* resolve(const std::string& path) const;

    Node& root_;
    std::string pressed_;
    std::string dragged_;
    std::string slid_;
    Vec2 lastAt_;  // the last press or move, where an interrupted drag ends
};

}  // namespace deepdeck::platform
