#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "game/catalog/LanguageManager.h"
#include "game/rules/Tables.h"

namespace deepdeck {

/// A rewarded-ad offer of the run: made after the won battle that brings the kill count to `kills`,
/// it offers catalog item `item`; the reward, granted while the kill count still reads `kills`,
/// adds that item and shows the text `granted` in the info panel.
struct AdOffer {
    int kills;
    int item;
    std::string LanguageManager::*granted;
};

/// The two offers of a run: the sword of the additional attack and the jewel of battle-start mana.
inline constexpr std::array<AdOffer, 2> kAdOffers{{
    {10, 8, &LanguageManager::mobileAdsStr1},
    {20, 11, &LanguageManager::mobileAdsStr2},
}};

consteval bool offersInKillOrder() {
    for (std::size_t i = 1; i < kAdOffers.size(); ++i) {
        if (kAdOffers[i].kills <= kAdOffers[i - 1].kills) {
            return false;
        }
    }
    return true;
}
consteval bool offersAsTheRulesMakeThem() {
    if (kAdOffers.size() != rules::kBuiltInAdOffers.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kAdOffers.size(); ++i) {
        if (kAdOffers[i].kills != rules::kBuiltInAdOffers[i].kills || kAdOffers[i].item != rules::kBuiltInAdOffers[i].item) {
            return false;
        }
    }
    return true;
}
// The battle's rules make the offers; the reward must grant what was offered.
static_assert(offersAsTheRulesMakeThem(), "the ad offers must be rules::kBuiltInAdOffers, with their texts");

// A second offer at the same kill count would never be made.
static_assert(offersInKillOrder(), "the ad offers must list distinct kill counts, in rising order");

/// The offer for this kill count, or null: no other count brings one.
constexpr const AdOffer* adOfferAt(int kills) {
    for (const AdOffer& offer : kAdOffers) {
        if (offer.kills == kills) {
            return &offer;
        }
    }
    return nullptr;
}

}  // namespace deepdeck
