#pragma once

#include "platform/GridNode.h"
#include "platform/ImageNode.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The event card controller: draws what the face-down card turns into, fills the opened card,
/// and hands a finished swipe to the card that is showing. Its node fields are bound by the scene
/// set-up before the scene starts.
class PanelController {
public:
    static PanelController* instance;

    explicit PanelController(const platform::Services& services);
    ~PanelController();
    PanelController(const PanelController&) = delete;
    PanelController& operator=(const PanelController&) = delete;

    /// Scene start: draws every stat bar and records where the opened card rests.
    void Start();

    void mainEvent();
    void addGold();
    void addMp();
    void heal();
    void upgradeSkill();
    void playCardAudio();
    void BackCardActive();
    void PreventMainCardOpen();
    void ResetPanel();
    void CardSwipeManager();
    void CardActiveFalseManager();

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

    // The screens.
    platform::Node* MainOpenCard = nullptr;
    platform::Node* BackCard = nullptr;
    platform::Node* SecondPagePanel = nullptr;
    platform::Node* SecondCardPanel = nullptr;
    platform::Node* LoadSecondCardPanel = nullptr;
    platform::Node* LevelUpCardPanel = nullptr;
    platform::Node* BattleLogPanel = nullptr;
    platform::Node* BattleLogBtn = nullptr;
    platform::Node* ThirdPagePanel = nullptr;
    platform::Node* ThirdCardPanel = nullptr;
    platform::Node* ThirdGreyCardPanel = nullptr;
    platform::Node* GoldChargePanel = nullptr;
    platform::Node* SkillBox = nullptr;
    platform::Node* ItemBox = nullptr;
    platform::Node* RecordGridBox = nullptr;
    platform::Node* SetBox = nullptr;

    /// Where the opened card rests, in screen units; swiped cards are put back here.
    platform::Vec2 cardPosition;
    bool monsterCheck = false;
    bool levelUpCardCheck = false;

private:
    const platform::Services& services_;
};

}  // namespace deepdeck
