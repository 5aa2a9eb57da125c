#pragma once

#include "platform/ImageNode.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The rewarded-ad offer panel: shows the item a watched ad would grant.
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
};

}  // namespace deepdeck
