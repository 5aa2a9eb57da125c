#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/Math.h"

namespace deepdeck::platform {

/// What a front end's window reports between frames, in the layout's reference units: the input
/// (pointer, wheel, keys) and what the window itself asks for. Each backend (the desktop window,
/// the browser page) translates its own events into these, so the game's keys and focus know no
/// backend.
struct WindowEvent {
    enum class Type { quit, pointerDown, pointerMove, pointerUp, wheel, key, redraw };
    Type type = Type::quit;
    Vec2 position;    ///< pointer events: reference units, y up, origin bottom-left
    /// Key events: which game key, or none for a key the game does not use.
    enum class Key { none, confirm, left, right, back, next, previous, up, down, pageUp, pageDown, home, end };
    Key key = Key::none;
    /// Wheel events: notches turned, positive towards the end of a list (down the page).
    float wheel = 0;
};

/// A key or gamepad button the game answers, under the name a script presses it by (the headless
/// driver's `key` command), so a script presses exactly what a window would deliver.
struct NamedKey {
    std::string_view name;
    WindowEvent::Key key;
};

/// Every key and button a backend maps, keyboard first, then the gamepad's. A backend binds its own
/// codes to these names (and to nothing else).
inline constexpr std::array<NamedKey, 21> kNamedKeys{{
    {"space", WindowEvent::Key::confirm},
    {"enter", WindowEvent::Key::confirm},
    {"keypad-enter", WindowEvent::Key::confirm},
    {"left", WindowEvent::Key::left},
    {"right", WindowEvent::Key::right},
    {"escape", WindowEvent::Key::back},
    {"tab", WindowEvent::Key::next},
    {"shift-tab", WindowEvent::Key::previous},
    {"up", WindowEvent::Key::up},
    {"down", WindowEvent::Key::down},
    {"pageup", WindowEvent::Key::pageUp},
    {"pagedown", WindowEvent::Key::pageDown},
    {"home", WindowEvent::Key::home},
    {"end", WindowEvent::Key::end},
    {"a", WindowEvent::Key::confirm},
    {"dpad-left", WindowEvent::Key::left},
    {"dpad-right", WindowEvent::Key::right},
    {"start", WindowEvent::Key::back},
    {"b", WindowEvent::Key::back},
    {"dpad-down", WindowEvent::Key::next},
    {"dpad-up", WindowEvent::Key::previous},
}};

/// The game key of the key or button of this name; nullopt for a name not mapped.
constexpr std::optional<WindowEvent::Key> keyNamed(std::string_view name) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.name == name) {
            return k.key;
        }
    }
    return std::nullopt;
}

}  // namespace deepdeck::platform
