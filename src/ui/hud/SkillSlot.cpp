/*
 * Fills a skill row's node pointers by looking up each field's own name through the binder.
 */
#include "ui/hud/SkillSlot.h"

namespace deepdeck {

SkillSlot SkillSlot::bind(platform::SceneBinder& binder, const std::string& prefix) {
    // With the prefix "Row" the level is sought at "Row/SkillLevel", without one at "SkillLevel".
    auto at = [&prefix](const char* field) {
        return prefix.empty() ? std::string(field) : prefix + "/" + field;
    };
    // The binder collects the failures, so the caller must ask it whether the row is usable.
    SkillSlot slot;
    slot.SkillImg = binder.bind<platform::ImageNode>(at("SkillImg"));
    slot.SkillName = binder.bind<platform::TextNode>(at("SkillName"));
    slot.SkillDes = binder.bind<platform::TextNode>(at("SkillDes"));
    slot.SkillLevel = binder.bind<platform::TextNode>(at("SkillLevel"));
    slot.SkillValue = binder.bind<platform::TextNode>(at("SkillValue"));
    slot.SkillProperty = binder.bind<platform::TextNode>(at("SkillProperty"));
    return slot;
}

}  // namespace deepdeck
