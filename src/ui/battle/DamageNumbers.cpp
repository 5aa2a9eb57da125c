#include "ui/battle/DamageNumbers.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/options/GameOptions.h"

namespace deepdeck {

namespace {

constexpr platform::Color kToMonster{255, 226, 120, 255};
constexpr platform::Color kToHero{255, 96, 84, 255};
// Over the monster's picture, and low on the card, above the hit-point bar.
constexpr float kMonsterY = 60;
constexpr float kHeroY = -130;
// Side by side, their plates apart: a half-turn deals at most a few blows (ticks, a skill, a combo,
// an extra attack); a fourth takes the first column again, by then risen out of the way.
constexpr std::array<float, 3> kColumns{0, -110, 110};

}  // namespace

DamageNumbers::DamageNumbers(const platform::Services& services, DataCenter& battle)
    : services_(services), battle_(battle) {
    subscription_ = battle_.damageDealt.add([this](DataCenter::Damage damage) { Show(damage); });
}

DamageNumbers::~DamageNumbers() {
    services_.routines.stopAll(this);
    battle_.damageDealt.remove(subscription_);
}

void DamageNumbers::Show(DataCenter::Damage damage) {
    if (!DamageNumberTemplate || !DamageNumberLayer) {
        return;
    }
    if (services_.routines.countFor(this) == 0) {
        placed_ = 0;
    }
    auto* number = static_cast<platform::TextNode*>(DamageNumberTemplate->instantiate(*DamageNumberLayer));
    // Appended: GCC 12's optimiser warns (-Wrestrict, falsely) about "-" + std::string.
    number->setText(std::string("-").append(std::to_string(damage.amount)));
    number->setColor(damage.toMonster ? kToMonster : kToHero);
    const float x = kColumns[placed_ % kColumns.size()];
    ++placed_;
    const platform::Vec3 from{x, damage.toMonster ? kMonsterY : kHeroY, 0};
    number->setPosition(from);
    const bool rise = !GameOptions(services_.store, services_.log).reducedMotion();
    services_.routines.start(this, Float(number, from, rise));
}

platform::Routine DamageNumbers::Float(platform::TextNode* number, platform::Vec3 from, bool rise) {
    const platform::Micros start = services_.clock.now();
    const platform::Micros duration = platform::secondsToMicros(kSeconds);
    for (platform::Micros t = start; t < start + duration; t = services_.clock.now()) {
        const float f = static_cast<float>(t - start) / static_cast<float>(duration);
        if (rise) {
            number->setPosition({from.x, from.y + kRise * f, from.z});
        }
        // Fully there for the first half, then fading out, its plate with it.
        number->setAlpha(f < 0.5f ? 1.0f : 2.0f * (1.0f - f));
        co_await platform::NextFrame();
    }
    // The layer is the numbers' own: nothing else removes them.
    number->destroy();
}

}  // namespace deepdeck
