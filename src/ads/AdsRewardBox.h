#pragma once

#include <cstddef>

#include "game/battle/Screens.h"
#include "platform/ImageNode.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The rewarded-ad offer panel: shows the item a watched ad would grant. It opens when the battle
/// raises adOfferEarned, which it subscribes to at construction (so the battle must exist first,
/// and outlive it).
class AdsRewardBox {
public:
    static AdsRewardBox* instance;

    AdsRewardBox(const platform::Services& services, const Screens& shared);
    /// Stops listening to the battle's ad offers.
    ~AdsRewardBox();
    AdsRewardBox(const AdsRewardBox&) = delete;
    AdsRewardBox& operator=(const AdsRewardBox&) = delete;

    /// Fills the panel with catalog item _id and shows it.
    void AdsRewardShow(int _id);
    /// The offer was turned down: it is no longer kept for a continued run.
    void OfferAnswered();

    /// The scene's screens: the offer panel is one of them, hidden by the title page too.
    const Screens& screens;
    platform::Node* const& AdsRewardPanel = screens.AdsRewardPanel;
    platform::ImageNode* AdsRewardCardImg = nullptr;
    platform::TextNode* AdsRewardCardTitle = nullptr;
    platform::TextNode* AdsRewardCardDes = nullptr;

private:
    const platform::Services& services_;
    std::size_t offerSubscription_ = 0;
};

}  // namespace deepdeck
