#pragma once

#include "game/flow/Screens.h"
#include "platform/Node.h"

namespace deepdeck {

/// The exit button of the settings box: abandons the run, without asking, for a new one on the main
/// page. The kill records stay.
class ExitBtn {
public:
    explicit ExitBtn(const Screens& shared) : screens(shared) {}

    /// A new run (stats, hero and monster reset), every screen and box hidden, the main page shown
    /// and new music.
    void Exit();

    const Screens& screens;
    /// Shown after the exit.
    platform::Node* const& MainPagePanel = screens.MainPagePanel;
    platform::Node* const& SetBox = screens.SetBox;
};

}  // namespace deepdeck
