#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/battle/Screens.h"
#include "platform/GridNode.h"
#include "platform/ImageNode.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/Routine.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The event card controller: draws what the face-down card turns into, fills the opened card,
/// and hands a finished swipe to the card that is showing. Its node fields are bound by the scene
/// set-up before the scene starts.
///
/// Dealing the face-down card: no handler that brings the player back to the main page (a new game,
/// a load, a defeat, a reward card, the level-up card, the exit) shows `BackCard` itself. Instead the
/// per-frame step watches the main page: once it is shown with neither `BackCard` nor `MainOpenCard`
/// on it, a deal starts, and kDealSeconds later (on the frame clock) the card is dealt with
/// `playCardAudio` and `BackCardActive` (which first spends full gold on the full charge). A deal
/// whose page has changed in the meantime deals nothing. At most one deal is pending at a time.
class PanelController {
public:
    static PanelController* instance;

    PanelController(const platform::Services& services, const Screens& shared);
    ~PanelController();
    PanelController(const PanelController&) = delete;
    PanelController& operator=(const PanelController&) = delete;

    /// Scene start: draws every stat bar and records where the opened card rests.
    void Start();
    /// The per-frame step: starts a deal of the face-down card when the main page shows no card.
    void Update();

    /// Draws one event card (two draws, both made every time), applies it and shows the opened
    /// card at cardPosition. A mana or heal card drawn at full mana or hit points draws again.
    void mainEvent();
    void addGold();
    void addMp();
    void heal();
    void upgradeSkill();
    /// The card sound, played as the face-down card is dealt.
    void playCardAudio();
    /// Spends full gold on the full charge, then shows the face-down card.
    void BackCardActive();
    /// At the start of a completed swipe: hides the face-down card while the opened card shows.
    void PreventMainCardOpen();
    /// Hides the game's pages, cards and boxes; leaves the main page, the sound panel and the ad
    /// offer as they are.
    void ResetPanel();
    /// Forgets the kind of the opened card (monster, scroll), for a new run that abandons it.
    void ClearCardChecks();
    /// Hands a finished swipe to the first showing card: the opened card, the level-up card, the
    /// result card, the reward card, the grey reward card. Nothing showing, nothing happens.
    void CardSwipeManager();
    /// Hides the first showing card, tested in the dispatch's order.
    void CardActiveFalseManager();
    /// Shows again the opened card a run was closed on, from its stored page (RunPage): the main
    /// page with the card open, its face and its kind as they were; nothing is drawn or granted
    /// again. False, with nothing shown, when the stored card is not one the game makes.
    bool ResumeCard(std::string_view kind, const std::vector<int>& numbers);

    /// Seconds from the main page showing without a card to the face-down card being dealt.
    static constexpr double kDealSeconds = 0.3;

    // The face of the opened card.
    platform::ImageNode* MainCardImage = nullptr;
    platform::TextNode* CardTitle = nullptr;
    platform::TextNode* CardDes = nullptr;
    platform::TextNode* BossDes = nullptr;
    platform::TextNode* CardValue = nullptr;
    platform::TextNode* CardHp = nullptr;
    platform::TextNode* CardLevel = nullptr;
    platform::Node* CardDmgBg = nullptr;
    platform::Node* CardHpBg = nullptr;
    platform::GridNode* CardSkillGrid = nullptr;

    /// The scene's screens; the fields below name the ones the dispatch and the resets use.
    const Screens& screens;
    platform::Node* const& MainOpenCard = screens.MainOpenCard;
    platform::Node* const& BackCard = screens.BackCard;
    platform::Node* const& SecondPagePanel = screens.SecondPagePanel;
    platform::Node* const& SecondCardPanel = screens.SecondCardPanel;
    platform::Node* const& LoadSecondCardPanel = screens.LoadSecondCardPanel;
    platform::Node* const& LevelUpCardPanel = screens.LevelUpCardPanel;
    platform::Node* const& BattleLogPanel = screens.BattleLogPanel;
    platform::Node* const& BattleLogBtn = screens.BattleLogBtn;
    platform::Node* const& ThirdPagePanel = screens.ThirdPagePanel;
    platform::Node* const& ThirdCardPanel = screens.ThirdCardPanel;
    platform::Node* const& ThirdGreyCardPanel = screens.ThirdGreyCardPanel;
    platform::Node* const& GoldChargePanel = screens.GoldChargePanel;
    platform::Node* const& SkillBox = screens.SkillBox;
    platform::Node* const& ItemBox = screens.ItemBox;
    platform::Node* const& RecordGridBox = screens.RecordGridBox;
    platform::Node* const& SetBox = screens.SetBox;
    /// The main page, watched by the deal of the face-down card.
    platform::Node* const& MainPagePanel = screens.MainPagePanel;

    /// Where the opened card rests, in screen units; swiped cards are put back here.
    platform::Vec2 cardPosition;
    bool monsterCheck = false;
    bool levelUpCardCheck = false;

private:
    friend class SceneRun;
    void showEventFace(const char* title, std::string des, std::string_view sprite);
    void showScrollFace();
    bool mainPageWithoutCard() const;
    /// Waits kDealSeconds, then deals the face-down card if the main page still shows none.
    platform::Routine DealBackCard();

    const platform::Services& services_;
    platform::RoutineScheduler::Id dealId_ = 0;
};

}  // namespace deepdeck
