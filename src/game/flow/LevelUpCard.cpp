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

namespace deepdeck {

LevelUpCard* LevelUpCard::instance = nullptr;

LevelUpCard::LevelUpCard(const platform::Services& services) : services_(services) {
    instance = this;
}

LevelUpCard::~LevelUpCard() {
    if (instance == this) {
        instance = nullptr;
    }
}

void LevelUpCard::LevelUpCardActive() {
    if (AudioController* audio = AudioController::instance) {
        audio->play(audio->page10);
    }
    Player& player = *Player::instance;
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
    for (const Skill& skill : Skill::instance->skillList) {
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
        setText(LevelUpCardDes, Skill::instance->SkillSpecialDes(skill.skillSpecial));
        setText(LevelUpCardProperty, Skill::instance->SkillPropertyExpert(skill.skillProperty));
    } else {
        services_.log.once("levelup:unknown " + std::to_string(skillId), platform::Log::Level::warning,
                           "level-up card: owned skill " + std::to_string(skillId) +
                               " is not in the skill catalog; its level went up but the card shows no skill");
    }
    setText(PageTitle, "");
    setText(LevelUpPageTitle, "LEVEL UP");

    // Only the level-up that reaches the enhanced level is announced; later ones say nothing.
    if (level == DataCenter::skillLevelUpLevel && GoldFullCharge::instance != nullptr &&
        LanguageManager::instance != nullptr) {
        GoldFullCharge::instance->InfoDisplay(LanguageManager::instance->levelUpCardStr1, 0);
    }
}

void LevelUpCard::LevelUpCardSwipe() {
    setShown(MainPagePanel, true);
    setShown(SecondPagePanel, false);
    setShown(LevelUpCardPanel, false);
    if (LevelUpCardPanel != nullptr && PanelController::instance != nullptr) {
        LevelUpCardPanel->setScreenPosition(PanelController::instance->cardPosition);
    }
}

void LevelUpCard::CardActiveFalse() {
    setShown(LevelUpCardPanel, false);
}

}  // namespace deepdeck
