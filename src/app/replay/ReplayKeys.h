#pragma once

#include <optional>
#include <string_view>

#include "app/replay/ReplayRecorder.h"
#include "app/replay/RulesFingerprint.h"
#include "platform/Scene.h"
#include "platform/WindowEvent.h"

namespace deepdeck {

/// The game key's name in a replay ("confirm", "left", "right", "back", "next", "previous", and the list's "up",
/// "down", "pageUp", "pageDown", "home", "end"): the key as the game took it, whichever key or button
/// of the device gave it.
inline std::string_view replayKeyName(platform::WindowEvent::Key key) {
    using Key = platform::WindowEvent::Key;
    switch (key) {
        case Key::confirm: return "confirm";
        case Key::left: return "left";
        case Key::right: return "right";
        case Key::back: return "back";
        case Key::next: return "next";
        case Key::previous: return "previous";
        case Key::up: return "up";
        case Key::down: return "down";
        case Key::pageUp: return "pageUp";
        case Key::pageDown: return "pageDown";
        case Key::home: return "home";
        case Key::end: return "end";
        case Key::none: break;
    }
    return "none";
}

/// The key a replay names; nullopt for a name it never writes.
inline std::optional<platform::WindowEvent::Key> replayKeyNamed(std::string_view name) {
    using Key = platform::WindowEvent::Key;
    for (Key key : {Key::confirm, Key::left, Key::right, Key::back, Key::next, Key::previous, Key::up, Key::down, Key::pageUp,
                    Key::pageDown, Key::home, Key::end}) {
        if (replayKeyName(key) == name) {
            return key;
        }
    }
    return std::nullopt;
}

/// A window's input as the game takes it, for the run's replay (none without a recorder). Every
/// front end calls it before the input reaches the game; the ad's own input is not the game's.
inline void recordWindowInput(ReplayRecorder* recorder, const platform::WindowEvent& event) {
    using Type = platform::WindowEvent::Type;
    if (!recorder) {
        return;
    }
    switch (event.type) {
        case Type::pointerDown: recorder->pointer('d', event.position); break;
        case Type::pointerMove: recorder->pointer('m', event.position); break;
        case Type::pointerUp: recorder->pointer('u', event.position); break;
        case Type::wheel: recorder->wheel(event.position, event.wheel); break;
        case Type::key: recorder->key(replayKeyName(event.key)); break;
        case Type::redraw:
        case Type::quit: break;
    }
}

/// Shows the game's scene stretched to a screen of this size (platform::Scene::stretchFor()), and
/// notes a change in the run's replay, so that it plays on the same shape whatever screen it is
/// watched on: what every front end does before a frame's input, and again when its screen takes
/// another shape. True when the stretch changed.
inline bool stretchToScreen(platform::Scene& scene, platform::Vec2 screen, ReplayRecorder* recorder) {
    const float before = scene.stretch();
    scene.setStretch(platform::Scene::stretchFor(scene.layoutSize(), screen.x, screen.y));
    if (scene.stretch() == before) {
        return false;
    }
    if (recorder) {
        recorder->stretch(scene.stretch(), stretchAnchors(scene));
    }
    return true;
}

}  // namespace deepdeck
