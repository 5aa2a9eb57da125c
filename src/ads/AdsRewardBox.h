#pragma once

#include "game/flow/Screens.h"
#include "platform/ImageNode.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The rewarded-ad offer panel: shows the item a watched ad would grant.
class AdsRewardBox {
public:
    static AdsRewardBox* instance;

    AdsRewardBox(const platform::Services& services, const Screens& shared);
    AdsRewardBox(const AdsRewardBox&) = delete;
    AdsRewardBox& operator=(const AdsRewardBox&) = delete;

    /// Fills the panel with catalog item _id and shows it.
    void AdsRewardShow(int _id);

    /// The scene's screens: the offer panel is one of them, hidden by the title page too.
    const Screens& screens;
    platform::Node* const& AdsRewardPanel = screens.AdsRewardPanel;
    platform::ImageNode* AdsRewardCardImg = nullptr;
    platform::TextNode* AdsRewardCardTitle = nullptr;
    platform::TextNode* AdsRewardCardDes = nullptr;

private:
    const platform::Services& services_;
};

}  // namespace deepdeck
