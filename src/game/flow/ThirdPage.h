#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/battle/Screens.h"
#include "platform/ImageNode.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The reward page after a won battle: draws one reward, shows it on the reward card (an item or a
/// skill) or on the grey card (armor, gold, healing), and grants it before the player sees it. An
/// elite also refills HP, MP and armor and always gives an item or a skill.
class ThirdPage {
public:
    static ThirdPage* instance;

    ThirdPage(const platform::Services& services, const Screens& shared);
    ThirdPage(const ThirdPage&) = delete;
    ThirdPage& operator=(const ThirdPage&) = delete;

    /// Draws a and b (both every time), shows the card of the reward and grants it.
    void Reward();
    /// A random item of the hero's tier or below, never the starting item; one already owned is
    /// shown and changes nothing.
    void RewardItem();
    /// A random skill of the hero's tier or below; one already owned is shown and changes nothing.
    void RewardSkill();
    /// The grey rewards show the drawn amount, also when the cap grants less.
    void RewardArmor();
    void RewardGold();
    void RewardHeal();
    /// Never chosen by Reward.
    void RewardMp();

    /// The scene's screens; ThirdCardPanel and GreyCardPanel name the page's two cards.
    const Screens& screens;
    platform::Node* const& ThirdCardPanel = screens.ThirdCardPanel;
    platform::ImageNode* LavaCardImg = nullptr;
    platform::TextNode* LavaCardTitle = nullptr;
    platform::TextNode* LavaCardItemTitle = nullptr;
    platform::TextNode* LavaCardDes = nullptr;
    platform::TextNode* LavaCardValue = nullptr;
    platform::TextNode* LavaCardLevel = nullptr;
    platform::TextNode* LavaCardProperty = nullptr;
    platform::TextNode* pageTitle = nullptr;
    platform::Node* const& GreyCardPanel = screens.ThirdGreyCardPanel;
    platform::ImageNode* GreyCardImg = nullptr;
    platform::TextNode* GreyCardTitle = nullptr;
    platform::TextNode* GreyCardDes = nullptr;
    /// The reward card's title background and frame: the ice style for an item, lava for a skill.
    platform::ImageNode* CardBg = nullptr;
    platform::ImageNode* CardFrame = nullptr;

    /// Shows again the reward card a run was closed on, from its stored page (RunPage): the reward
    /// page with the card's face as it was; the reward was granted before the close and is not
    /// granted again. False, with nothing shown, when the stored reward is not one the game makes.
    bool ResumeReward(std::string_view kind, const std::vector<int>& numbers);

private:
    friend class SceneRun;
    void setCardStyle(std::string_view bg, std::string_view frame);
    /// The reward card's face for catalog item (or skill) `index`.
    void showItemFace(int index);
    void showSkillFace(int index);
    void fillGreyCard(std::string_view sprite, const char* title, std::string des);

    const platform::Services& services_;
};

}  // namespace deepdeck
