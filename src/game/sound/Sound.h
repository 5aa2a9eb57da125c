#pragma once

#include <cstdint>

#include "platform/Event.h"

namespace deepdeck {

/// Every sound the game asks for. The game names a sound and includes no sound code: the sound
/// layer (src/audio) listens to `SoundRequests` and turns each into its clip, its chooser or its
/// music. A chooser draws from the game's random source when it plays, so requests are delivered at
/// once, in order, as the calls they replace were.
enum class Sound : std::uint8_t {
    // One clip each.
    menuSelect,
    card1,
    spell1,
    spell2,
    trap2,
    page10,
    foleyArmor1,
    weapon2,
    objectSmall1,
    potion1,
    potion11,
    magic1,
    magic10,
    specialClick1,
    foodEat1,
    zingle1,
    zingle2,
    blackSmith,  // the smith's blow, and a second one after a pause
    // A clip drawn from a few.
    randomGold,
    randomHit,
    randomHitMiss,
    randomHelp,
    randomGoblin,
    // The monsters' voices.
    dragon1,
    dragon2,
    manAttack4,
    onIt,
    comeHere,
    comeOver,
    goAway,
    onMyWay,
    laugh,
    lookOverThere,
    whatWant,
    // Music, each a piece drawn from its set.
    titleMusic,  // the calm set, looping: the title page's start
    calmMusic,
    battleMusic,
    endingMusic,
};

/// Where the game's sound requests go; the scene holds one.
class SoundRequests {
public:
    static SoundRequests* instance;

    SoundRequests() = default;
    SoundRequests(const SoundRequests&) = delete;
    SoundRequests& operator=(const SoundRequests&) = delete;

    platform::Event<Sound> requested;
};

/// Asks for a sound. Silent in a scene with no sound layer listening (a test's partial scene).
inline void playSound(Sound sound) {
    if (SoundRequests::instance != nullptr) {
        SoundRequests::instance->requested.raise(sound);
    }
}

}  // namespace deepdeck
