#include "game/flow/IntroPage.h"

#include <optional>

#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/battle/RunRecap.h"
#include "game/flow/LevelUpCard.h"
#include "game/flow/PanelController.h"
#include "game/flow/ThirdPage.h"
#include "game/sound/Sound.h"
#include "game/state/Player.h"
#include "game/state/RunPage.h"
#include "platform/Instance.h"

namespace deepdeck {

IntroPage* IntroPage::instance = nullptr;

using platform::instanceOf;

namespace {

void menuSelect() {
    playSound(Sound::menuSelect);
}

void allDisplay() {
    instanceOf<Player>().raiseStatsChanged({Stat::hp, Stat::mp, Stat::armor, Stat::gold});
}

}  // namespace

IntroPage::IntroPage(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {}

void IntroPage::Start() {
    ResetPanel();
    platform::PreferenceStore& store = services_.store;
    // The sound layer has applied the stored volumes by now.
    playSound(Sound::titleMusic);
    // Kill records alone are enough: after a defeat the new run is there to continue. So is a battle
    // whose last blow fell just before the game closed: its end is still to be shown.
    // And a page kept for the run (a first run's first card or result card).
    const bool battleToSettle = instanceOf<DataCenter>().BattleLeftUnsettled();
    if (!store.hasKey("recordData") && instanceOf<Player>().killCount() == 0 && !battleToSettle &&
        !store.hasKey(RunPage::kKey) && LoadBtn != nullptr) {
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
    DataCenter& battle = instanceOf<DataCenter>();
    // A run that died as the game closed still gets its record before the reset.
    battle.FileUnsettledDefeat();
    battle.ResetPrefsData();
    if (RunRecap::instance) {
        RunRecap::instance->newRun();
    }
    instanceOf<Player>().playerDataReset();
    instanceOf<Monster>().monsterDataReset();
    // What the abandoned run held in memory: the kind of its open card, a won result waiting for
    // its swipe, the effects of its battle.
    instanceOf<PanelController>().ClearCardChecks();
    battle.ResetBattle();
    allDisplay();
    newRunStarted.raise();
}

void IntroPage::NewGame() {
    startNewGame();
    runShown.raise();
}

void IntroPage::LoadGame() {
    continueGame();
    runShown.raise();
}

void IntroPage::startNewGame() {
    menuSelect();
    SetNewGame();
    setShown(IntroPagePanel, false);
    setShown(MainPagePanel, true);
}

void IntroPage::continueGame() {
    menuSelect();
    DataCenter& battle = instanceOf<DataCenter>();
    if (battle.BattleLeftUnsettled()) {
        // The game closed between a battle's last blow and its end: show that end now, on the page
        // it belongs to, and let its result card lead on as usual.
        instanceOf<Monster>().CreateMonster();
        allDisplay();
        setShown(IntroPagePanel, false);
        setShown(SecondPagePanel, true);
        battle.SettleBattle();
        return;
    }
    battle.DropBattle();
    const std::optional<RunPage::Saved> page = RunPage::load(services_.store, services_.log);
    const bool onDefeat = page && page->page == RunPage::Page::lostResult;
    if (instanceOf<Player>().playerHp() <= 0 && !onDefeat) {
        // A dead hero has nothing to continue; the new game plays the menu sound a second time.
        startNewGame();
        return;
    }
    // Every stat reads the store when used and the hero's lists were built at scene start: only
    // the monster catalog is missing.
    instanceOf<Monster>().CreateMonster();
    allDisplay();
    setShown(IntroPagePanel, false);
    if (!page || !resumePage(*page)) {
        setShown(MainPagePanel, true);
    }
    battle.ResumeOffer();
}

bool IntroPage::resumePage(const RunPage::Saved& page) {
    bool shown = false;
    const bool heroAlive = instanceOf<Player>().playerHp() > 0;
    switch (page.page) {
        case RunPage::Page::eventCard:
            shown = heroAlive && instanceOf<PanelController>().ResumeCard(page.kind, page.numbers);
            break;
        case RunPage::Page::levelUpCard:
            shown = heroAlive && page.kind.empty() && page.numbers.size() == 1 &&
                    instanceOf<LevelUpCard>().ResumeCard(page.numbers[0]);
            break;
        case RunPage::Page::wonResult:
        case RunPage::Page::lostResult: {
            const bool won = page.page == RunPage::Page::wonResult;
            // A won card keeps its elite flag; a lost one has nothing more.
            shown = page.kind.empty() && heroAlive == won && page.numbers.size() == (won ? 1u : 0u);
            if (shown) {
                setShown(SecondPagePanel, true);
                instanceOf<DataCenter>().ResumeResult(won, won && page.numbers[0] != 0);
            }
            break;
        }
        case RunPage::Page::rewardCard:
            shown = heroAlive && instanceOf<ThirdPage>().ResumeReward(page.kind, page.numbers);
            break;
    }
    if (shown) {
        services_.log.info("run page: the run continues on the page it was closed on");
    } else {
        services_.log.warning("run page: the stored page does not fit the stored run; the run continues on the main page");
    }
    return shown;
}

void IntroPage::SoundPanelToggle() {
    if (SoundPanel == nullptr) {
        return;
    }
    if (SoundPanel->shown()) {
        SoundPanel->setShown(false);
        return;
    }
    soundPanelOpening.raise();
    SoundPanel->setShown(true);
}

}  // namespace deepdeck
