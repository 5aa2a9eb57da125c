#pragma once

#include <string>
#include <vector>

#include "backends/sdl/SdlWindow.h"
#include "platform/Node.h"
#include "platform/Routine.h"

namespace deepdeck {

class GameScene;

/// Plays the game from the keyboard (or a gamepad mapped onto the same keys) through the very events
/// a finger makes, and only on what a finger could touch at that moment (PointerRouter::reaches)
/// within the top-most layer: the last shown surface among the scene's top-level nodes (the title
/// page, an open box, the ad offer) and whatever is drawn after it (the menu bar over a menu box),
/// or the whole screen when no such surface shows. So no key reaches the face-down card under the
/// opened one, nor a card or button behind an open box or offer.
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
/// - Close (the web page's Back; no key of the window gives it) closes the top-most open surface
///   (closable()) by pressing the button a finger would close it with, and nothing else: with
///   nothing open it does nothing, and the page lets Back leave.
///
/// The focus never outlives its reach: a focused node that leaves the ring (hidden, covered, behind
/// a box that opened) is dropped for good, and a pointer press drops it too (clearFocus()).
class KeyboardControl {
public:
    using Key = platform::WindowEvent::Key;

    explicit KeyboardControl(GameScene& scene);
    /// Stops a keyboard swipe under way.
    ~KeyboardControl();
    KeyboardControl(const KeyboardControl&) = delete;
    KeyboardControl& operator=(const KeyboardControl&) = delete;

    void press(Key key);
    /// The focused node while it is in the ring; otherwise null, and the focus is dropped.
    platform::Node* focus();
    /// Drops the focus (and with it the highlight): what a pointer press does.
    void clearFocus() { focusPath_.clear(); }
    /// True while a keyboard swipe's drag is under way.
    bool swiping() const;
    /// The focus ring as it stands, in drawing order.
    std::vector<platform::Node*> ring() const;
    /// The path of the top-most open surface that Close would close (the exit question, the legend,
    /// the hero's stats, a menu box, the title page's sound panel, the battle log), or empty when
    /// none is open.
    std::string_view closable() const;

    /// Frames a keyboard swipe's drag takes, about 0.2 s.
    static constexpr int kSwipeSteps = 12;

private:
    /// Tab: the next control of the ring (step 1), Shift+Tab the one before (step -1).
    void moveFocus(int step);
    void confirm();
    void back();
    void close();
    void sideways(int direction);
    /// Up, Down, PageUp, PageDown, Home and End move the top-most reachable scrollable list.
    void scroll(Key key);
    /// The ring, and (when lists is given) the reachable scrollable lists of the same layer.
    std::vector<platform::Node*> layer(std::vector<platform::Node*>* lists) const;
    /// The drag of a keyboard swipe, one step a frame, let go on the last.
    platform::Routine Swipe(std::string path, platform::Vec2 from, platform::Vec2 to);

    GameScene& scene_;
    platform::RoutineScheduler& routines_;
    std::string focusPath_;  // by path: the node may be destroyed between key presses
};

}  // namespace deepdeck
