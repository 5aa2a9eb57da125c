#pragma once

#include <cstddef>
#include <functional>

#include "game/battle/Screens.h"
#include "platform/ButtonNode.h"
#include "platform/Event.h"
#include "platform/GridNode.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "ui/hud/MenuGroup.h"

namespace deepdeck {

/// The records button of the menu bar: opens the records box, listing the kill records as stored,
/// or closes it.
class RecordListBtn {
public:
    RecordListBtn(const platform::Services& services, const Screens& shared, MenuGroup& menus)
        : screens(shared), services_(services), menus_(menus) {}

    /// Closes the other boxes (MenuGroup); then closes the records box if it is open, or reloads the records
    /// from the store and rebuilds its rows below the container's first child (the scene's heading
    /// row, which stays), best first, and opens it.
    void OnClick();

    /// The scene's screens; the fields below name the boxes and buttons of the menu bar.
    const Screens& screens;
    platform::Node* const& RecordGridBox = screens.RecordGridBox;
    platform::Node* const& SkillBox = screens.SkillBox;
    platform::Node* const& ItemBox = screens.ItemBox;
    platform::Node* const& SetBox = screens.SetBox;
    platform::ButtonNode* const& ItemBtn = screens.ItemBtn;
    platform::ButtonNode* const& SkillBtn = screens.SkillBtn;
    platform::ButtonNode* const& RecordBtn = screens.RecordBtn;
    platform::ButtonNode* const& SettingBtn = screens.SettingBtn;
    /// The row template, carrying a RecordSlot.
    platform::Node* RecordSlotTemplate = nullptr;
    /// The row container; its first child belongs to the scene.
    platform::GridNode* RecordGrid = nullptr;
    /// What the box says while there is no record yet (shown only then).
    platform::Node* NoRecordsText = nullptr;

    /// Whether the record at this index of the list has a replay to watch (set by the front end
    /// that can play one); the row's Watch button shows only then.
    std::function<bool(std::size_t)> replayAvailable;
    /// Whether that replay no longer plays on this version of the game: the row says "made by an
    /// older version" in place of Watch.
    std::function<bool(std::size_t)> replayOutdated;
    /// Raised by a row's Watch button with the record's index in the list.
    platform::Event<std::size_t> watchRequested;

private:
    const platform::Services& services_;
    MenuGroup& menus_;
};

}  // namespace deepdeck
