#pragma once

#include <array>

#include "app/Runtime.h"

namespace deepdeck {

class GameScene;

/// Light vibrations where the device has a motor, at three moments a player feels: a blow the hero
/// takes, the hero's level-up, and a kill record filed. Each is an event the game raises (the
/// battle's damageDealt, Player::leveledUp, RecordCon::recordFiled); the game itself never reaches
/// the motor. The player's switch (GameOptions::haptics, in the settings box) is read at each
/// pulse, so turning it off stops the next one. Also tells the settings box whether the device can
/// vibrate. Call after each scene is made; the listeners die with the scene's controllers.
void connectHaptics(Runtime& runtime, GameScene& scene);

/// The patterns, in milliseconds on, off, on...: short for a blow, a double tap for a level-up, a
/// longer triple for a record.
inline constexpr std::array<int, 1> kHitPulse{25};
inline constexpr std::array<int, 3> kLevelUpPulse{40, 60, 40};
inline constexpr std::array<int, 5> kRecordPulse{60, 80, 60, 80, 120};

}  // namespace deepdeck
