#pragma once

#include "game/battle/Screens.h"
#include "platform/ImageNode.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

class Skill;

/// The skill level-up card that a scroll opens: one random owned skill goes up a level and is
/// shown with its new level; the level-up that reaches the enhanced level is also announced.
class LevelUpCard {
public:
    static LevelUpCard* instance;

    LevelUpCard(const platform::Services& services, const Screens& shared);
    LevelUpCard(const LevelUpCard&) = delete;
    LevelUpCard& operator=(const LevelUpCard&) = delete;

    /// Raises a random owned skill (any level, no limit) and fills the card: "Max" from
    /// DataCenter::skillLevelUpLevel (5) on, and "[ Enhanced ]" on the info panel when the level
    /// reaches it.
    void LevelUpCardActive();
    /// Back to the main page; the card returns to the card position.
    void LevelUpCardSwipe();
    /// Hides the card.
    void CardActiveFalse();
    /// Shows again the level-up card a run was closed on (its stored page): the second page with
    /// the skill at its stored level; the level went up before the close and does not go up again.
    /// False, with nothing shown, when the skill is not in the catalog.
    bool ResumeCard(int skillId);

    /// The scene's screens; the fields below name the ones this card leads between.
    const Screens& screens;
    platform::Node* const& MainPagePanel = screens.MainPagePanel;
    platform::Node* const& SecondPagePanel = screens.SecondPagePanel;
    platform::Node* const& LevelUpCardPanel = screens.LevelUpCardPanel;
    platform::ImageNode* LevelUpCardImg = nullptr;
    platform::TextNode* LevelUpCardTitle = nullptr;
    platform::TextNode* LevelUpCardDes = nullptr;
    platform::TextNode* LevelUpCardLevel = nullptr;
    platform::TextNode* LevelUpCardProperty = nullptr;
    platform::TextNode* LevelUpCardValue = nullptr;
    /// The second page's battle title, emptied while the card shows.
    platform::TextNode* PageTitle = nullptr;
    platform::TextNode* LevelUpPageTitle = nullptr;

private:
    friend class SceneRun;
    /// The card's face for the skill at `level`, and the page's titles.
    void showSkill(int skillId, int level);
    const platform::Services& services_;
    /// The catalog record of the skill last raised.
    const Skill* levelUpSkill = nullptr;
};

}  // namespace deepdeck
