#pragma once

#include <array>
#include <string_view>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace deepdeck {

/// The player's options and first-run hints, kept in the preference store beside the run. Every key
/// starts with "option.", which no key of the run, the records or the volumes does, and none is
/// touched by a new game or the exit: options outlive runs.
///
/// Reads never trust the store: a value the game never writes (edited by hand, or damaged: out of
/// the choices, or of another type) is logged once and read as the default, and the stored value is
/// left as it is.
class GameOptions {
public:
    /// How many turns a battle plays in the time of one: 1, 2 or 4.
    static constexpr std::string_view kBattleSpeedKey = "option.battleSpeed";
    /// 1: no tilt and no fly-out of a swiped card, a fade instead; no rising damage numbers.
    static constexpr std::string_view kReducedMotionKey = "option.reducedMotion";

    static constexpr std::array<int, 3> kBattleSpeeds{1, 2, 4};
    /// Every text's size, in percent of its size in the layout: 100, 125 or 150.
    static constexpr std::string_view kTextSizeKey = "option.textSize";
    static constexpr std::array<int, 3> kTextSizes{100, 125, 150};

    /// 0: no vibration on a hit taken, a level-up or a record filed; 1 (or nothing stored): vibrate
    /// where the device can.
    static constexpr std::string_view kHapticsKey = "option.haptics";

    /// The first-run hints, each shown until the player has done its act once.
    enum class Hint { tapToOpen, swipeToGoOn, swipeToFight };
    static constexpr std::array<std::string_view, 3> kHintKeys{"option.hintDone.tapToOpen",
                                                               "option.hintDone.swipeToGoOn",
                                                               "option.hintDone.swipeToFight"};

    GameOptions(platform::PreferenceStore& store, platform::Log& log) : store_(store), log_(log) {}

    /// 1, 2 or 4; 1 when nothing (or something else) is stored.
    int battleSpeed() const;
    void setBattleSpeed(int speed);
    /// The pause between two battle turns: 0.4 seconds at 1x, 0.2 at 2x, 0.1 at 4x.
    double turnPauseSeconds() const;

    /// 100, 125 or 150; 100 when nothing (or something else) is stored.
    int textSize() const;
    void setTextSize(int percent);
    /// The text size as a factor: 1, 1.25 or 1.5.
    float textScale() const { return static_cast<float>(textSize()) / 100; }

    bool reducedMotion() const;
    void setReducedMotion(bool reduced);

    /// True (the default) unless the player turned vibration off.
    bool haptics() const;
    void setHaptics(bool on);

    /// Whether the player has done the hint's act once.
    bool hintDone(Hint hint) const;
    /// Notes the act; writes only the first time.
    void markHintDone(Hint hint);

    /// The pause at 1x: one turn every 0.4 seconds.
    static constexpr double kBaseTurnPause = 0.4;

private:
    int choice(std::string_view key, const int* first, const int* last, int fallback) const;

    platform::PreferenceStore& store_;
    platform::Log& log_;
};

}  // namespace deepdeck
