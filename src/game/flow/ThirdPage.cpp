#include "game/flow/ThirdPage.h"

#include <optional>

#include <iterator>
#include <utility>

#include "game/battle/Monster.h"
#include "game/flow/SceneRun.h"
#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/rules/Rules.h"
#include "game/sound/Sound.h"
#include "game/state/Player.h"
#include "game/state/RunPage.h"
#include "platform/Instance.h"

namespace deepdeck {

ThirdPage* ThirdPage::instance = nullptr;

using platform::instanceOf;

namespace {

constexpr platform::Color kItemDesColor{20, 32, 54, 255};
constexpr platform::Color kSkillDesColor{255, 249, 146, 255};

void setSprite(platform::ImageNode* image, platform::Sprite sprite) {
    if (image != nullptr) {
        image->setSprite(sprite);
    }
}

}  // namespace

ThirdPage::ThirdPage(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {}

// The choice of reward is made in the rules; SceneRun gives them the services and the handlers
// below.
void ThirdPage::Reward() {
    SceneRun run(services_);
    rules::Reward(run);
}

void ThirdPage::setCardStyle(std::string_view bg, std::string_view frame) {
    setSprite(CardBg, services_.sprites.sprite(bg));
    setSprite(CardFrame, services_.sprites.sprite(frame));
}

// This method and the other single-kind ones skip the choice made by Reward and go straight to the
// rule for their kind.
void ThirdPage::RewardItem() {
    SceneRun run(services_);
    rules::RewardItem(run);
}

void ThirdPage::RewardSkill() {
    SceneRun run(services_);
    rules::RewardSkill(run);
}

// Each grey reward sets all three parts, so nothing of the previous one stays on the card.
void ThirdPage::fillGreyCard(std::string_view sprite, const char* title, std::string des) {
    setSprite(GreyCardImg, services_.sprites.sprite(sprite));
    setText(GreyCardTitle, title);
    setText(GreyCardDes, std::move(des));
}

void ThirdPage::RewardArmor() {
    SceneRun run(services_);
    rules::greyReward(run, rules::RewardKind::armor);
}

void ThirdPage::RewardGold() {
    SceneRun run(services_);
    rules::greyReward(run, rules::RewardKind::gold);
}

void ThirdPage::RewardHeal() {
    SceneRun run(services_);
    rules::greyReward(run, rules::RewardKind::heal);
}

void ThirdPage::RewardMp() {
    SceneRun run(services_);
    rules::greyReward(run, rules::RewardKind::mana);
}

void ThirdPage::showItemFace(int index) {
    ThirdPage& page = *this;
    page.setCardStyle("TCG_Card/ice_style/card_title/bg_title_ice", "TCG_Card/ice_style/card_title/frame_title_ice");
    const Item& catalog = instanceOf<Item>();
    const Item& item = *std::next(catalog.itemList.begin(), index);
    setSprite(page.LavaCardImg, item.itemImg);
    setText(page.LavaCardTitle, "");
    setText(page.LavaCardItemTitle, item.itemName);
    setText(page.LavaCardDes, catalog.ItemTypeExpert(item.itemType) +
                                  (item.itemProperty == Item::ItemProperty::up ? " + " : " - ") +
                                  std::to_string(item.itemValue));
    if (page.LavaCardDes != nullptr) {
        page.LavaCardDes->setColor(kItemDesColor);
    }
    setText(page.LavaCardValue, "");
    setText(page.LavaCardProperty, "");
}

void ThirdPage::showSkillFace(int index) {
    ThirdPage& page = *this;
    const Skill& catalog = instanceOf<Skill>();
    const Skill& skill = *std::next(catalog.skillList.begin(), index);
    setSprite(page.LavaCardImg, skill.skillImg);
    setText(page.LavaCardTitle, skill.skillName);
    setText(page.LavaCardItemTitle, "");
    setText(page.LavaCardDes, catalog.SkillSpecialDes(skill.skillSpecial));
    if (page.LavaCardDes != nullptr) {
        page.LavaCardDes->setColor(kSkillDesColor);
    }
    setText(page.LavaCardValue, std::to_string(skill.skillValue));
    setText(page.LavaCardProperty, catalog.SkillPropertyExpert(skill.skillProperty));
}

bool ThirdPage::ResumeReward(std::string_view kind, const std::vector<int>& numbers) {
    if (numbers.size() != 1) {
        return false;
    }
    const int n = numbers[0];
    SceneRun run(services_);
    if (kind == "item" || kind == "skill") {
        const bool item = kind == "item";
        const int count = item ? static_cast<int>(instanceOf<Item>().itemList.size())
                               : static_cast<int>(instanceOf<Skill>().skillList.size());
        if (n < 0 || n >= count) {
            return false;
        }
        setShown(ThirdCardPanel, true);
        if (item) {
            showItemFace(n);
        } else {
            setCardStyle("TCG_Card/lava_style/card_title/bg_title_lava",
                         "TCG_Card/lava_style/card_title/frame_title_lava");
            showSkillFace(n);
        }
    } else if (kind == "armor" || kind == "gold" || kind == "heal" || kind == "mana") {
        setShown(GreyCardPanel, true);
        run.greyRewarded(kind == "armor"  ? rules::RewardKind::armor
                         : kind == "gold" ? rules::RewardKind::gold
                         : kind == "heal" ? rules::RewardKind::heal
                                          : rules::RewardKind::mana,
                         n);
    } else {
        return false;
    }
    run.rewardStart();
    setShown(screens.ThirdPagePanel, true);
    return true;
}

}  // namespace deepdeck
