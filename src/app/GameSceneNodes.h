#pragma once

#include <array>
#include <string_view>

#include "ads/AdsRewardBox.h"
#include "audio/SoundSetDisplay.h"
#include "game/battle/BattleLog.h"
#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/battle/RunRecap.h"
#include "game/battle/Screens.h"
#include "game/catalog/LanguageManager.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/IntroPage.h"
#include "game/flow/LevelUpCard.h"
#include "game/flow/PanelController.h"
#include "game/flow/ThirdPage.h"
#include "game/state/Player.h"
#include "platform/Math.h"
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

// The scene file's side of the set-up (GameScene.cpp): which node each controller's fields are bound
// to, one table per controller, and the few other node paths and sprites the set-up names.
namespace deepdeck::scenenodes {

using platform::NodeField;

// The screens every flow controller shares.
constexpr NodeField<Screens> kScreenNodes[] = {
    {&Screens::IntroPagePanel, "IntroPagePanel"},
    {&Screens::SoundPanel, "IntroPagePanel/SoundPanel"},
    {&Screens::MainPagePanel, "MainPagePanel"},
    {&Screens::BackCard, "MainPagePanel/BackCard"},
    {&Screens::MainOpenCard, "MainPagePanel/MainOpenCard"},
    {&Screens::SecondPagePanel, "SecondPagePanel"},
    {&Screens::SecondCardPanel, "SecondPagePanel/SecondCardPanel"},
    {&Screens::LoadSecondCardPanel, "SecondPagePanel/LoadSecondCardPanel"},
    {&Screens::LevelUpCardPanel, "SecondPagePanel/LevelUpCardPanel"},
    {&Screens::BattleLogPanel, "SecondPagePanel/BattleLogPanel"},
    {&Screens::BattleLogBtn, "SecondPagePanel/BattleLogBtn"},
    {&Screens::ThirdPagePanel, "ThirdPagePanel"},
    {&Screens::ThirdCardPanel, "ThirdPagePanel/ThirdCardPanel"},
    {&Screens::ThirdGreyCardPanel, "ThirdPagePanel/ThirdGreyCardPanel"},
    {&Screens::GoldChargePanel, "GoldChargePanel"},
    {&Screens::AdsRewardPanel, "AdsRewardPanel"},
    {&Screens::SkillBox, "SkillBox"},
    {&Screens::ItemBox, "ItemBox"},
    {&Screens::RecordGridBox, "RecordGridBox"},
    {&Screens::SetBox, "SetBox"},
    {&Screens::ItemBtn, "MenuBar/ItemBtn"},
    {&Screens::SkillBtn, "MenuBar/SkillBtn"},
    {&Screens::RecordBtn, "MenuBar/RecordBtn"},
    {&Screens::SettingBtn, "MenuBar/SettingBtn"},
};

constexpr NodeField<Player> kPlayerNodes[] = {
    {&Player::GoldDisplay, "HeaderPanel/GoldDisplay"},
    {&Player::ArmorDisplay, "HeaderPanel/ArmorDisplay"},
    {&Player::HpDisplay, "HeaderPanel/HpDisplay"},
    {&Player::MpDisplay, "HeaderPanel/MpDisplay"},
    {&Player::KillCountDisplay, "HeaderPanel/KillCountDisplay"},
    {&Player::MonsterLevelDisplay, "HeaderPanel/MonsterLevelDisplay"},
};

// The battle keeps its own fields for the three screens it shows (the monster card, the result card
// and the log button), bound like the rest.
constexpr NodeField<DataCenter> kDataCenterNodes[] = {
    {&DataCenter::GreyCardImg, "SecondCardPanel/GreyCardImg"},
    {&DataCenter::GreyCardTitle, "SecondCardPanel/GreyCardTitle"},
    {&DataCenter::GreyCardDes, "SecondCardPanel/GreyCardDes"},
    {&DataCenter::LoadSecondCardPanel, "SecondPagePanel/LoadSecondCardPanel"},
    {&DataCenter::SecondCardPanel, "SecondPagePanel/SecondCardPanel"},
    {&DataCenter::LoadSecondCardImg, "LoadSecondCardPanel/LoadSecondCardImg"},
    {&DataCenter::LoadSecondCardTitle, "LoadSecondCardPanel/LoadSecondCardTitle"},
    {&DataCenter::LoadSecondCardDes, "LoadSecondCardPanel/LoadSecondCardDes"},
    {&DataCenter::PageTitle, "SecondPagePanel/PageTitle"},
    {&DataCenter::LevelUpPageTitle, "SecondPagePanel/LevelUpPageTitle"},
    {&DataCenter::playerSkillLogUnitTemplate, "BattleLogPanel/playerSkillLogUnitTemplate"},
    {&DataCenter::monsterSkillLogUnitTemplate, "BattleLogPanel/monsterSkillLogUnitTemplate"},
    {&DataCenter::tf, "BattleLogPanel/battleLogGrid"},
    {&DataCenter::BattleLogBtn, "SecondPagePanel/BattleLogBtn"},
    {&DataCenter::ExitBtn, "SetBox/ExitBtn"},
    {&DataCenter::MainCardImage, "MainOpenCard/MainCardImage"},
};

constexpr NodeField<Monster> kMonsterNodes[] = {
    {&Monster::MonsterHpSlider, "LoadSecondCardPanel/MonsterHpSlider"},
    {&Monster::MonsterHpText, "LoadSecondCardPanel/MonsterHpText"},
    {&Monster::CardSkillGrid, "MainOpenCard/CardSkillGrid"},
    {&Monster::CardSkillIconTemplate, "MainOpenCard/CardSkillIconTemplate"},
    {&Monster::MainCardImage, "MainOpenCard/MainCardImage"},
    {&Monster::CardTitle, "MainOpenCard/CardTitle"},
    {&Monster::CardDes, "MainOpenCard/CardDes"},
    {&Monster::BossDes, "MainOpenCard/BossDes"},
    {&Monster::CardValue, "MainOpenCard/CardValue"},
    {&Monster::CardHp, "MainOpenCard/CardHp"},
    {&Monster::CardLevel, "MainOpenCard/CardLevel"},
    {&Monster::CardDmgBg, "MainOpenCard/CardDmgBg"},
    {&Monster::CardHpBg, "MainOpenCard/CardHpBg"},
};

constexpr NodeField<BattleLog> kBattleLogNodes[] = {
    {&BattleLog::battleLogGrid, "BattleLogPanel/battleLogGrid"},
    {&BattleLog::exportStatus, "BattleLogPanel/LogExportStatus"},
    {&BattleLog::exportCaption, "BattleLogPanel/LogExportBtn/Text"},
    {&BattleLog::monsterTitle, "MainOpenCard/CardTitle"},
};

constexpr NodeField<RunRecap> kRunRecapNodes[] = {
    {&RunRecap::CardRecap, "SecondCardPanel/CardRecap"},
    {&RunRecap::CardRecapText, "SecondCardPanel/CardRecap/CardRecapText"},
    {&RunRecap::CardPicture, "SecondCardPanel/GreyCardImg"},
    {&RunRecap::LastRunPanel, "RecordGridBox/LastRunPanel"},
    {&RunRecap::LastRunTitle, "RecordGridBox/LastRunPanel/LastRunTitle"},
    {&RunRecap::LastRunText, "RecordGridBox/LastRunPanel/LastRunText"},
    {&RunRecap::monsterTitle, "MainOpenCard/CardTitle"},
    {&RunRecap::logGrid, "BattleLogPanel/battleLogGrid"},
};

constexpr NodeField<Header> kHeaderNodes[] = {
    {&Header::HpUnitTemplate, "HeaderPanel/HpUnitTemplate"},
    {&Header::HpBarGrid, "HeaderPanel/HpBarGrid"},
    {&Header::MpUnitTemplate, "HeaderPanel/MpUnitTemplate"},
    {&Header::MpBarGrid, "HeaderPanel/MpBarGrid"},
    {&Header::GoldUnitTemplate, "HeaderPanel/GoldUnitTemplate"},
    {&Header::GoldBarGrid, "HeaderPanel/GoldBarGrid"},
    {&Header::ArmorUnitTemplate, "HeaderPanel/ArmorUnitTemplate"},
    {&Header::ArmorBarGrid, "HeaderPanel/ArmorBarGrid"},
};

// The face of the opened card.
constexpr NodeField<DamageNumbers> kDamageNumbersNodes[] = {
    {&DamageNumbers::DamageNumberTemplate, "DamageNumberLayer/DamageNumberTemplate"},
    {&DamageNumbers::DamageNumberLayer, "LoadSecondCardPanel/DamageNumberLayer"},
};

constexpr NodeField<HeroStatsBtn> kHeroStatsNodes[] = {
    {&HeroStatsBtn::HeroBox, "HeroBox"},
    {&HeroStatsBtn::HeroBtn, "MenuBar/HeroBtn"},
    {&HeroStatsBtn::HeroBoxTitle, "HeroBox/HeroBoxTitle"},
    {&HeroStatsBtn::HeroStatNames, "HeroBox/HeroStatNames"},
    {&HeroStatsBtn::HeroStatValues, "HeroBox/HeroStatValues"},
};

constexpr NodeField<Legend> kLegendNodes[] = {
    {&Legend::LegendBox, "LegendBox"},
    {&Legend::LegendTitle, "LegendBox/LegendTitle"},
    {&Legend::LegendBody, "LegendBox/LegendBody"},
    {&Legend::LegendCloseText, "LegendCloseBtn/LegendCloseText"},
};

// The labels the scene file writes in English, each with the text that replaces it in the player's
// language when the scene starts.
struct SceneLabel {
    std::string_view path;
    std::string HelpTexts::*text;
};
constexpr SceneLabel kSceneLabels[] = {
    {"IntroPagePanel/NewGameBtn/Text", &HelpTexts::newGame},
    {"IntroPagePanel/LoadBtn/Text", &HelpTexts::continueGame},
    {"IntroPagePanel/SoundBtn/Text", &HelpTexts::sound},
    {"IntroPagePanel/SoundPanel/SoundPanelTitle", &HelpTexts::sound},
    {"IntroPagePanel/SoundPanel/BgmLabel", &HelpTexts::music},
    {"IntroPagePanel/SoundPanel/EffectLabel", &HelpTexts::effects},
    {"SecondPagePanel/BattleLogBtn/LogButton/Text", &HelpTexts::battleLog},
    {"SkillBox/BoxTitle", &HelpTexts::skills},
    {"ItemBox/BoxTitle", &HelpTexts::items},
    {"RecordGridBox/BoxTitle", &HelpTexts::records},
    {"RecordGridBox/RecordGrid/RecordHeading/KillHeading", &HelpTexts::killsHeading},
    {"RecordGridBox/RecordGrid/RecordHeading/DateHeading", &HelpTexts::dateHeading},
    {"RecordGridBox/RecordSlotTemplate/WatchBtn/Text", &HelpTexts::watchReplay},
    {"RecordGridBox/RecordSlotTemplate/ReplayNote", &HelpTexts::replayOutdated},
    {"RecordGridBox/OpenReplayBtn/Text", &HelpTexts::replayOpen},
    {"RecordGridBox/NoRecordsText", &HelpTexts::noRecords},
    {"SetBox/BoxTitle", &HelpTexts::settings},
    {"SetBox/MusicLabel", &HelpTexts::music},
    {"SetBox/EffectsLabel", &HelpTexts::effects},
    {"SetBox/ExitBtn/Text", &HelpTexts::exitButton},
    {"HeroBox/HeroBoxTitle", &HelpTexts::heroTitle},
    {"MenuBar/ItemBtn/Text", &HelpTexts::items},
    {"MenuBar/SkillBtn/Text", &HelpTexts::skills},
    {"MenuBar/RecordBtn/Text", &HelpTexts::records},
    {"MenuBar/SettingBtn/Text", &HelpTexts::settings},
    {"MenuBar/HeroBtn/Text", &HelpTexts::heroTitle},
    {"AdsRewardPanel/AdsRewardBoxBtn/Text", &HelpTexts::watchAd},
    {"AdsRewardPanel/AdsRewardCloseBtn/Text", &HelpTexts::closeButton},
};

constexpr NodeField<ExitBtn> kExitBtnNodes[] = {
    {&ExitBtn::Button, "SetBox/ExitBtn"},
    {&ExitBtn::ExitConfirm, "ExitConfirm"},
    {&ExitBtn::ExitConfirmText, "ExitConfirm/ExitConfirmText"},
    {&ExitBtn::ExitLeaveBtn, "ExitConfirm/ExitLeaveBtn"},
    {&ExitBtn::ExitStayBtn, "ExitConfirm/ExitStayBtn"},
};

constexpr NodeField<OptionsPanel> kOptionsNodes[] = {
    {&OptionsPanel::SpeedLabel, "SetBox/SpeedLabel"},
    {&OptionsPanel::TextSizeLabel, "SetBox/TextSizeLabel"},
    {&OptionsPanel::MotionLabel, "SetBox/MotionLabel"},
};
constexpr std::array<std::string_view, 3> kSpeedButtons{"SetBox/Speed1Btn", "SetBox/Speed2Btn", "SetBox/Speed4Btn"};
constexpr std::array<std::string_view, 3> kTextSizeButtons{"SetBox/TextSize100Btn", "SetBox/TextSize125Btn",
                                                          "SetBox/TextSize150Btn"};
constexpr std::array<std::string_view, 2> kMotionButtons{"SetBox/MotionOffBtn", "SetBox/MotionOnBtn"};

constexpr NodeField<FirstRunHints> kHintNodes[] = {
    {&FirstRunHints::HintPanel, "HintPanel"},
    {&FirstRunHints::HintText, "HintPanel/HintText"},
};

constexpr NodeField<PanelController> kPanelControllerNodes[] = {
    {&PanelController::MainCardImage, "MainOpenCard/MainCardImage"},
    {&PanelController::CardTitle, "MainOpenCard/CardTitle"},
    {&PanelController::CardDes, "MainOpenCard/CardDes"},
    {&PanelController::BossDes, "MainOpenCard/BossDes"},
    {&PanelController::CardValue, "MainOpenCard/CardValue"},
    {&PanelController::CardHp, "MainOpenCard/CardHp"},
    {&PanelController::CardLevel, "MainOpenCard/CardLevel"},
    {&PanelController::CardDmgBg, "MainOpenCard/CardDmgBg"},
    {&PanelController::CardHpBg, "MainOpenCard/CardHpBg"},
    {&PanelController::CardSkillGrid, "MainOpenCard/CardSkillGrid"},
};

constexpr NodeField<GoldFullCharge> kGoldFullChargeNodes[] = {
    {&GoldFullCharge::FirstGoldUnit, "GoldChargePanel/FirstGoldUnit"},
    {&GoldFullCharge::SecondGoldUnit, "GoldChargePanel/SecondGoldUnit"},
    {&GoldFullCharge::ThirdGoldUnit, "GoldChargePanel/ThirdGoldUnit"},
    {&GoldFullCharge::FourthGoldUnit, "GoldChargePanel/FourthGoldUnit"},
    {&GoldFullCharge::FifthGoldUnit, "GoldChargePanel/FifthGoldUnit"},
    {&GoldFullCharge::FirstInfoPanel, "GoldChargePanel/FirstInfoPanel"},
    {&GoldFullCharge::SecondInfoPanel, "GoldChargePanel/SecondInfoPanel"},
    {&GoldFullCharge::infoText, "FirstGoldUnit/infoText"},
    {&GoldFullCharge::ChargeHpTxt, "SecondGoldUnit/ChargeHpTxt"},
    {&GoldFullCharge::ChargeMpTxt, "ThirdGoldUnit/ChargeMpTxt"},
    {&GoldFullCharge::ChargeArmorTxt, "FourthGoldUnit/ChargeArmorTxt"},
    {&GoldFullCharge::HitRateUpTxt, "FifthGoldUnit/HitRateUpTxt"},
    {&GoldFullCharge::FirstInfoText, "FirstInfoPanel/FirstInfoText"},
    {&GoldFullCharge::SecondInfoText, "SecondInfoPanel/SecondInfoText"},
};

constexpr NodeField<AdsRewardBox> kAdsRewardBoxNodes[] = {
    {&AdsRewardBox::AdsRewardCardImg, "AdsRewardPanel/AdsRewardCardImg"},
    {&AdsRewardBox::AdsRewardCardTitle, "AdsRewardPanel/AdsRewardCardTitle"},
    {&AdsRewardBox::AdsRewardCardDes, "AdsRewardPanel/AdsRewardCardDes"},
};

constexpr NodeField<IntroPage> kIntroPageNodes[] = {
    {&IntroPage::LoadBtn, "IntroPagePanel/LoadBtn"},
};

constexpr NodeField<ThirdPage> kThirdPageNodes[] = {
    {&ThirdPage::LavaCardImg, "ThirdCardPanel/LavaCardImg"},
    {&ThirdPage::LavaCardTitle, "ThirdCardPanel/LavaCardTitle"},
    {&ThirdPage::LavaCardItemTitle, "ThirdCardPanel/LavaCardItemTitle"},
    {&ThirdPage::LavaCardDes, "ThirdCardPanel/LavaCardDes"},
    {&ThirdPage::LavaCardValue, "ThirdCardPanel/LavaCardValue"},
    {&ThirdPage::LavaCardLevel, "ThirdCardPanel/LavaCardLevel"},
    {&ThirdPage::LavaCardProperty, "ThirdCardPanel/LavaCardProperty"},
    {&ThirdPage::pageTitle, "ThirdPagePanel/pageTitle"},
    {&ThirdPage::GreyCardImg, "ThirdGreyCardPanel/GreyCardImg"},
    {&ThirdPage::GreyCardTitle, "ThirdGreyCardPanel/GreyCardTitle"},
    {&ThirdPage::GreyCardDes, "ThirdGreyCardPanel/GreyCardDes"},
    {&ThirdPage::CardBg, "ThirdCardPanel/CardBg"},
    {&ThirdPage::CardFrame, "ThirdCardPanel/CardFrame"},
};

constexpr NodeField<LevelUpCard> kLevelUpCardNodes[] = {
    {&LevelUpCard::LevelUpCardImg, "LevelUpCardPanel/LevelUpCardImg"},
    {&LevelUpCard::LevelUpCardTitle, "LevelUpCardPanel/LevelUpCardTitle"},
    {&LevelUpCard::LevelUpCardDes, "LevelUpCardPanel/LevelUpCardDes"},
    {&LevelUpCard::LevelUpCardLevel, "LevelUpCardPanel/LevelUpCardLevel"},
    {&LevelUpCard::LevelUpCardProperty, "LevelUpCardPanel/LevelUpCardProperty"},
    {&LevelUpCard::LevelUpCardValue, "LevelUpCardPanel/LevelUpCardValue"},
    {&LevelUpCard::PageTitle, "SecondPagePanel/PageTitle"},
    {&LevelUpCard::LevelUpPageTitle, "SecondPagePanel/LevelUpPageTitle"},
};

constexpr NodeField<SoundSetDisplay> kSoundSetDisplayNodes[] = {
    {&SoundSetDisplay::BgmSlider, "SoundPanel/BgmSlider"},
    {&SoundSetDisplay::SoundEffectSlider, "SoundPanel/SoundEffectSlider"},
    {&SoundSetDisplay::SetBoxBgmSlider, "SetBox/SetBoxBgmSlider"},
    {&SoundSetDisplay::SetBoxSoundEffectSlider, "SetBox/SetBoxSoundEffectSlider"},
};

constexpr NodeField<ItemListBtn> kItemListBtnNodes[] = {
    {&ItemListBtn::ItemGridBox, "ItemBox/ItemGridBox"},
    {&ItemListBtn::ItemGrid, "ItemGridBox/ItemGrid"},
    {&ItemListBtn::ItemSlotTemplate, "ItemBox/ItemSlotTemplate"},
};

constexpr NodeField<SkillListBtn> kSkillListBtnNodes[] = {
    {&SkillListBtn::SkillGridBox, "SkillBox/SkillGridBox"},
    {&SkillListBtn::SkillGrid, "SkillGridBox/SkillGrid"},
    {&SkillListBtn::SkillSlotTemplate, "SkillBox/SkillSlotTemplate"},
};

constexpr NodeField<RecordListBtn> kRecordListBtnNodes[] = {
    {&RecordListBtn::RecordSlotTemplate, "RecordGridBox/RecordSlotTemplate"},
    {&RecordListBtn::RecordGrid, "RecordGridBox/RecordGrid"},
    {&RecordListBtn::NoRecordsText, "RecordGridBox/NoRecordsText"},
};

// A draggable card: its card object, its name and the image of its face.
struct SwipeCardNodes {
    std::string_view card;
    std::string_view name;
    std::string_view face;
};
constexpr std::array<SwipeCardNodes, 5> kSwipeCardNodes{{
    {"MainPagePanel/MainOpenCard", "MainOpenCard", "MainOpenCard/MainCardImage"},
    {"SecondPagePanel/SecondCardPanel", "SecondCardPanel", "SecondCardPanel/GreyCardImg"},
    {"SecondPagePanel/LevelUpCardPanel", "LevelUpCardPanel", "LevelUpCardPanel/LevelUpCardImg"},
    {"ThirdPagePanel/ThirdCardPanel", "ThirdCardPanel", "ThirdCardPanel/LavaCardImg"},
    {"ThirdPagePanel/ThirdGreyCardPanel", "ThirdGreyCardPanel", "ThirdGreyCardPanel/GreyCardImg"},
}};

// The banner of an accepted swipe: a fresh green under a heart, unless the card names another icon.
constexpr platform::Color kBannerYesColor{90, 200, 120, 255};
constexpr std::string_view kBannerHeartSprite = "Icons/Heart_01";
constexpr std::string_view kBannerSprite = "Icons/Banner_01";

// The pictures of the menu bar's four buttons, the images their handlers colour.
struct MenuIcon {
    std::string_view icon;
    std::string_view sprite;
};
constexpr std::array<MenuIcon, 5> kMenuIcons{{
    {"ItemBtn/Icon", "Menu/ItemBtn"},
    {"SkillBtn/Icon", "Menu/SkillBtn"},
    {"RecordBtn/Icon", "Menu/RecordBtn"},
    {"SettingBtn/Icon", "Menu/SettingBtn"},
    {"HeroBtn/Icon", "Menu/HeroBtn"},
}};

// The deck shown on the opened card before its first draw: the pictures of the plain event cards.
constexpr std::array<std::string_view, 4> kDeckCards{"IconBronze/Icons/Gold_Parts", "MedievalSigns/unicorn",
                                                     "MedievalSigns/fish", "MedievalSigns/magic"};

}  // namespace deepdeck::scenenodes
