#include "game/flow/LevelUpCard.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/DataCenter.h"
#include "game/flow/SceneRun.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/PanelController.h"
#include "game/rules/Rules.h"
#include "game/state/Player.h"
#include "game/state/RunPage.h"
#include "platform/Instance.h"

namespace deepdeck {

LevelUpCard* LevelUpCard::instance = nullptr;

using platform::instanceOf;

LevelUpCard::LevelUpCard(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {}

void LevelUpCard::LevelUpCardActive() {
    SceneRun run(services_);
    rules::LevelUpCardActive(run);
}

bool LevelUpCard::ResumeCard(int skillId) {
    if (instanceOf<Skill>().findSkill(skillId) == nullptr) {
        return false;
    }
    setShown(SecondPagePanel, true);
    setShown(LevelUpCardPanel, true);
    showSkill(skillId, instanceOf<Player>().GetSkillLevel(skillId));
    return true;
}

void LevelUpCard::showSkill(int skillId, int level) {
    LevelUpCard& card = *this;
    card.levelUpSkill = nullptr;
    const Skill& skills = instanceOf<Skill>();
    for (const Skill& skill : skills.skillList) {
        if (skill.skillId == skillId) {
            card.levelUpSkill = &skill;
            break;
        }
    }
    if (card.levelUpSkill != nullptr) {
        const Skill& skill = *card.levelUpSkill;
        if (card.LevelUpCardImg != nullptr) {
            card.LevelUpCardImg->setSprite(skill.skillImg);
        }
        setText(card.LevelUpCardTitle, skill.skillName);
        setText(card.LevelUpCardLevel, level >= DataCenter::skillLevelUpLevel ? "Max" : std::to_string(level));
        setText(card.LevelUpCardValue, std::to_string(skill.skillValue));
        setText(card.LevelUpCardDes, skills.SkillSpecialDes(skill.skillSpecial));
        setText(card.LevelUpCardProperty, skills.SkillPropertyExpert(skill.skillProperty));
    } else {
        services_.log.once("levelup:unknown " + std::to_string(skillId), platform::Log::Level::warning,
                           "level-up card: owned skill " + std::to_string(skillId) +
                               " is not in the skill catalog; its level went up but the card shows no skill");
    }
    setText(card.PageTitle, "");
    setText(card.LevelUpPageTitle, "LEVEL UP");
}

void LevelUpCard::LevelUpCardSwipe() {
    setShown(MainPagePanel, true);
    setShown(SecondPagePanel, false);
    setShown(LevelUpCardPanel, false);
    if (LevelUpCardPanel != nullptr) {
        // The card is moved back once it is hidden, so its next showing starts from the common
        // card position.
        LevelUpCardPanel->setScreenPosition(instanceOf<PanelController>().cardPosition);
    }
}

// Leaves the pages and the card's position as they are, unlike LevelUpCardSwipe.
void LevelUpCard::CardActiveFalse() {
    setShown(LevelUpCardPanel, false);
}

}  // namespace deepdeck
