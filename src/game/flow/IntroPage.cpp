#include "game/flow/IntroPage.h"

#include "audio/AudioController.h"
#include "audio/BgAudioController.h"
#include "audio/SoundSetDisplay.h"
#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/flow/PanelController.h"
#include "game/state/Player.h"

namespace deepdeck {

IntroPage* IntroPage::instance = nullptr;

namespace {

void menuSelect() {
    if (AudioController* audio = AudioController::instance) {
        audio->play(audio->menuSelect);
    }
}

void allDisplay() {
    if (Player::instance != nullptr) {
        Player::instance->raiseStatsChanged({Stat::hp, Stat::mp, Stat::armor, Stat::gold});
    }
}

}  // namespace

IntroPage::IntroPage(const platform::Services& services) : services_(services) {
    instance = this;
}

IntroPage::~IntroPage() {
    if (instance == this) {
        instance = nullptr;
    }
}

void IntroPage::Start() {
    ResetPanel();
    platform::PreferenceStore& store = services_.store;
    // A volume never set keeps the one the scene gave its source.
    if (store.hasKey("BgmVolume") && BgAudioController::instance != nullptr) {
        BgAudioController::instance->BgmVolume(store.getFloat("BgmVolume"));
    }
    if (store.hasKey("SoundEffectVolume") && AudioController::instance != nullptr) {
        AudioController::instance->SoundEffectVolume(store.getFloat("SoundEffectVolume"));
    }
    if (BgAudioController::instance != nullptr) {
        BgAudioController::instance->RandomBgm();
        BgAudioController::instance->BgmLoop(true);
    }
    // Kill records alone are enough: after a defeat the new run is there to continue. So is a battle
    // whose last blow fell just before the game closed: its end is still to be shown.
    const bool battleToSettle = DataCenter::instance != nullptr && DataCenter::instance->BattleLeftUnsettled();
    if (!store.hasKey("recordData") && Player::instance->killCount() == 0 && !battleToSettle &&
        LoadBtn != nullptr) {
        LoadBtn->setInteractable(false);
    }
}

void IntroPage::ResetPanel() {
    for (platform::Node* panel :
         {SoundPanel, MainPagePanel, BackCard, MainOpenCard, SecondPagePanel, SecondCardPanel,
          LoadSecondCardPanel, LevelUpCardPanel, BattleLogPanel, BattleLogBtn, ThirdPagePanel, ThirdCardPanel,
          ThirdGreyCardPanel, AdsRewardPanel, GoldChargePanel, SkillBox, ItemBox, RecordGridBox, SetBox}) {
        setShown(panel, false);
    }
}

void IntroPage::SetNewGame() {
    if (DataCenter::instance != nullptr) {
        // A run that died as the game closed still gets its record before the reset.
        DataCenter::instance->FileUnsettledDefeat();
        DataCenter::instance->ResetPrefsData();
    }
    Player::instance->playerDataReset();
    if (Monster::instance != nullptr) {
        Monster::instance->monsterDataReset();
    }
    // What the abandoned run held in memory: the kind of its open card, a won result waiting for
    // its swipe, the effects of its battle.
    if (PanelController::instance != nullptr) {
        PanelController::instance->ClearCardChecks();
    }
    if (DataCenter::instance != nullptr) {
        DataCenter::instance->ResetBattle();
    }
    allDisplay();
}

void IntroPage::NewGame() {
    menuSelect();
    SetNewGame();
    setShown(IntroPagePanel, false);
    setShown(MainPagePanel, true);
}

void IntroPage::LoadGame() {
    menuSelect();
    DataCenter* battle = DataCenter::instance;
    if (battle != nullptr && battle->BattleLeftUnsettled()) {
        // The game closed between a battle's last blow and its end: show that end now, on the page
        // it belongs to, and let its result card lead on as usual.
        if (Monster::instance != nullptr) {
            Monster::instance->CreateMonster();
        }
        allDisplay();
        setShown(IntroPagePanel, false);
        setShown(SecondPagePanel, true);
        battle->SettleBattle();
        return;
    }
    if (battle != nullptr) {
        battle->DropBattle();
    }
    if (Player::instance->playerHp() <= 0) {
        // A dead hero has nothing to continue; NewGame plays the menu sound a second time.
        NewGame();
        return;
    }
    // Every stat reads the store when used and the hero's lists were built at scene start: only
    // the monster catalog is missing.
    if (Monster::instance != nullptr) {
        Monster::instance->CreateMonster();
    }
    allDisplay();
    setShown(IntroPagePanel, false);
    setShown(MainPagePanel, true);
}

void IntroPage::SoundPanelToggle() {
    if (SoundPanel == nullptr) {
        return;
    }
    if (SoundPanel->shown()) {
        SoundPanel->setShown(false);
        return;
    }
    if (SoundSetDisplay::instance != nullptr) {
        SoundSetDisplay::instance->SetSlider();
    }
    SoundPanel->setShown(true);
}

}  // namespace deepdeck
