#include "game/flow/ThirdPage.h"

#include <iterator>
#include <utility>

#include "audio/AudioController.h"
#include "game/battle/Monster.h"
#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

ThirdPage* ThirdPage::instance = nullptr;

using platform::instanceOf;

namespace {

constexpr platform::Color kItemDesColor{20, 32, 54, 255};
constexpr platform::Color kSkillDesColor{255, 249, 146, 255};

Player& player() {
    return instanceOf<Player>();
}

void setSprite(platform::ImageNode* image, platform::Sprite sprite) {
    if (image != nullptr) {
        image->setSprite(sprite);
    }
}

void allDisplay() {
    instanceOf<Player>().raiseStatsChanged({Stat::hp, Stat::mp, Stat::armor, Stat::gold});
}

const std::string AudioController::*shapeClip(Item::ItemShape shape) {
    switch (shape) {
        case Item::ItemShape::armor:
            return &AudioController::foleyArmor1;
        case Item::ItemShape::weapon:
            return &AudioController::weapon2;
        case Item::ItemShape::accessory:
            return &AudioController::objectSmall1;
        case Item::ItemShape::potion:
            return &AudioController::potion1;
    }
    return nullptr;
}

}  // namespace

ThirdPage::ThirdPage(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {}

void ThirdPage::Reward() {
    setText(pageTitle, "REWARD");
    const int a = services_.random.range(1, 7);
    const int b = services_.random.range(1, 7);
    Monster& monster = instanceOf<Monster>();
    if (monster.BossMonster) {
        // The refill comes first, so an item that changes nothing still leaves the hero full.
        monster.BossMonster = false;
        Player& p = player();
        p.playerHp(p.playerMaxHp());
        p.playerMp(p.playerMaxMp());
        p.playerArmor(p.playerMaxArmor());
        allDisplay();
        setShown(ThirdCardPanel, true);
        if (a >= 4) {
            RewardSkill();
        } else {
            RewardItem();
        }
        return;
    }
    // In 36ths: healing 12, armor 10, gold 6, item 4, skill 4.
    if (a == 1 || (a == 3 && b >= 2 && b <= 5)) {
        setShown(GreyCardPanel, true);
        RewardArmor();
    } else if (a == 2) {
        setShown(GreyCardPanel, true);
        RewardGold();
    } else if (a == 3) {
        setShown(ThirdCardPanel, true);
        if (b == 1) {
            RewardItem();
        } else {
            RewardSkill();
        }
    } else if (a == 4 || a == 5) {
        setShown(GreyCardPanel, true);
        RewardHeal();
    } else {
        setShown(ThirdCardPanel, true);
        if (b <= 3) {
            RewardItem();
        } else {
            RewardSkill();
        }
    }
}

template <typename TierOf>
int ThirdPage::drawWithinLevel(int min, int count, TierOf tierOf) {
    const int level = player().playerLevel();
    bool reachable = false;
    for (int i = min; i < count && !reachable; ++i) {
        reachable = tierOf(i) <= level;
    }
    int index = services_.random.range(min, count);
    if (!reachable) {
        services_.log.once("reward:level", platform::Log::Level::warning,
                           "reward: the stored playerLevel " + std::to_string(level) +
                               " is below every reward tier; taking the first draw");
        return index;
    }
    while (tierOf(index) > level) {
        index = services_.random.range(min, count);
    }
    return index;
}

void ThirdPage::setCardStyle(std::string_view bg, std::string_view frame) {
    setSprite(CardBg, services_.sprites.sprite(bg));
    setSprite(CardFrame, services_.sprites.sprite(frame));
}

void ThirdPage::RewardItem() {
    setCardStyle("TCG_Card/ice_style/card_title/bg_title_ice",
                 "TCG_Card/ice_style/card_title/frame_title_ice");
    const Item& catalog = instanceOf<Item>();
    const auto& items = catalog.itemList;
    const int count = static_cast<int>(items.size());
    auto at = [&items](int i) -> const Item& { return *std::next(items.begin(), i); };
    // From 1: the item every hero starts with is never a reward.
    const Item& item = at(drawWithinLevel(1, count, [&at](int i) { return at(i).itemClass; }));

    if (const auto clip = shapeClip(item.itemShape)) {
        AudioController::playSlot(clip);
    }
    setSprite(LavaCardImg, item.itemImg);
    setText(LavaCardTitle, "");
    setText(LavaCardItemTitle, item.itemName);
    setText(LavaCardDes, catalog.ItemTypeExpert(item.itemType) +
                             (item.itemProperty == Item::ItemProperty::up ? " + " : " - ") +
                             std::to_string(item.itemValue));
    if (LavaCardDes != nullptr) {
        LavaCardDes->setColor(kItemDesColor);
    }
    setText(LavaCardValue, "");
    setText(LavaCardProperty, "");

    player().addItem(item.itemId);
    allDisplay();
}

void ThirdPage::RewardSkill() {
    AudioController::playSlot(&AudioController::page10);
    setCardStyle("TCG_Card/lava_style/card_title/bg_title_lava",
                 "TCG_Card/lava_style/card_title/frame_title_lava");
    const Skill& catalog = instanceOf<Skill>();
    const auto& skills = catalog.skillList;
    const int count = static_cast<int>(skills.size());
    auto at = [&skills](int i) -> const Skill& { return *std::next(skills.begin(), i); };
    const Skill& skill = at(drawWithinLevel(0, count, [&at](int i) { return at(i).skillClass; }));

    setSprite(LavaCardImg, skill.skillImg);
    setText(LavaCardTitle, skill.skillName);
    setText(LavaCardItemTitle, "");
    setText(LavaCardDes, catalog.SkillSpecialDes(skill.skillSpecial));
    if (LavaCardDes != nullptr) {
        LavaCardDes->setColor(kSkillDesColor);
    }
    setText(LavaCardValue, std::to_string(skill.skillValue));
    setText(LavaCardProperty, catalog.SkillPropertyExpert(skill.skillProperty));

    // Skills change no bar: the header is not redrawn.
    player().addSkill(skill.skillId);
}

void ThirdPage::fillGreyCard(std::string_view sprite, const char* title, std::string des) {
    setSprite(GreyCardImg, services_.sprites.sprite(sprite));
    setText(GreyCardTitle, title);
    setText(GreyCardDes, std::move(des));
}

void ThirdPage::RewardArmor() {
    instanceOf<AudioController>().ClipBlackSmith(1);
    const int n = services_.random.range(2, 6);
    player().addPlayerArmor(n);
    player().raiseStatsChanged({Stat::armor});
    fillGreyCard("MedievalSigns/blacksmith", "Blacksmith", "+ " + std::to_string(n) + " Armor");
}

void ThirdPage::RewardGold() {
    instanceOf<AudioController>().RandomGold();
    player().addGold(1);
    player().raiseStatsChanged({Stat::gold});
    fillGreyCard("IconBronze/Icons/Gold_Parts", "Gold", "+1 Gold");
}

void ThirdPage::RewardHeal() {
    AudioController::playSlot(&AudioController::potion11);
    const int n = services_.random.range(2, 5);
    player().addPlayerHp(n);
    player().raiseStatsChanged({Stat::hp});
    fillGreyCard("RPG_inventory/hp", "Healing Potion", "+ " + std::to_string(n) + " HP");
}

void ThirdPage::RewardMp() {
    AudioController::playSlot(&AudioController::potion11);
    const int n = services_.random.range(1, 4);
    player().addPlayerMp(n);
    player().raiseStatsChanged({Stat::mp});
    fillGreyCard("RPG_inventory/mp", "Mana Potion", "+ " + std::to_string(n) + " MP");
}

}  // namespace deepdeck
