#include "game/flow/SceneRun.h"

#include <optional>
#include <string>
#include <utility>

#include "game/battle/DataCenter.h"
#include "game/catalog/Item.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Skill.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/LevelUpCard.h"
#include "game/flow/PanelController.h"
#include "game/flow/ThirdPage.h"
#include "game/rules/Rules.h"
#include "game/sound/Sound.h"
#include "game/state/Player.h"
#include "game/state/RunPage.h"
#include "platform/ImageNode.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

namespace {

// The event card's title (the rewards' descriptions are ThirdPage's).
constexpr platform::Color kTitleColor{92, 56, 35, 255};

Player& player() {
    return instanceOf<Player>();
}

std::optional<Sound> shapeSound(Item::ItemShape shape) {
    switch (shape) {
        case Item::ItemShape::armor:
            return Sound::foleyArmor1;
        case Item::ItemShape::weapon:
            return Sound::weapon2;
        case Item::ItemShape::accessory:
            return Sound::objectSmall1;
        case Item::ItemShape::potion:
            return Sound::potion1;
    }
    return std::nullopt;
}

}  // namespace

void SceneRun::cue(rules::Cue cue) {
    if (cue == rules::Cue::rewardSkill) {
        rewardSkillStyle();
    } else {
        BattleRun::cue(cue);
    }
}

// ---- the cards ----

void SceneRun::eventStart() {
    PanelController& pc = instanceOf<PanelController>();
    if (pc.CardTitle != nullptr) {
        // An elite recolours the title; every draw starts from the ordinary colour.
        pc.CardTitle->setColor(kTitleColor);
    }
}

void SceneRun::eventShown(rules::CardKind kind, int amount) {
    PanelController& pc = instanceOf<PanelController>();
    const auto keep = [this, amount](std::string_view kindWord) {
        RunPage::save(services_.store, RunPage::Page::eventCard, kindWord, {amount});
    };
    switch (kind) {
        case rules::CardKind::gold:
            keep("gold");
            player().raiseStatsChanged({Stat::gold});
            // Appended: GCC 12's optimiser warns (-Wrestrict, falsely) about "+" + std::string.
            pc.showEventFace("Gold", std::string("+").append(std::to_string(amount)).append(" Gold"),
                             "IconBronze/Icons/Gold_Parts");
            break;
        case rules::CardKind::mana:
            keep("mana");
            player().raiseStatsChanged({Stat::mp});
            // The drawn amount, even when the cap let less through.
            pc.showEventFace("Unicorn", "+ " + std::to_string(amount) + " MP", "MedievalSigns/unicorn");
            break;
        case rules::CardKind::heal:
            keep("heal");
            player().raiseStatsChanged({Stat::hp});
            pc.showEventFace("Big Fish", "+ " + std::to_string(amount) + " HP", "MedievalSigns/fish");
            break;
        case rules::CardKind::scroll:
        case rules::CardKind::monster:
            break;
    }
}

void SceneRun::scrollChosen() {
    PanelController& pc = instanceOf<PanelController>();
    playSound(Sound::spell1);
    // The level-up itself waits for the swipe, which opens the level-up card.
    pc.showScrollFace();
    RunPage::save(services_.store, RunPage::Page::eventCard, "scroll");
}

void SceneRun::monsterChosen() {
    instanceOf<PanelController>().monsterCheck = true;
}

void SceneRun::eventEnd() {
    PanelController& pc = instanceOf<PanelController>();
    if (pc.MainOpenCard != nullptr) {
        pc.MainOpenCard->setShown(true);
        pc.MainOpenCard->setScreenPosition(pc.cardPosition);
    }
}

// ---- the rewards ----

void SceneRun::rewardStart() {
    setText(instanceOf<ThirdPage>().pageTitle, "REWARD");
}

void SceneRun::rewardPanel(bool onCard) {
    ThirdPage& page = instanceOf<ThirdPage>();
    setShown(onCard ? page.ThirdCardPanel : page.GreyCardPanel, true);
}

void SceneRun::itemRewarded(int index) {
    const Item& item = *std::next(instanceOf<Item>().itemList.begin(), index);
    if (const auto sound = shapeSound(item.itemShape)) {
        playSound(*sound);
    }
    instanceOf<ThirdPage>().showItemFace(index);
    RunPage::save(services_.store, RunPage::Page::rewardCard, "item", {index});
}

void SceneRun::rewardSkillStyle() {
    playSound(Sound::page10);
    instanceOf<ThirdPage>().setCardStyle("TCG_Card/lava_style/card_title/bg_title_lava",
                                         "TCG_Card/lava_style/card_title/frame_title_lava");
}

void SceneRun::skillRewarded(int index) {
    instanceOf<ThirdPage>().showSkillFace(index);
    RunPage::save(services_.store, RunPage::Page::rewardCard, "skill", {index});
}

void SceneRun::greyRewarded(rules::RewardKind kind, int amount) {
    ThirdPage& page = instanceOf<ThirdPage>();
    const std::string n = std::to_string(amount);
    const auto keep = [this, amount](std::string_view kindWord) {
        RunPage::save(services_.store, RunPage::Page::rewardCard, kindWord, {amount});
    };
    switch (kind) {
        case rules::RewardKind::armor:
            keep("armor");
            player().raiseStatsChanged({Stat::armor});
            page.fillGreyCard("MedievalSigns/blacksmith", "Blacksmith", "+ " + n + " Armor");
            break;
        case rules::RewardKind::gold:
            keep("gold");
            player().raiseStatsChanged({Stat::gold});
            page.fillGreyCard("IconBronze/Icons/Gold_Parts", "Gold", std::string("+").append(n).append(" Gold"));
            break;
        case rules::RewardKind::heal:
            keep("heal");
            player().raiseStatsChanged({Stat::hp});
            page.fillGreyCard("RPG_inventory/hp", "Healing Potion", "+ " + n + " HP");
            break;
        case rules::RewardKind::mana:
            keep("mana");
            player().raiseStatsChanged({Stat::mp});
            page.fillGreyCard("RPG_inventory/mp", "Mana Potion", "+ " + n + " MP");
            break;
        case rules::RewardKind::item:
        case rules::RewardKind::skill:
            break;
    }
}

void SceneRun::rewardLevelUnreachable(int level) {
    services_.log.once("reward:level", platform::Log::Level::warning,
                       "reward: the stored playerLevel " + std::to_string(level) +
                           " is below every reward tier; taking the first draw");
}

// ---- the level-up ----

void SceneRun::noSkillToRaise() {
    services_.log.once("levelup:no skills", platform::Log::Level::warning,
                       "level-up card: the hero owns no skill (\"playerSkillId\" is empty or unreadable); "
                       "no skill goes up a level");
}

void SceneRun::skillRaised(int skillId, int level) {
    instanceOf<LevelUpCard>().showSkill(skillId, level);
    RunPage::save(services_.store, RunPage::Page::levelUpCard, "", {skillId});
    // Only the level-up that reaches the enhanced level is announced; later ones say nothing.
    if (level == DataCenter::skillLevelUpLevel) {
        instanceOf<GoldFullCharge>().InfoDisplay(instanceOf<LanguageManager>().levelUpCardStr1, 0);
    }
}

// ---- the full charge ----

void SceneRun::chargeOpened() {
    GoldFullCharge& panel = instanceOf<GoldFullCharge>();
    panel.openPanel(instanceOf<LanguageManager>().goldChargeStr1);
}

void SceneRun::chargeLine(rules::Charge charge, int y) {
    GoldFullCharge& panel = instanceOf<GoldFullCharge>();
    const LanguageManager& texts = instanceOf<LanguageManager>();
    switch (charge) {
        case rules::Charge::hp:
            panel.ChargeHpTxt->setText(texts.goldChargeStr3);
            panel.SecondGoldUnit->setShown(true);
            panel.slide(*panel.SecondGoldUnit, y);
            break;
        case rules::Charge::mp:
            panel.ChargeMpTxt->setText(texts.goldChargeStr4);
            panel.ThirdGoldUnit->setShown(true);
            panel.slide(*panel.ThirdGoldUnit, y);
            break;
        case rules::Charge::armor:
            panel.ChargeArmorTxt->setText(texts.goldChargeStr5);
            panel.FourthGoldUnit->setShown(true);
            panel.slide(*panel.FourthGoldUnit, y);
            break;
        case rules::Charge::hitRatio:
            panel.HitRateUpTxt->setText(texts.goldChargeStr2);
            panel.FifthGoldUnit->setShown(true);
            panel.slide(*panel.FifthGoldUnit, y);
            break;
    }
}

}  // namespace deepdeck
