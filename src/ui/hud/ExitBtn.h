#pragma once

#include "platform/Node.h"

namespace deepdeck {

/// The exit button of the settings box: abandons the run, without asking, for a new one on the main
/// page. The kill records stay.
class ExitBtn {
public:
    /// A new run (stats, hero and monster reset), every screen and box hidden, the main page shown
    /// and new music.
    void Exit();

    /// Shown after the exit.
    platform::Node* MainPagePanel = nullptr;
    platform::Node* SetBox = nullptr;
};

}  // namespace deepdeck
