#pragma once

#include <algorithm>
#include <array>

#include "game/rules/Events.h"

namespace deepdeck::rules {

/// The draws the scene's sound and music choosers take from the run's random source, and their
/// ranges: a run played without a scene makes the same draws at the same moments, so a seed plays
/// the same run in the game and in the simulator. 0 for a cue whose sound is fixed.
constexpr int drawSpanOf(Cue cue) {
    switch (cue) {
        case Cue::battleMusic:
        case Cue::help:
            return 2;
        case Cue::miss:
        case Cue::eventGold:
        case Cue::rewardGold:
            return 3;
        case Cue::hit:
            return 6;
        default:
            return 0;
    }
}

/// The music chosen when a battle is won draws from three pieces.
inline constexpr int kWinMusicSpan = 3;
/// A monster without a voice of its own calls one of three goblin voices, drawn.
inline constexpr int kGoblinVoiceSpan = 3;

/// The monster entries with a voice of their own; every other entry draws a goblin voice.
inline constexpr std::array<int, 11> kVoicedMonsters{1, 2, 3, 4, 6, 11, 14, 20, 21, 23, 24};

constexpr bool hasOwnVoice(int monsterId) {
    return std::find(kVoicedMonsters.begin(), kVoicedMonsters.end(), monsterId) != kVoicedMonsters.end();
}

}  // namespace deepdeck::rules
