#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deepdeck::platform {
class Log;
class PreferenceStore;
}  // namespace deepdeck::platform

namespace deepdeck {

/// The page a run shows while it holds something the player has not taken yet, kept in the store so
/// that a run continued after a close comes back to it: the opened event card, the level-up card, a
/// battle's result card and the reward card it leads to. Written in the same frame as the change
/// that opens the page, deleted by the swipe that leaves it, so a close at any frame finds the page
/// its stats belong to. The main page and a battle under way keep no page: a battle is not continued.
///
/// Stored under "runPage" as words: the page, then what it shows ("card monster 3 0 5.9", "won 1",
/// "reward armor 4"). A store without the key (one written before pages were kept) continues on the
/// main page, as it always did.
///
/// The pending rewarded-ad offer is kept beside it under "adOffer" (the item it grants), from the
/// battle that earns it until the player answers it, since it opens over whichever page comes next.
class RunPage {
public:
    enum class Page { eventCard, levelUpCard, wonResult, lostResult, rewardCard };

    struct Saved {
        Page page = Page::eventCard;
        /// The kind of card or reward ("gold", "monster", "item", ...); empty where the page has one kind.
        std::string kind;
        std::vector<int> numbers;
    };

    static constexpr std::string_view kKey = "runPage";
    static constexpr std::string_view kOfferKey = "adOffer";

    static void save(platform::PreferenceStore& store, Page page, std::string_view kind,
                     const std::vector<int>& numbers = {});
    /// The stored page, or nothing when none is kept. A value this game never writes is logged and
    /// read as no page (the run continues on the main page); the key is left for the next page to
    /// replace.
    static std::optional<Saved> load(const platform::PreferenceStore& store, platform::Log& log);
    static void clear(platform::PreferenceStore& store);

    static void saveOffer(platform::PreferenceStore& store, int item);
    /// The item of the offer waiting for an answer, or nothing.
    static std::optional<int> pendingOffer(const platform::PreferenceStore& store);
    static void clearOffer(platform::PreferenceStore& store);
};

}  // namespace deepdeck
