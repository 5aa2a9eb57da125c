/*
 * Looks up the nodes of one log row by name and hands them back as a plain struct of pointers.
 */
#include "game/battle/SkillLogUnit.h"

namespace deepdeck {

using platform::ImageNode;
using platform::TextNode;

SkillLogUnit SkillLogUnit::bind(platform::SceneBinder& binder, const std::string& prefix) {
    // With the prefix "row", SkillImg is looked up at "row/SkillImg". An empty prefix needs its
    // own case, or the path would begin with a slash.
    auto at = [&prefix](const char* field) {
        return prefix.empty() ? std::string(field) : prefix + "/" + field;
    };
    SkillLogUnit unit;
    unit.SkillImg = binder.bind<ImageNode>(at("SkillImg"));
    unit.SkillName = binder.bind<TextNode>(at("SkillName"));
    unit.SkillDes = binder.bind<TextNode>(at("SkillDes"));
    unit.PlayerImg = binder.bind<ImageNode>(at("PlayerImg"));
    unit.MonsterImg = binder.bind<ImageNode>(at("MonsterImg"));
    unit.PlayerHp = binder.bind<TextNode>(at("PlayerHp"));
    unit.MonsterHp = binder.bind<TextNode>(at("MonsterHp"));
    unit.SkillCombo = binder.bind<TextNode>(at("SkillCombo"));
    return unit;
}

}  // namespace deepdeck
