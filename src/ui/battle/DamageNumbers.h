#pragma once

#include <cstddef>

#include "game/battle/DataCenter.h"
#include "platform/Node.h"
#include "platform/Routine.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// Floating damage numbers on the battle card: every blow of a battle puts its amount ("-3") on the
/// card, over the monster for the hero's blows and low on the card, in red, for the monster's.
/// Each number rises and fades over kSeconds, then is removed; with reduced motion it only fades.
/// Blows of one half-turn are set side by side so their numbers never cover each other.
class DamageNumbers {
public:
    DamageNumbers(const platform::Services& services, DataCenter& battle);
    /// Stops the numbers' routines and unsubscribes.
    ~DamageNumbers();
    DamageNumbers(const DamageNumbers&) = delete;
    DamageNumbers& operator=(const DamageNumbers&) = delete;

    /// Shows one number for a blow.
    void Show(DataCenter::Damage damage);

    /// Seconds a number lives.
    static constexpr double kSeconds = 0.8;
    /// How far a number rises, in reference units.
    static constexpr float kRise = 70;

    // Scene references: the number's template and the panel on the card the numbers go into.
    platform::TextNode* DamageNumberTemplate = nullptr;
    platform::Node* DamageNumberLayer = nullptr;

private:
    platform::Routine Float(platform::TextNode* number, platform::Vec3 from, bool rise);

    const platform::Services& services_;
    DataCenter& battle_;
    std::size_t subscription_ = 0;
    // Counts the numbers under way, to place each beside the ones still showing.
    unsigned placed_ = 0;
};

}  // namespace deepdeck
