#include "ads/AdsRewardBox.h"

#include <string>

#include "game/battle/DataCenter.h"
#include "game/catalog/Item.h"
#include "game/state/RunPage.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

AdsRewardBox* AdsRewardBox::instance = nullptr;

AdsRewardBox::AdsRewardBox(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {
    if (DataCenter::instance != nullptr) {
        offerSubscription_ = DataCenter::instance->adOfferEarned.add([this](int item) { AdsRewardShow(item); });
    }
}

AdsRewardBox::~AdsRewardBox() {
    if (DataCenter::instance != nullptr) {
        DataCenter::instance->adOfferEarned.remove(offerSubscription_);
    }
}

void AdsRewardBox::OfferAnswered() {
    RunPage::clearOffer(services_.store);
}

void AdsRewardBox::AdsRewardShow(int _id) {
    AdsRewardPanel->setShown(true);
    // An id the catalog lacks leaves the card as it was; the offers only ever name catalog items.
    const Item* item = instanceOf<Item>().findItem(_id);
    if (!item) {
        services_.log.once("ads.unknownItem." + std::to_string(_id), platform::Log::Level::warning,
                           "ads: the offer names item " + std::to_string(_id) +
                               ", which the item catalog lacks; the offer card keeps its old face");
        return;
    }
    // The three card nodes start out null and must be assigned before the first offer arrives.
    AdsRewardCardImg->setSprite(item->itemImg);
    AdsRewardCardTitle->setText(item->itemName);
    // Any property other than up reads as a minus: value 5 ends in " + 5" for up, else " - 5".
    AdsRewardCardDes->setText(instanceOf<Item>().ItemTypeExpert(item->itemType) +
                              (item->itemProperty == Item::ItemProperty::up ? " + " : " - ") +
                              std::to_string(item->itemValue));
}

}  // namespace deepdeck
