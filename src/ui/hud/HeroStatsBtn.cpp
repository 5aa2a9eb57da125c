#include "ui/hud/HeroStatsBtn.h"

#include <array>
#include <string>

#include "audio/AudioController.h"
#include "game/catalog/LanguageManager.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

namespace {

// Zero gets a plus, "+0"; a negative number brings its own minus.
std::string signedNumber(int value) {
    // Appended: GCC 12's optimiser warns (-Wrestrict, falsely) about "+" + std::string.
    return std::string(value >= 0 ? "+" : "").append(std::to_string(value));
}

// The hit ratio counts in 36ths of a draw of two dice; the percent is what a player reads.
std::string hitRatioText(int hitRatio) {
    // Adding 18, half of 36, rounds to the nearest percent: a ratio of 10 gives 1018 / 36 = 28,
    // where plain division would give 27.
    const int percent = (hitRatio * 100 + 18) / 36;
    return std::to_string(percent) + "% (" + std::to_string(hitRatio) + "/36)";
}

}  // namespace

HeroStatsBtn::HeroStatsBtn(MenuGroup& menus) : menus_(menus) {}

void HeroStatsBtn::OnClick() {
    if (!HeroBox || !HeroBtn) {
        return;
    }
    if (!menus_.toggle(HeroBox, instanceOf<AudioController>().inventory1)) {
        return;
    }
    Fill();
    HeroBox->setShown(true);
}

void HeroStatsBtn::Fill() {
    const Player& p = instanceOf<Player>();
    const LanguageManager& lm = instanceOf<LanguageManager>();
    const HelpTexts& h = lm.help;
    platform::setText(HeroBoxTitle, h.heroTitle);
    // The bonuses are the stored ones, which every battle starts from.
    const std::array<std::pair<const std::string*, std::string>, 12> rows{{
        {&h.heroLevel, std::to_string(p.playerLevel())},
        {&h.heroDamage, std::to_string(p.playerDmg())},
        {&h.heroHitRatio, hitRatioText(p.hitRatio())},
        {&h.heroArmor, std::to_string(p.playerArmor()) + " / " + std::to_string(p.playerMaxArmor())},
        {&h.heroBonuses, ""},
        {&lm.skillStr15, signedNumber(p.FireBurf())},
        {&lm.skillStr14, signedNumber(p.IceBurf())},
        {&lm.skillStr16, signedNumber(p.LightningBurf())},
        {&lm.skillStr17, signedNumber(p.HolyBurf())},
        {&lm.skillStr18, signedNumber(p.PhysicsBurf())},
        {&lm.skillStr19, signedNumber(p.ArcaneBurf())},
        {&lm.skillStr20, signedNumber(p.NatureBurf())},
    }};
    std::string names;
    std::string values;
    for (const auto& [name, value] : rows) {
        // Chosen before names grows and used for both columns, so they get the same number of line
        // breaks and each value stays level with its name. The bonuses heading has an empty value
        // for the same reason: it holds its line.
        const char* separator = names.empty() ? "" : "\n";
        names += separator + *name;
        values += separator + value;
    }
    platform::setText(HeroStatNames, names);
    platform::setText(HeroStatValues, values);
}

}  // namespace deepdeck
