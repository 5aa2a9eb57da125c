#pragma once

#include "platform/Node.h"

namespace deepdeck {

/// The offer panel's watch button.
class AdsRewardBoxBtn {
public:
    /// Hides the offer and asks for the ad; with no ad loaded only the hiding happens.
    void AdsRewardBtn();

    platform::Node* AdsRewardPanel = nullptr;
};

}  // namespace deepdeck
