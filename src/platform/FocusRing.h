#pragma once

#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/WindowEvent.h"

namespace deepdeck::platform {

/// Moves about a scene from the keyboard (or a gamepad) through the very events a finger makes,
/// and only on what a finger could touch at that moment (PointerRouter::reaches) within the
/// top-most layer: the last shown surface among the scene's top-level nodes (a page, an open box,
/// an offer) and whatever is drawn after it (a bar over a box), or the whole screen when no such
/// surface shows. So no key reaches a node a finger could not touch.
///
/// The focus ring is the reachable controls of that layer (cards, sliders, buttons; a list that
/// scrolls is left to the scroll keys), siblings in reading order and the tree deciding between
/// groups. The focus never outlives its reach: a focused node that leaves the ring (hidden,
/// covered, behind a box that opened) is dropped for good. What a key means is the caller's
/// (KeyboardControl binds the game's keys); this holds the focus and the moves.
class FocusRing {
public:
    FocusRing(Scene& scene, RoutineScheduler& routines) : scene_(scene), routines_(routines) {}
    /// Stops a swipe under way.
    ~FocusRing();
    FocusRing(const FocusRing&) = delete;
    FocusRing& operator=(const FocusRing&) = delete;

    /// The focus ring as it stands, in order.
    std::vector<Node*> ring() const;
    /// The focused node while it is in the ring; otherwise null, and the focus is dropped.
    Node* focus();
    /// Drops the focus (and with it the highlight): what a pointer press does.
    void clearFocus() { focusPath_.clear(); }
    /// Whether the node is in the ring now.
    bool reachable(const Node* node) const;

    /// The next control of the ring (step 1), or the one before (step -1), wrapping round; with no
    /// focus, forward starts at the first control and backward at the last.
    void moveFocus(int step);
    /// Presses the focused button, or taps the focused tappable node; with neither, taps the
    /// top-most tappable node of the ring (the last drawn), where a finger could.
    void confirm();
    /// Moves the focused slider a step (a tenth of its range) by direction; false when no slider
    /// has the focus.
    bool slide(int direction);
    /// Swipes the top-most reachable draggable node (the last drawn) by direction, left or right: a
    /// real drag to near the screen's edge spread over kSwipeSteps frames, so the node's handlers
    /// see what a mouse swipe gives them. False when there is none or a swipe is under way.
    bool swipe(int direction);
    /// True while a swipe's drag is under way.
    bool swiping() const;
    /// Up, Down, PageUp, PageDown, Home and End move the top-most reachable scrollable list: by a
    /// row, by its height less a row, to its first and last rows. Other keys do nothing.
    void scroll(WindowEvent::Key key);

    /// Frames a swipe's drag takes, about 0.2 s.
    static constexpr int kSwipeSteps = 12;

private:
    /// The ring, and (when lists is given) the reachable scrollable lists of the same layer.
    std::vector<Node*> layer(std::vector<Node*>* lists) const;
    /// The drag of a swipe, one step a frame, let go on the last.
    Routine Swipe(std::string path, Vec2 from, Vec2 to);

    Scene& scene_;
    RoutineScheduler& routines_;
    std::string focusPath_;  // by path: the node may be destroyed between key presses
};

}  // namespace deepdeck::platform
