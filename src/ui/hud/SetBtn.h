#pragma once

#include "game/battle/Screens.h"
#include "platform/ButtonNode.h"
#include "platform/Node.h"
#include "ui/hud/MenuGroup.h"

namespace deepdeck {

/// The settings button of the menu bar: opens the settings box with its volume sliders set to the
/// present volumes, or closes it.
class SetBtn {
public:
    SetBtn(const Screens& shared, MenuGroup& menus) : screens(shared), menus_(menus) {}

    /// Closes the other boxes (MenuGroup); then closes the settings box if it is open, or sets the sliders and
    /// opens it.
    void SetBoxToggle();

    /// The scene's screens; the fields below name the boxes and buttons of the menu bar.
    const Screens& screens;
    platform::Node* const& ItemBox = screens.ItemBox;
    platform::Node* const& SkillBox = screens.SkillBox;
    platform::Node* const& RecordGridBox = screens.RecordGridBox;
    platform::Node* const& SetBox = screens.SetBox;
    platform::ButtonNode* const& ItemBtn = screens.ItemBtn;
    platform::ButtonNode* const& SkillBtn = screens.SkillBtn;
    platform::ButtonNode* const& RecordBtn = screens.RecordBtn;
    platform::ButtonNode* const& SettingBtn = screens.SettingBtn;

private:
    MenuGroup& menus_;
};

}  // namespace deepdeck
