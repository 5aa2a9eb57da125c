#pragma once

#include "platform/ButtonNode.h"
#include "platform/Node.h"

namespace deepdeck {

/// The pages, cards, panels and boxes that more than one controller shows or hides, and the menu
/// bar's buttons. The scene set-up binds them once; each controller reads them through reference
/// fields named as it names them (MainCard's `MainPage` is `MainPagePanel`, ThirdCard's
/// `GreyCardPanel` is `ThirdGreyCardPanel`), so every one of them is found in one place. The scene
/// owns this and outlives every controller.
struct Screens {
    // The title page and its volume panel.
    platform::Node* IntroPagePanel = nullptr;
    platform::Node* SoundPanel = nullptr;
    // The main page: the face-down card and the opened event card.
    platform::Node* MainPagePanel = nullptr;
    platform::Node* BackCard = nullptr;
    platform::Node* MainOpenCard = nullptr;
    // The second page: the battle (its monster card, result card, log and log button) and the
    // level-up card.
    platform::Node* SecondPagePanel = nullptr;
    platform::Node* SecondCardPanel = nullptr;
    platform::Node* LoadSecondCardPanel = nullptr;
    platform::Node* LevelUpCardPanel = nullptr;
    platform::Node* BattleLogPanel = nullptr;
    platform::Node* BattleLogBtn = nullptr;
    // The reward page and its two cards.
    platform::Node* ThirdPagePanel = nullptr;
    platform::Node* ThirdCardPanel = nullptr;
    platform::Node* ThirdGreyCardPanel = nullptr;
    // The panels over every page.
    platform::Node* GoldChargePanel = nullptr;
    platform::Node* AdsRewardPanel = nullptr;
    // The menu bar's boxes, and its buttons: the button of the open box is white, the others grey.
    platform::Node* SkillBox = nullptr;
    platform::Node* ItemBox = nullptr;
    platform::Node* RecordGridBox = nullptr;
    platform::Node* SetBox = nullptr;
    platform::ButtonNode* ItemBtn = nullptr;
    platform::ButtonNode* SkillBtn = nullptr;
    platform::ButtonNode* RecordBtn = nullptr;
    platform::ButtonNode* SettingBtn = nullptr;
};

}  // namespace deepdeck
