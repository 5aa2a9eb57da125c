#pragma once

#include "platform/ButtonNode.h"
#include "platform/Node.h"

namespace deepdeck {

/// The settings button of the menu bar: opens the settings box with its volume sliders set to the
/// present volumes, or closes it.
class SetBtn {
public:
    /// Closes the other boxes; then closes the settings box if it is open, or sets the sliders and
    /// opens it.
    void SetBoxToggle();

    platform::Node* ItemBox = nullptr;
    platform::Node* SkillBox = nullptr;
    platform::Node* RecordGridBox = nullptr;
    platform::Node* SetBox = nullptr;
    platform::ButtonNode* ItemBtn = nullptr;
    platform::ButtonNode* SkillBtn = nullptr;
    platform::ButtonNode* RecordBtn = nullptr;
    platform::ButtonNode* SettingBtn = nullptr;
};

}  // namespace deepdeck
