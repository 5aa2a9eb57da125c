/*
 * Draws four stats as rows of icons, cloning a template into a grid once per point. A stat change
 * reaches redraw, which picks the one bar concerned; its Display method empties the grid and
 * builds it again from the player's present value. Building only appends, so a build without the
 * clearing before it would add a second set of icons.
 */
#include "ui/hud/Header.h"

#include <string>

#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

Header* Header::instance = nullptr;

Header::Header(const platform::Services& services) : services_(services) {
    // With no player yet, nothing is subscribed and no later attempt is made; the bars then change
    // only when a Display method is called.
    if (Player::instance != nullptr) {
        statSubscription_ = Player::instance->statChanged.add([this](Stat stat) { redraw(stat); });
    }
}

Header::~Header() {
    // Looked up again rather than kept, so a player already gone is skipped.
    if (Player::instance != nullptr) {
        Player::instance->statChanged.remove(statSubscription_);
    }
}

// Shared by the four bars, which differ only in their nodes, their name in the log and the reader
// passed as stat.
template <typename ReadStat>
void Header::build(platform::Node* unit, platform::GridNode* grid, const char* bar, ReadStat stat) {
    if (unit == nullptr || grid == nullptr) {
        return;
    }
    const Player& player = instanceOf<Player>();
    // The stat is read again before each icon, as the bar has always done.
    for (int i = 0; i < stat(player); ++i) {
        // Reached only above the cap: a stat of 999 ends the loop by itself, while 1000 gets 999
        // icons and then the warning.
        if (i == kMostIcons) {
            // The key holds the bar's name, so a warning about one bar does not silence another's.
            services_.log.once(std::string("header:") + bar, platform::Log::Level::warning,
                               std::string("header: the ") + bar + " bar stops at " +
                                   std::to_string(kMostIcons) + " icons; the stored value " +
                                   std::to_string(stat(player)) + " is more than the game ever gives");
            return;
        }
        unit->instantiate(*grid);
    }
}

void Header::clear(platform::GridNode* grid) {
    if (grid) {
        grid->destroyChildren();
    }
}

void Header::HpBar() {
    build(HpUnitTemplate, HpBarGrid, "HP", [](const Player& p) { return p.playerHp(); });
}

void Header::MpBar() {
    build(MpUnitTemplate, MpBarGrid, "MP", [](const Player& p) { return p.playerMp(); });
}

void Header::ArmorBar() {
    build(ArmorUnitTemplate, ArmorBarGrid, "armor", [](const Player& p) { return p.playerArmor(); });
}

void Header::GoldBar() {
    build(GoldUnitTemplate, GoldBarGrid, "gold", [](const Player& p) { return p.gold(); });
}

void Header::DestroyHpBar() {
    clear(HpBarGrid);
}

void Header::DestroyMpBar() {
    clear(MpBarGrid);
}

void Header::DestroyArmorBar() {
    clear(ArmorBarGrid);
}

void Header::DestroyGoldBar() {
    clear(GoldBarGrid);
}

void Header::HpDisplay() {
    DestroyHpBar();
    HpBar();
}

void Header::MpDisplay() {
    DestroyMpBar();
    MpBar();
}

void Header::ArmorDisplay() {
    DestroyArmorBar();
    ArmorBar();
}

void Header::GoldDisplay() {
    DestroyGoldBar();
    GoldBar();
}

void Header::redraw(Stat stat) {
    switch (stat) {
        case Stat::hp:
            HpDisplay();
            break;
        case Stat::mp:
            MpDisplay();
            break;
        case Stat::armor:
            ArmorDisplay();
            break;
        case Stat::gold:
            GoldDisplay();
            break;
    }
}

void Header::HpMpDisplay() {
    HpDisplay();
    MpDisplay();
}

void Header::AllDisplay() {
    HpDisplay();
    MpDisplay();
    ArmorDisplay();
    GoldDisplay();
}

}  // namespace deepdeck
