#pragma once

#include <string>

#include "platform/ImageNode.h"
#include "platform/SceneBinder.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// One row of the skill box: the skill's picture, name, special description, level, value and
/// element.
struct SkillSlot {
    platform::ImageNode* SkillImg = nullptr;
    platform::TextNode* SkillName = nullptr;
    platform::TextNode* SkillDes = nullptr;
    platform::TextNode* SkillLevel = nullptr;
    platform::TextNode* SkillValue = nullptr;
    platform::TextNode* SkillProperty = nullptr;

    /// Binds the fields at prefix + "/" + field name (the field name alone for an empty prefix);
    /// each failure is recorded in the binder and leaves its field null.
    static SkillSlot bind(platform::SceneBinder& binder, const std::string& prefix = {});
};

}  // namespace deepdeck
