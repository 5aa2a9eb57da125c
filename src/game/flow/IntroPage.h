#pragma once

#include "platform/ButtonNode.h"
#include "platform/Node.h"
#include "platform/Services.h"

namespace deepdeck {

/// The title page: the first screen of a scene. At scene start it hides every other screen, applies
/// the stored volumes, starts the music and greys out loading when there is nothing to load. Its
/// reset of the screens and of the run also serve a lost battle and the exit button.
class IntroPage {
public:
    static IntroPage* instance;

    explicit IntroPage(const platform::Services& services);
    ~IntroPage();
    IntroPage(const IntroPage&) = delete;
    IntroPage& operator=(const IntroPage&) = delete;

    /// The scene-start step.
    void Start();
    /// Hides every screen but the title page; leaves the title page and the load button alone.
    void ResetPanel();
    /// Resets the run in the store and in memory (the kill records and volumes stay); changes no
    /// panel.
    void SetNewGame();
    /// The new-game button: a fresh run on the main page.
    void NewGame();
    /// The load button: the stored run continues on the main page, or a new one starts when the
    /// hero is dead. A battle under way when the game closed is not continued.
    void LoadGame();
    /// The sound button: opens the volume sliders, set to the stored volumes, or closes them.
    void SoundPanelToggle();

    platform::Node* IntroPagePanel = nullptr;
    platform::Node* SoundPanel = nullptr;
    /// Greyed out at scene start when the store holds neither kill records nor kills; nothing
    /// enables it again while the scene lives.
    platform::ButtonNode* LoadBtn = nullptr;
    platform::Node* MainPagePanel = nullptr;
    platform::Node* BackCard = nullptr;
    platform::Node* MainOpenCard = nullptr;
    platform::Node* SecondPagePanel = nullptr;
    platform::Node* SecondCardPanel = nullptr;
    platform::Node* LoadSecondCardPanel = nullptr;
    platform::Node* LevelUpCardPanel = nullptr;
    platform::Node* BattleLogPanel = nullptr;
    platform::Node* BattleLogBtn = nullptr;
    platform::Node* ThirdPagePanel = nullptr;
    platform::Node* ThirdCardPanel = nullptr;
    platform::Node* ThirdGreyCardPanel = nullptr;
    platform::Node* AdsRewardPanel = nullptr;
    platform::Node* GoldChargePanel = nullptr;
    platform::Node* SkillBox = nullptr;
    platform::Node* ItemBox = nullptr;
    platform::Node* RecordGridBox = nullptr;
    platform::Node* SetBox = nullptr;

private:
    const platform::Services& services_;
};

}  // namespace deepdeck
