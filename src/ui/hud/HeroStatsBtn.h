#pragma once

#include "platform/ButtonNode.h"
#include "platform/Node.h"
#include "platform/TextNode.h"
#include "ui/hud/MenuGroup.h"

namespace deepdeck {

/// The menu bar's hero button and its box: the hero's level, damage, hit ratio, armor and the
/// seven element bonuses, read from the hero's stored stats each time the box opens. It is one of
/// the menu boxes (MenuGroup): opening it closes the others, and opening another closes it.
class HeroStatsBtn {
public:
    explicit HeroStatsBtn(MenuGroup& menus);
    HeroStatsBtn(const HeroStatsBtn&) = delete;
    HeroStatsBtn& operator=(const HeroStatsBtn&) = delete;

    /// The press of the hero button: opens the box filled, or closes it.
    void OnClick();
    /// Writes the stats into the box.
    void Fill();

    // Scene references.
    platform::Node* HeroBox = nullptr;
    platform::ButtonNode* HeroBtn = nullptr;
    platform::TextNode* HeroBoxTitle = nullptr;
    /// The stat names, one a line, and their values beside them.
    platform::TextNode* HeroStatNames = nullptr;
    platform::TextNode* HeroStatValues = nullptr;

private:
    MenuGroup& menus_;
};

}  // namespace deepdeck
