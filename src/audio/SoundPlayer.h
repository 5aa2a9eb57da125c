#pragma once

#include <cstddef>

#include "game/sound/Sound.h"

namespace deepdeck {

/// Plays what the game asks for: each `Sound` to its clip on the effects' controller, its chooser,
/// or its music on the music's controller. The one place that knows which clip a request means.
class SoundPlayer {
public:
    static SoundPlayer* instance;

    SoundPlayer() = default;
    /// Stops listening.
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    /// The scene-start step, before any other: listens to the game's requests.
    void Start();
    /// Plays one request now.
    static void play(Sound sound);

private:
    std::size_t listener_ = 0;
};

}  // namespace deepdeck
