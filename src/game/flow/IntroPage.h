#pragma once

#include "game/battle/Screens.h"
#include "game/state/RunPage.h"
#include "platform/ButtonNode.h"
#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/Services.h"

namespace deepdeck {

/// The title page: the first screen of a scene. At scene start it hides every other screen, applies
/// the stored volumes, starts the music and greys out loading when there is nothing to load. Its
/// reset of the screens and of the run also serve a lost battle and the exit button.
class IntroPage {
public:
    static IntroPage* instance;

    IntroPage(const platform::Services& services, const Screens& shared);
    IntroPage(const IntroPage&) = delete;
    IntroPage& operator=(const IntroPage&) = delete;

    /// The scene-start step.
    void Start();
    /// Hides every screen but the title page; leaves the title page and the load button alone.
    void ResetPanel();
    /// Resets the run in the store and in memory (the kill records and volumes stay); changes no
    /// panel.
    void SetNewGame();
    /// Raised at the end of each SetNewGame: a new run starts (its replay starts with it).
    platform::Event<> newRunStarted;
    /// The new-game button: a fresh run on the main page.
    void NewGame();
    /// The load button: the stored run continues on the page it was closed on (RunPage: an opened
    /// card, the level-up card, a result card, a reward card; otherwise the main page), with the ad
    /// offer it left unanswered; a new one starts when the hero is dead and no defeat is left to
    /// show. A battle under way when the game closed is not continued.
    void LoadGame();
    /// Raised at the end of NewGame and of LoadGame, once, when the title page has given way to the
    /// run (the menu bar comes up with it).
    platform::Event<> runShown;
    /// The sound button: opens the volume sliders, set to the stored volumes, or closes them.
    void SoundPanelToggle();
    /// Raised just before the sound panel opens; the volume sliders listen to show the volumes.
    platform::Event<> soundPanelOpening;

    /// Greyed out at scene start when the store holds neither kill records nor kills; nothing
    /// enables it again while the scene lives.
    platform::ButtonNode* LoadBtn = nullptr;
    /// The scene's screens; the fields below name every one the title page hides.
    const Screens& screens;
    platform::Node* const& IntroPagePanel = screens.IntroPagePanel;
    platform::Node* const& SoundPanel = screens.SoundPanel;
    platform::Node* const& MainPagePanel = screens.MainPagePanel;
    platform::Node* const& BackCard = screens.BackCard;
    platform::Node* const& MainOpenCard = screens.MainOpenCard;
    platform::Node* const& SecondPagePanel = screens.SecondPagePanel;
    platform::Node* const& SecondCardPanel = screens.SecondCardPanel;
    platform::Node* const& LoadSecondCardPanel = screens.LoadSecondCardPanel;
    platform::Node* const& LevelUpCardPanel = screens.LevelUpCardPanel;
    platform::Node* const& BattleLogPanel = screens.BattleLogPanel;
    platform::Node* const& BattleLogBtn = screens.BattleLogBtn;
    platform::Node* const& ThirdPagePanel = screens.ThirdPagePanel;
    platform::Node* const& ThirdCardPanel = screens.ThirdCardPanel;
    platform::Node* const& ThirdGreyCardPanel = screens.ThirdGreyCardPanel;
    platform::Node* const& AdsRewardPanel = screens.AdsRewardPanel;
    platform::Node* const& GoldChargePanel = screens.GoldChargePanel;
    platform::Node* const& SkillBox = screens.SkillBox;
    platform::Node* const& ItemBox = screens.ItemBox;
    platform::Node* const& RecordGridBox = screens.RecordGridBox;
    platform::Node* const& SetBox = screens.SetBox;

private:
    /// Shows the stored page; false, with the page logged, when it does not fit the stored run.
    bool resumePage(const RunPage::Saved& page);
    // The new game and the load, without runShown.
    void startNewGame();
    void continueGame();

    const platform::Services& services_;
};

}  // namespace deepdeck
