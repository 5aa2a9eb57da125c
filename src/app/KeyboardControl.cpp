#include "app/KeyboardControl.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/ButtonNode.h"

namespace deepdeck {

using platform::Node;

namespace {

// The button Escape presses: it opens and closes the settings box.
constexpr std::string_view kSettingsButton = "MenuBar/SettingBtn";

// Escape closes the panels that open over a page where there is no settings box to toggle: each
// with the button that closes it, pressed as a finger would.
struct Closing {
    std::string_view panel;
    std::string_view button;
};
constexpr std::array<Closing, 2> kClosings{{
    {"IntroPagePanel/SoundPanel", "IntroPagePanel/SoundBtn"},
    {"LegendBox", "LegendBox/LegendCloseBtn"},
}};

}  // namespace

KeyboardControl::KeyboardControl(platform::Scene& scene, platform::RoutineScheduler& routines,
                                 std::function<bool()> cardInFlight)
    : scene_(scene), cardInFlight_(std::move(cardInFlight)), ring_(scene, routines) {}

void KeyboardControl::press(Key key) {
    switch (key) {
        case Key::next:
            ring_.moveFocus(1);
            return;
        case Key::previous:
            ring_.moveFocus(-1);
            return;
        case Key::back:
            back();
            return;
        case Key::confirm:
            ring_.confirm();
            return;
        case Key::left:
            sideways(-1);
            return;
        case Key::right:
            sideways(1);
            return;
        case Key::up:
        case Key::down:
        case Key::pageUp:
        case Key::pageDown:
        case Key::home:
        case Key::end:
            ring_.scroll(key);
            return;
        case Key::none:
            return;
    }
}

void KeyboardControl::back() {
    ring_.clearFocus();
    for (const Closing& c : kClosings) {
        Node* panel = scene_.find(c.panel);
        Node* button = scene_.find(c.button);
        if (panel && panel->visible() && ring_.reachable(button)) {
            if (auto* b = dynamic_cast<platform::ButtonNode*>(button)) {
                b->press();
                return;
            }
        }
    }
    Node* settings = scene_.find(kSettingsButton);
    if (ring_.reachable(settings)) {
        static_cast<platform::ButtonNode*>(settings)->press();
    }
}

void KeyboardControl::sideways(int direction) {
    if (ring_.slide(direction)) {
        return;
    }
    // A second swipe now would grab the card that is already flying out, and its dispatch would
    // take away the next card before the player sees it.
    if (cardInFlight_ && cardInFlight_()) {
        return;
    }
    ring_.swipe(direction);
}

}  // namespace deepdeck
