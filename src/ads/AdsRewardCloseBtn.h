#pragma once

#include "platform/Node.h"

namespace deepdeck {

/// The offer panel's close button: the offer is gone and nothing is granted.
class AdsRewardCloseBtn {
public:
    void CloseBtn();

    platform::Node* AdsRewardPanel = nullptr;
};

}  // namespace deepdeck
