#pragma once

#include "ads/AdsRewardBox.h"
#include "audio/SoundSetDisplay.h"
#include "game/battle/BattleLog.h"
#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/battle/RunRecap.h"
#include "game/battle/Screens.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/IntroPage.h"
#include "game/flow/LevelUpCard.h"
#include "game/flow/PanelController.h"
#include "game/flow/ThirdPage.h"
#include "game/state/Player.h"
#include "platform/SceneBinder.h"
#include "ui/battle/DamageNumbers.h"
#include "ui/hints/FirstRunHints.h"
#include "ui/hud/Header.h"
#include "ui/hud/ExitBtn.h"
#include "ui/hud/HeroStatsBtn.h"
#include "ui/hud/ItemListBtn.h"
#include "ui/hud/Legend.h"
#include "ui/hud/RecordListBtn.h"
#include "ui/hud/SkillListBtn.h"
#include "ui/options/OptionsPanel.h"

// The controllers' fields the set-up (GameScene.cpp) binds to scene nodes, one table per controller,
// each row a field and its name. The node paths are data: scene-setup.json gives them under the
// table's name and the field's name, with the scene's other set-up data (the labels it translates,
// the option buttons, the draggable cards, the banner and the deck), and a name it lacks is named
// when the scene starts.
namespace deepdeck::scenenodes {

using platform::NamedNodeFields;
using platform::NodeField;

// The screens every flow controller shares.
constexpr NodeField<Screens> kScreenFields[] = {
    {&Screens::IntroPagePanel, "IntroPagePanel"},
    {&Screens::SoundPanel, "SoundPanel"},
    {&Screens::MainPagePanel, "MainPagePanel"},
    {&Screens::BackCard, "BackCard"},
    {&Screens::MainOpenCard, "MainOpenCard"},
    {&Screens::SecondPagePanel, "SecondPagePanel"},
    {&Screens::SecondCardPanel, "SecondCardPanel"},
    {&Screens::LoadSecondCardPanel, "LoadSecondCardPanel"},
    {&Screens::LevelUpCardPanel, "LevelUpCardPanel"},
    {&Screens::BattleLogPanel, "BattleLogPanel"},
    {&Screens::BattleLogBtn, "BattleLogBtn"},
    {&Screens::ThirdPagePanel, "ThirdPagePanel"},
    {&Screens::ThirdCardPanel, "ThirdCardPanel"},
    {&Screens::ThirdGreyCardPanel, "ThirdGreyCardPanel"},
    {&Screens::GoldChargePanel, "GoldChargePanel"},
    {&Screens::AdsRewardPanel, "AdsRewardPanel"},
    {&Screens::SkillBox, "SkillBox"},
    {&Screens::ItemBox, "ItemBox"},
    {&Screens::RecordGridBox, "RecordGridBox"},
    {&Screens::SetBox, "SetBox"},
    {&Screens::ItemBtn, "ItemBtn"},
    {&Screens::SkillBtn, "SkillBtn"},
    {&Screens::RecordBtn, "RecordBtn"},
    {&Screens::SettingBtn, "SettingBtn"},
};
constexpr NamedNodeFields<Screens> kScreenNodes{"Screens", kScreenFields};

constexpr NodeField<Player> kPlayerFields[] = {
    {&Player::GoldDisplay, "GoldDisplay"},
    {&Player::ArmorDisplay, "ArmorDisplay"},
    {&Player::HpDisplay, "HpDisplay"},
    {&Player::MpDisplay, "MpDisplay"},
    {&Player::KillCountDisplay, "KillCountDisplay"},
    {&Player::MonsterLevelDisplay, "MonsterLevelDisplay"},
};
constexpr NamedNodeFields<Player> kPlayerNodes{"Player", kPlayerFields};

// The battle keeps its own fields for the three screens it shows (the monster card, the result card
// and the log button), bound like the rest.
constexpr NodeField<DataCenter> kDataCenterFields[] = {
    {&DataCenter::GreyCardImg, "GreyCardImg"},
    {&DataCenter::GreyCardTitle, "GreyCardTitle"},
    {&DataCenter::GreyCardDes, "GreyCardDes"},
    {&DataCenter::LoadSecondCardPanel, "LoadSecondCardPanel"},
    {&DataCenter::SecondCardPanel, "SecondCardPanel"},
    {&DataCenter::LoadSecondCardImg, "LoadSecondCardImg"},
    {&DataCenter::LoadSecondCardTitle, "LoadSecondCardTitle"},
    {&DataCenter::LoadSecondCardDes, "LoadSecondCardDes"},
    {&DataCenter::PageTitle, "PageTitle"},
    {&DataCenter::LevelUpPageTitle, "LevelUpPageTitle"},
    {&DataCenter::playerSkillLogUnitTemplate, "playerSkillLogUnitTemplate"},
    {&DataCenter::monsterSkillLogUnitTemplate, "monsterSkillLogUnitTemplate"},
    {&DataCenter::tf, "tf"},
    {&DataCenter::BattleLogBtn, "BattleLogBtn"},
    {&DataCenter::ExitBtn, "ExitBtn"},
    {&DataCenter::MainCardImage, "MainCardImage"},
};
constexpr NamedNodeFields<DataCenter> kDataCenterNodes{"DataCenter", kDataCenterFields};

constexpr NodeField<Monster> kMonsterFields[] = {
    {&Monster::MonsterHpSlider, "MonsterHpSlider"},
    {&Monster::MonsterHpText, "MonsterHpText"},
    {&Monster::CardSkillGrid, "CardSkillGrid"},
    {&Monster::CardSkillIconTemplate, "CardSkillIconTemplate"},
    {&Monster::MainCardImage, "MainCardImage"},
    {&Monster::CardTitle, "CardTitle"},
    {&Monster::CardDes, "CardDes"},
    {&Monster::BossDes, "BossDes"},
    {&Monster::CardValue, "CardValue"},
    {&Monster::CardHp, "CardHp"},
    {&Monster::CardLevel, "CardLevel"},
    {&Monster::CardDmgBg, "CardDmgBg"},
    {&Monster::CardHpBg, "CardHpBg"},
};
constexpr NamedNodeFields<Monster> kMonsterNodes{"Monster", kMonsterFields};

constexpr NodeField<BattleLog> kBattleLogFields[] = {
    {&BattleLog::battleLogGrid, "battleLogGrid"},
    {&BattleLog::exportStatus, "exportStatus"},
    {&BattleLog::exportCaption, "exportCaption"},
    {&BattleLog::monsterTitle, "monsterTitle"},
};
constexpr NamedNodeFields<BattleLog> kBattleLogNodes{"BattleLog", kBattleLogFields};

constexpr NodeField<RunRecap> kRunRecapFields[] = {
    {&RunRecap::CardRecap, "CardRecap"},
    {&RunRecap::CardRecapText, "CardRecapText"},
    {&RunRecap::CardPicture, "CardPicture"},
    {&RunRecap::LastRunPanel, "LastRunPanel"},
    {&RunRecap::LastRunTitle, "LastRunTitle"},
    {&RunRecap::LastRunText, "LastRunText"},
    {&RunRecap::monsterTitle, "monsterTitle"},
    {&RunRecap::logGrid, "logGrid"},
};
constexpr NamedNodeFields<RunRecap> kRunRecapNodes{"RunRecap", kRunRecapFields};

constexpr NodeField<Header> kHeaderFields[] = {
    {&Header::HpUnitTemplate, "HpUnitTemplate"},
    {&Header::HpBarGrid, "HpBarGrid"},
    {&Header::MpUnitTemplate, "MpUnitTemplate"},
    {&Header::MpBarGrid, "MpBarGrid"},
    {&Header::GoldUnitTemplate, "GoldUnitTemplate"},
    {&Header::GoldBarGrid, "GoldBarGrid"},
    {&Header::ArmorUnitTemplate, "ArmorUnitTemplate"},
    {&Header::ArmorBarGrid, "ArmorBarGrid"},
};
constexpr NamedNodeFields<Header> kHeaderNodes{"Header", kHeaderFields};

// The face of the opened card.
constexpr NodeField<DamageNumbers> kDamageNumbersFields[] = {
    {&DamageNumbers::DamageNumberTemplate, "DamageNumberTemplate"},
    {&DamageNumbers::DamageNumberLayer, "DamageNumberLayer"},
};
constexpr NamedNodeFields<DamageNumbers> kDamageNumbersNodes{"DamageNumbers", kDamageNumbersFields};

constexpr NodeField<HeroStatsBtn> kHeroStatsFields[] = {
    {&HeroStatsBtn::HeroBox, "HeroBox"},
    {&HeroStatsBtn::HeroBtn, "HeroBtn"},
    {&HeroStatsBtn::HeroBoxTitle, "HeroBoxTitle"},
    {&HeroStatsBtn::HeroStatNames, "HeroStatNames"},
    {&HeroStatsBtn::HeroStatValues, "HeroStatValues"},
};
constexpr NamedNodeFields<HeroStatsBtn> kHeroStatsNodes{"HeroStatsBtn", kHeroStatsFields};

constexpr NodeField<Legend> kLegendFields[] = {
    {&Legend::LegendBox, "LegendBox"},
    {&Legend::LegendTitle, "LegendTitle"},
    {&Legend::LegendBody, "LegendBody"},
    {&Legend::LegendCloseText, "LegendCloseText"},
};
constexpr NamedNodeFields<Legend> kLegendNodes{"Legend", kLegendFields};

constexpr NodeField<ExitBtn> kExitBtnFields[] = {
    {&ExitBtn::Button, "Button"},
    {&ExitBtn::ExitConfirm, "ExitConfirm"},
    {&ExitBtn::ExitConfirmText, "ExitConfirmText"},
    {&ExitBtn::ExitLeaveBtn, "ExitLeaveBtn"},
    {&ExitBtn::ExitStayBtn, "ExitStayBtn"},
};
constexpr NamedNodeFields<ExitBtn> kExitBtnNodes{"ExitBtn", kExitBtnFields};

constexpr NodeField<OptionsPanel> kOptionsFields[] = {
    {&OptionsPanel::SpeedLabel, "SpeedLabel"},
    {&OptionsPanel::TextSizeLabel, "TextSizeLabel"},
    {&OptionsPanel::MotionLabel, "MotionLabel"},
};
constexpr NamedNodeFields<OptionsPanel> kOptionsNodes{"OptionsPanel", kOptionsFields};
constexpr NodeField<FirstRunHints> kHintFields[] = {
    {&FirstRunHints::HintPanel, "HintPanel"},
    {&FirstRunHints::HintText, "HintText"},
};
constexpr NamedNodeFields<FirstRunHints> kHintNodes{"FirstRunHints", kHintFields};

constexpr NodeField<PanelController> kPanelControllerFields[] = {
    {&PanelController::MainCardImage, "MainCardImage"},
    {&PanelController::CardTitle, "CardTitle"},
    {&PanelController::CardDes, "CardDes"},
    {&PanelController::BossDes, "BossDes"},
    {&PanelController::CardValue, "CardValue"},
    {&PanelController::CardHp, "CardHp"},
    {&PanelController::CardLevel, "CardLevel"},
    {&PanelController::CardDmgBg, "CardDmgBg"},
    {&PanelController::CardHpBg, "CardHpBg"},
    {&PanelController::CardSkillGrid, "CardSkillGrid"},
};
constexpr NamedNodeFields<PanelController> kPanelControllerNodes{"PanelController", kPanelControllerFields};

constexpr NodeField<GoldFullCharge> kGoldFullChargeFields[] = {
    {&GoldFullCharge::FirstGoldUnit, "FirstGoldUnit"},
    {&GoldFullCharge::SecondGoldUnit, "SecondGoldUnit"},
    {&GoldFullCharge::ThirdGoldUnit, "ThirdGoldUnit"},
    {&GoldFullCharge::FourthGoldUnit, "FourthGoldUnit"},
    {&GoldFullCharge::FifthGoldUnit, "FifthGoldUnit"},
    {&GoldFullCharge::FirstInfoPanel, "FirstInfoPanel"},
    {&GoldFullCharge::SecondInfoPanel, "SecondInfoPanel"},
    {&GoldFullCharge::infoText, "infoText"},
    {&GoldFullCharge::ChargeHpTxt, "ChargeHpTxt"},
    {&GoldFullCharge::ChargeMpTxt, "ChargeMpTxt"},
    {&GoldFullCharge::ChargeArmorTxt, "ChargeArmorTxt"},
    {&GoldFullCharge::HitRateUpTxt, "HitRateUpTxt"},
    {&GoldFullCharge::FirstInfoText, "FirstInfoText"},
    {&GoldFullCharge::SecondInfoText, "SecondInfoText"},
};
constexpr NamedNodeFields<GoldFullCharge> kGoldFullChargeNodes{"GoldFullCharge", kGoldFullChargeFields};

constexpr NodeField<AdsRewardBox> kAdsRewardBoxFields[] = {
    {&AdsRewardBox::AdsRewardCardImg, "AdsRewardCardImg"},
    {&AdsRewardBox::AdsRewardCardTitle, "AdsRewardCardTitle"},
    {&AdsRewardBox::AdsRewardCardDes, "AdsRewardCardDes"},
};
constexpr NamedNodeFields<AdsRewardBox> kAdsRewardBoxNodes{"AdsRewardBox", kAdsRewardBoxFields};

constexpr NodeField<IntroPage> kIntroPageFields[] = {
    {&IntroPage::LoadBtn, "LoadBtn"},
};
constexpr NamedNodeFields<IntroPage> kIntroPageNodes{"IntroPage", kIntroPageFields};

constexpr NodeField<ThirdPage> kThirdPageFields[] = {
    {&ThirdPage::LavaCardImg, "LavaCardImg"},
    {&ThirdPage::LavaCardTitle, "LavaCardTitle"},
    {&ThirdPage::LavaCardItemTitle, "LavaCardItemTitle"},
    {&ThirdPage::LavaCardDes, "LavaCardDes"},
    {&ThirdPage::LavaCardValue, "LavaCardValue"},
    {&ThirdPage::LavaCardLevel, "LavaCardLevel"},
    {&ThirdPage::LavaCardProperty, "LavaCardProperty"},
    {&ThirdPage::pageTitle, "pageTitle"},
    {&ThirdPage::GreyCardImg, "GreyCardImg"},
    {&ThirdPage::GreyCardTitle, "GreyCardTitle"},
    {&ThirdPage::GreyCardDes, "GreyCardDes"},
    {&ThirdPage::CardBg, "CardBg"},
    {&ThirdPage::CardFrame, "CardFrame"},
};
constexpr NamedNodeFields<ThirdPage> kThirdPageNodes{"ThirdPage", kThirdPageFields};

constexpr NodeField<LevelUpCard> kLevelUpCardFields[] = {
    {&LevelUpCard::LevelUpCardImg, "LevelUpCardImg"},
    {&LevelUpCard::LevelUpCardTitle, "LevelUpCardTitle"},
    {&LevelUpCard::LevelUpCardDes, "LevelUpCardDes"},
    {&LevelUpCard::LevelUpCardLevel, "LevelUpCardLevel"},
    {&LevelUpCard::LevelUpCardProperty, "LevelUpCardProperty"},
    {&LevelUpCard::LevelUpCardValue, "LevelUpCardValue"},
    {&LevelUpCard::PageTitle, "PageTitle"},
    {&LevelUpCard::LevelUpPageTitle, "LevelUpPageTitle"},
};
constexpr NamedNodeFields<LevelUpCard> kLevelUpCardNodes{"LevelUpCard", kLevelUpCardFields};

constexpr NodeField<SoundSetDisplay> kSoundSetDisplayFields[] = {
    {&SoundSetDisplay::BgmSlider, "BgmSlider"},
    {&SoundSetDisplay::SoundEffectSlider, "SoundEffectSlider"},
    {&SoundSetDisplay::SetBoxBgmSlider, "SetBoxBgmSlider"},
    {&SoundSetDisplay::SetBoxSoundEffectSlider, "SetBoxSoundEffectSlider"},
};
constexpr NamedNodeFields<SoundSetDisplay> kSoundSetDisplayNodes{"SoundSetDisplay", kSoundSetDisplayFields};

constexpr NodeField<ItemListBtn> kItemListBtnFields[] = {
    {&ItemListBtn::ItemGridBox, "ItemGridBox"},
    {&ItemListBtn::ItemGrid, "ItemGrid"},
    {&ItemListBtn::ItemSlotTemplate, "ItemSlotTemplate"},
};
constexpr NamedNodeFields<ItemListBtn> kItemListBtnNodes{"ItemListBtn", kItemListBtnFields};

constexpr NodeField<SkillListBtn> kSkillListBtnFields[] = {
    {&SkillListBtn::SkillGridBox, "SkillGridBox"},
    {&SkillListBtn::SkillGrid, "SkillGrid"},
    {&SkillListBtn::SkillSlotTemplate, "SkillSlotTemplate"},
};
constexpr NamedNodeFields<SkillListBtn> kSkillListBtnNodes{"SkillListBtn", kSkillListBtnFields};

constexpr NodeField<RecordListBtn> kRecordListBtnFields[] = {
    {&RecordListBtn::RecordSlotTemplate, "RecordSlotTemplate"},
    {&RecordListBtn::RecordGrid, "RecordGrid"},
    {&RecordListBtn::NoRecordsText, "NoRecordsText"},
};
constexpr NamedNodeFields<RecordListBtn> kRecordListBtnNodes{"RecordListBtn", kRecordListBtnFields};

}  // namespace deepdeck::scenenodes
