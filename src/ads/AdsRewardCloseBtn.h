#pragma once

#include "game/battle/Screens.h"
#include "platform/Node.h"

namespace deepdeck {

/// The offer panel's close button: the offer is gone and nothing is granted.
class AdsRewardCloseBtn {
public:
    explicit AdsRewardCloseBtn(const Screens& shared) : screens(shared) {}

    void CloseBtn();

    const Screens& screens;
    platform::Node* const& AdsRewardPanel = screens.AdsRewardPanel;
};

}  // namespace deepdeck
