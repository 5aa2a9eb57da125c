#include "ui/hud/SkillListBtn.h"

#include <string>

#include "audio/AudioController.h"
#include "game/battle/DataCenter.h"
#include "game/catalog/Skill.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "ui/hud/MenuFrame.h"
#include "ui/hud/SkillSlot.h"

namespace deepdeck {

using platform::instanceOf;

void SkillListBtn::OnClick() {
    if (!menus_.toggle(SkillBox, instanceOf<AudioController>().inventory1)) {
        return;
    }
    tf->destroyChildren();
    SkillBox->setShown(true);
    Player& player = instanceOf<Player>();
    for (const Skill* skill : player.playerSkillList) {
        const int level = player.checkUpgradeSkill(skill->skillId) ? player.skillLevel() : 1;
        auto slot = MenuFrame::addRow<SkillSlot>(*SkillSlotTemplate, *tf, services_.log);
        if (!slot) {
            continue;
        }
        slot->SkillImg->setSprite(skill->skillImg);
        slot->SkillName->setText(skill->skillName);
        slot->SkillDes->setText(instanceOf<Skill>().SkillSpecialDes(skill->skillSpecial));
        slot->SkillLevel->setText(level >= DataCenter::skillLevelUpLevel ? "Max" : std::to_string(level));
        slot->SkillValue->setText(std::to_string(skill->skillValue));
        slot->SkillProperty->setText(instanceOf<Skill>().SkillPropertyExpert(skill->skillProperty));
    }
}

}  // namespace deepdeck
