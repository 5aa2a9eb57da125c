#pragma once

#include <cstddef>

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

    explicit AdsRewardBox(const platform::Services& services);
    ~AdsRewardBox();
    AdsRewardBox(const AdsRewardBox&) = delete;
    AdsRewardBox& operator=(const AdsRewardBox&) = delete;

    /// Fills the panel with catalog item _id and shows it.
    void AdsRewardShow(int _id);

    platform::Node* AdsRewardPanel = nullptr;
    platform::ImageNode* AdsRewardCardImg = nullptr;
    platform::TextNode* AdsRewardCardTitle = nullptr;
    platform::TextNode* AdsRewardCardDes = nullptr;

private:
    const platform::Services& services_;
    std::size_t offerSubscription_ = 0;
};

}  // namespace deepdeck
