#pragma once

#include <string>

#include "platform/Node.h"

namespace deepdeck::platform {

/// Turns raw pointer presses, moves and releases (screen reference units) into the scene's events:
/// a press on a draggable node starts a drag that follows the pointer until release; a press and
/// release on the same button presses it; a press and release on a tappable node taps it. The
/// topmost visible node under the pointer wins (the last drawn).
class PointerRouter {
public:
    explicit PointerRouter(Node& root) : root_(root) {}

    void pointerDown(Vec2 at);
    void pointerMove(Vec2 at);
    void pointerUp(Vec2 at);

    /// The topmost visible node under the point that takes drags, taps or presses, or null.
    Node* hit(Vec2 at) const;
    bool dragging() const { return !dragged_.empty(); }

private:
    // Held by path, not pointer: the node may be destroyed and freed between two pointer events.
    Node* resolve(const std::string& path) const;

    Node& root_;
    std::string pressed_;
    std::string dragged_;
};

}  // namespace deepdeck::platform
