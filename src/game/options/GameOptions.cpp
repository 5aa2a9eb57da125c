#include "game/options/GameOptions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

namespace deepdeck {

namespace {

std::string_view hintKey(GameOptions::Hint hint) {
    // The enumerator's value is the index, so Hint and kHintKeys must keep the same order.
    return GameOptions::kHintKeys[static_cast<std::size_t>(hint)];
}

}  // namespace

int GameOptions::choice(std::string_view key, const int* first, const int* last, int fallback) const {
    const std::optional<platform::StoredValue> value = store_.value(key);
    if (!value) {
        return fallback;
    }
    if (!std::holds_alternative<int>(*value)) {
        log_.once(std::string("options:") + std::string(key), platform::Log::Level::warning,
                  "options: stored \"" + std::string(key) + "\" is not a whole number; using " +
                      std::to_string(fallback) + " (choose again in the settings box)");
        return fallback;
    }
    const int stored = std::get<int>(*value);
    if (std::find(first, last, stored) == last) {
        log_.once(std::string("options:") + std::string(key), platform::Log::Level::warning,
                  "options: stored \"" + std::string(key) + "\" is " + std::to_string(stored) +
                      ", which is not one of the choices; using " + std::to_string(fallback) +
                      " (choose again in the settings box)");
        return fallback;
    }
    return stored;
}

int GameOptions::battleSpeed() const {
    return choice(kBattleSpeedKey, kBattleSpeeds.begin(), kBattleSpeeds.end(), kBattleSpeeds.front());
}

void GameOptions::setBattleSpeed(int speed) {
    if (std::find(kBattleSpeeds.begin(), kBattleSpeeds.end(), speed) != kBattleSpeeds.end()) {
        store_.setInt(kBattleSpeedKey, speed);
    }
}

double GameOptions::turnPauseSeconds() const {
    // The divisor can't be 0: battleSpeed() returns a listed speed or the fallback 1.
    return kBaseTurnPause / battleSpeed();
}

int GameOptions::textSize() const {
    return choice(kTextSizeKey, kTextSizes.begin(), kTextSizes.end(), kTextSizes.front());
}

void GameOptions::setTextSize(int percent) {
    if (std::find(kTextSizes.begin(), kTextSizes.end(), percent) != kTextSizes.end()) {
        store_.setInt(kTextSizeKey, percent);
    }
}

bool GameOptions::reducedMotion() const {
    static constexpr std::array<int, 2> kChoices{0, 1};
    return choice(kReducedMotionKey, kChoices.begin(), kChoices.end(), 0) == 1;
}

void GameOptions::setReducedMotion(bool reduced) {
    store_.setInt(kReducedMotionKey, reduced ? 1 : 0);
}

bool GameOptions::haptics() const {
    static constexpr std::array<int, 2> kChoices{0, 1};
    return choice(kHapticsKey, kChoices.begin(), kChoices.end(), 1) == 1;
}

void GameOptions::setHaptics(bool on) {
    store_.setInt(kHapticsKey, on ? 1 : 0);
}

bool GameOptions::hintDone(Hint hint) const {
    return store_.getInt(hintKey(hint), 0) != 0;
}

void GameOptions::markHintDone(Hint hint) {
    if (!hintDone(hint)) {
        store_.setInt(hintKey(hint), 1);
    }
}

}  // namespace deepdeck
