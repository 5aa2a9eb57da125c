#pragma once

#include "platform/ButtonNode.h"
#include "platform/Node.h"
#include "platform/Services.h"

namespace deepdeck {

/// The records button of the menu bar: opens the records box, listing the kill records as stored,
/// or closes it.
class RecordListBtn {
public:
    explicit RecordListBtn(const platform::Services& services) : services_(services) {}

    /// Closes the other boxes; then closes the records box if it is open, or reloads the records
    /// from the store and rebuilds its rows below the container's first child (the scene's heading
    /// row, which stays), best first, and opens it.
    void OnClick();

    platform::Node* RecordGridBox = nullptr;
    platform::Node* SkillBox = nullptr;
    platform::Node* ItemBox = nullptr;
    platform::Node* SetBox = nullptr;
    platform::ButtonNode* ItemBtn = nullptr;
    platform::ButtonNode* SkillBtn = nullptr;
    platform::ButtonNode* RecordBtn = nullptr;
    platform::ButtonNode* SettingBtn = nullptr;
    /// The row template, carrying a RecordSlot.
    platform::Node* RecordSlotTemplate = nullptr;
    /// The row container; its first child belongs to the scene.
    platform::Node* RecordGrid = nullptr;

private:
    const platform::Services& services_;
};

}  // namespace deepdeck
