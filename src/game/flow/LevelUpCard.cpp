#include "game/flow/LevelUpCard.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioController.h"
#include "game/battle/DataCenter.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Skill.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/PanelController.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

LevelUpCard* LevelUpCard::instance = nullptr;

using platform::instanceOf;

LevelUpCard::LevelUpCard(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {}

void LevelUpCard::LevelUpCardActive() {
    AudioController& audio = instanceOf<AudioController>();
    audio.play(audio.page10);
    Player& player = instanceOf<Player>();
    const std::vector<int>& owned = player.playerSkillIdList;
    if (owned.empty()) {
        // A hero always owns skills; only a store the game never writes leaves none.
        services_.log.once(
            "levelup:no skills", platform::Log::Level::warning,
            "level-up card: the hero owns no skill (\"playerSkillId\" is empty or unreadable); "
            "no skill goes up a level");
        return;
    }
    const int drawn = services_.random.range(0, static_cast<int>(owned.size()));
    const int skillId =
        owned[static_cast<std::size_t>(std::clamp(drawn, 0, static_cast<int>(owned.size()) - 1))];
    player.addUpgradeSkill(skillId);

    levelUpSkill = nullptr;
    const Skill& skills = instanceOf<Skill>();
    for (const Skill& skill : skills.skillList) {
        if (skill.skillId == skillId) {
            levelUpSkill = &skill;
            break;
        }
    }
    const int level = player.GetSkillLevel(skillId);
    if (levelUpSkill != nullptr) {
        const Skill& skill = *levelUpSkill;
        if (LevelUpCardImg != nullptr) {
            LevelUpCardImg->setSprite(skill.skillImg);
        }
        setText(LevelUpCardTitle, skill.skillName);
        setText(LevelUpCardLevel, level >= DataCenter::skillLevelUpLevel ? "Max" : std::to_string(level));
        setText(LevelUpCardValue, std::to_string(skill.skillValue));
        setText(LevelUpCardDes, skills.SkillSpecialDes(skill.skillSpecial));
        setText(LevelUpCardProperty, skills.SkillPropertyExpert(skill.skillProperty));
    } else {
        services_.log.once("levelup:unknown " + std::to_string(skillId), platform::Log::Level::warning,
                           "level-up card: owned skill " + std::to_string(skillId) +
                               " is not in the skill catalog; its level went up but the card shows no skill");
    }
    setText(PageTitle, "");
    setText(LevelUpPageTitle, "LEVEL UP");

    // Only the level-up that reaches the enhanced level is announced; later ones say nothing.
    if (level == DataCenter::skillLevelUpLevel) {
        instanceOf<GoldFullCharge>().InfoDisplay(instanceOf<LanguageManager>().levelUpCardStr1, 0);
    }
}

void LevelUpCard::LevelUpCardSwipe() {
    setShown(MainPagePanel, true);
    setShown(SecondPagePanel, false);
    setShown(LevelUpCardPanel, false);
    if (LevelUpCardPanel != nullptr) {
        LevelUpCardPanel->setScreenPosition(instanceOf<PanelController>().cardPosition);
    }
}

void LevelUpCard::CardActiveFalse() {
    setShown(LevelUpCardPanel, false);
}

}  // namespace deepdeck
