#pragma once

#include <cstddef>

#include "game/state/Player.h"
#include "platform/GridNode.h"
#include "platform/ImageNode.h"
#include "platform/Node.h"
#include "platform/Services.h"

namespace deepdeck {

/// The hero's four stat bars in the header: one icon per point of the present value of hit
/// points, mana, armor and gold. The maximum is not drawn. A bar is right after its rebuild and
/// does not follow the stat by itself: it is rebuilt when the player raises statChanged, which the
/// header subscribes to at construction (so the player must exist first, and outlive it).
class Header {
public:
    static Header* instance;

    explicit Header(const platform::Services& services);
    /// Stops listening to the hero's stat changes.
    ~Header();
    Header(const Header&) = delete;
    Header& operator=(const Header&) = delete;

    /// Add one icon per point of the stat (nothing for 0 or less) as the last children of the bar.
    void HpBar();
    void MpBar();
    void ArmorBar();
    void GoldBar();
    /// Remove every child of the bar's grid.
    void DestroyHpBar();
    void DestroyMpBar();
    void DestroyArmorBar();
    void DestroyGoldBar();
    /// Clear the bar, then build it again.
    void HpDisplay();
    void MpDisplay();
    void ArmorDisplay();
    void GoldDisplay();
    /// HP, then MP.
    void HpMpDisplay();
    /// HP, MP, armor, then gold.
    void AllDisplay();

    /// A bar never holds more icons than this: a stored value the game never writes (a corrupt
    /// store) must not build millions of nodes.
    static constexpr int kMostIcons = 999;

    platform::ImageNode* HpUnitTemplate = nullptr;
    platform::GridNode* HpBarGrid = nullptr;
    platform::ImageNode* MpUnitTemplate = nullptr;
    platform::GridNode* MpBarGrid = nullptr;
    platform::ImageNode* GoldUnitTemplate = nullptr;
    platform::GridNode* GoldBarGrid = nullptr;
    platform::ImageNode* ArmorUnitTemplate = nullptr;
    platform::GridNode* ArmorBarGrid = nullptr;

private:
    template <typename ReadStat>
    void build(platform::Node* unit, platform::GridNode* grid, const char* bar, ReadStat stat);
    static void clear(platform::GridNode* grid);
    void redraw(Stat stat);

    std::size_t statSubscription_ = 0;

    const platform::Services& services_;
};

}  // namespace deepdeck
