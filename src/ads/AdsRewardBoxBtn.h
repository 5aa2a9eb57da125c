#pragma once

#include "game/battle/Screens.h"
#include "platform/Node.h"

namespace deepdeck {

/// The offer panel's watch button.
class AdsRewardBoxBtn {
public:
    explicit AdsRewardBoxBtn(const Screens& shared) : screens(shared) {}

    /// Hides the offer and asks for the ad; with no ad loaded only the hiding happens.
    void AdsRewardBtn();

    const Screens& screens;
    platform::Node* const& AdsRewardPanel = screens.AdsRewardPanel;
};

}  // namespace deepdeck
