#pragma once

#include "game/battle/Screens.h"
#include "platform/ButtonNode.h"
#include "platform/GridNode.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "ui/hud/MenuGroup.h"

namespace deepdeck {

/// The item button of the menu bar: opens the item box, listing the hero's items, or closes it.
class ItemListBtn {
public:
    ItemListBtn(const platform::Services& services, const Screens& shared, MenuGroup& menus)
        : screens(shared), services_(services), menus_(menus) {}

    /// Closes the other boxes (MenuGroup); then closes the item box if it is open, or rebuilds its rows from
    /// the hero's items, in list order, and opens it.
    void OnClick();

    /// The scene's screens; the fields below name the pages, boxes and buttons of the menu bar.
    const Screens& screens;
    platform::Node* const& MainPagePanel = screens.MainPagePanel;
    platform::Node* const& SecondPagePanel = screens.SecondPagePanel;
    platform::Node* const& ThirdPagePanel = screens.ThirdPagePanel;
    platform::Node* const& ItemBox = screens.ItemBox;
    platform::Node* ItemGridBox = nullptr;
    platform::GridNode* ItemGrid = nullptr;
    platform::Node* const& SkillBox = screens.SkillBox;
    platform::Node* const& RecordGridBox = screens.RecordGridBox;
    platform::Node* const& SetBox = screens.SetBox;
    platform::ButtonNode* const& ItemBtn = screens.ItemBtn;
    platform::ButtonNode* const& SkillBtn = screens.SkillBtn;
    platform::ButtonNode* const& RecordBtn = screens.RecordBtn;
    platform::ButtonNode* const& SettingBtn = screens.SettingBtn;
    /// The row template, carrying an ItemSlot.
    platform::Node* ItemSlotTemplate = nullptr;
    /// The row container: ItemGrid.
    platform::GridNode* const& tf = ItemGrid;

private:
    const platform::Services& services_;
    MenuGroup& menus_;
};

}  // namespace deepdeck
