#pragma once

#include "game/battle/Screens.h"
#include "platform/ButtonNode.h"
#include "platform/GridNode.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "ui/hud/MenuGroup.h"

namespace deepdeck {

/// The skill button of the menu bar: opens the skill box, listing the hero's skills with their
/// levels, or closes it.
class SkillListBtn {
public:
    SkillListBtn(const platform::Services& services, const Screens& shared, MenuGroup& menus)
        : screens(shared), services_(services), menus_(menus) {}

    /// Closes the other boxes (MenuGroup); then closes the skill box if it is open, or rebuilds its rows from
    /// the hero's skills, in list order, and opens it. A skill never upgraded shows level 1, one at
    /// DataCenter::skillLevelUpLevel (5) or more "Max".
    void OnClick();

    /// The scene's screens; the fields below name the pages, boxes and buttons of the menu bar.
    const Screens& screens;
    platform::Node* const& MainPagePanel = screens.MainPagePanel;
    platform::Node* const& SecondPagePanel = screens.SecondPagePanel;
    platform::Node* const& ThirdPagePanel = screens.ThirdPagePanel;
    platform::Node* const& SkillBox = screens.SkillBox;
    platform::Node* SkillGridBox = nullptr;
    platform::GridNode* SkillGrid = nullptr;
    platform::ButtonNode* const& ItemBtn = screens.ItemBtn;
    platform::ButtonNode* const& SkillBtn = screens.SkillBtn;
    platform::ButtonNode* const& RecordBtn = screens.RecordBtn;
    platform::ButtonNode* const& SettingBtn = screens.SettingBtn;
    platform::Node* const& ItemBox = screens.ItemBox;
    platform::Node* const& RecordGridBox = screens.RecordGridBox;
    platform::Node* const& SetBox = screens.SetBox;
    /// The row template, carrying a SkillSlot.
    platform::Node* SkillSlotTemplate = nullptr;
    /// The row container: SkillGrid.
    platform::GridNode* const& tf = SkillGrid;

private:
    const platform::Services& services_;
    MenuGroup& menus_;
};

}  // namespace deepdeck
