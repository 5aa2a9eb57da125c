#pragma once

#include "game/battle/Screens.h"
#include "platform/ButtonNode.h"
#include "platform/Node.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The exit button of the settings box: abandons the run for a new one on the main page, once the
/// player has said so in the question it asks first (one stray tap must not lose a run that cannot
/// be continued). The kill records stay.
class ExitBtn {
public:
    explicit ExitBtn(const Screens& shared) : screens(shared) {}

    /// The exit button's press: asks whether to leave the run.
    void Ask();
    /// The question's "Leave": a new run (stats, hero and monster reset), every screen and box
    /// hidden, the settings button grey again, the main page shown and new music. Only while the
    /// exit button may be used: a battle begun since the question was asked keeps its run.
    void Exit();
    /// The question's "Stay": the question closes and the settings box stays as it was.
    void Stay();

    const Screens& screens;
    /// Shown after the exit.
    platform::Node* const& MainPagePanel = screens.MainPagePanel;
    platform::Node* const& SetBox = screens.SetBox;
    platform::ButtonNode* const& SettingBtn = screens.SettingBtn;
    /// The exit button itself, and the question over everything with its text and answers.
    platform::ButtonNode* Button = nullptr;
    platform::Node* ExitConfirm = nullptr;
    platform::TextNode* ExitConfirmText = nullptr;
    platform::ButtonNode* ExitLeaveBtn = nullptr;
    platform::ButtonNode* ExitStayBtn = nullptr;
};

}  // namespace deepdeck
