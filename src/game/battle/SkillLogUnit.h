#pragma once

#include <string>

#include "platform/ImageNode.h"
#include "platform/SceneBinder.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// One row of the battle log: the eight labels and images that both row templates carry, found by
/// name below the row (or below a template, to check it at start-up).
struct SkillLogUnit {
    platform::ImageNode* SkillImg = nullptr;
    platform::TextNode* SkillName = nullptr;
    platform::TextNode* SkillDes = nullptr;
    platform::ImageNode* PlayerImg = nullptr;
    platform::ImageNode* MonsterImg = nullptr;
    platform::TextNode* PlayerHp = nullptr;
    platform::TextNode* MonsterHp = nullptr;
    platform::TextNode* SkillCombo = nullptr;

    /// Binds the eight fields at prefix + "/" + field name (at the field name alone for an empty
    /// prefix); each failure is recorded in the binder and leaves its field null.
    static SkillLogUnit bind(platform::SceneBinder& binder, const std::string& prefix = {});
};

}  // namespace deepdeck
