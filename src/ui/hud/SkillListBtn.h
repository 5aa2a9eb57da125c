#pragma once

#include "platform/ButtonNode.h"
#include "platform/Node.h"
#include "platform/Services.h"

namespace deepdeck {

/// The skill button of the menu bar: opens the skill box, listing the hero's skills with their
/// levels, or closes it.
class SkillListBtn {
public:
    explicit SkillListBtn(const platform::Services& services) : services_(services) {}

    /// Closes the other boxes; then closes the skill box if it is open, or rebuilds its rows from
    /// the hero's skills, in list order, and opens it. A skill never upgraded shows level 1, one at
    /// DataCenter::skillLevelUpLevel (5) or more "Max".
    void OnClick();

    platform::Node* MainPagePanel = nullptr;
    platform::Node* SecondPagePanel = nullptr;
    platform::Node* ThirdPagePanel = nullptr;
    platform::Node* SkillBox = nullptr;
    platform::Node* SkillGridBox = nullptr;
    platform::Node* SkillGrid = nullptr;
    platform::ButtonNode* ItemBtn = nullptr;
    platform::ButtonNode* SkillBtn = nullptr;
    platform::ButtonNode* RecordBtn = nullptr;
    platform::ButtonNode* SettingBtn = nullptr;
    platform::Node* ItemBox = nullptr;
    platform::Node* RecordGridBox = nullptr;
    platform::Node* SetBox = nullptr;
    /// The row template, carrying a SkillSlot.
    platform::Node* SkillSlotTemplate = nullptr;
    /// The row container.
    platform::Node* tf = nullptr;

private:
    const platform::Services& services_;
};

}  // namespace deepdeck
