#include "game/state/RunPage.h"

#include <array>
#include <utility>

#include "game/state/StoredNumbers.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace deepdeck {

namespace {

constexpr std::array<std::pair<RunPage::Page, std::string_view>, 5> kPageWords{{
    {RunPage::Page::eventCard, "card"},
    {RunPage::Page::levelUpCard, "levelup"},
    {RunPage::Page::wonResult, "won"},
    {RunPage::Page::lostResult, "lost"},
    {RunPage::Page::rewardCard, "reward"},
}};

// The longest value the game writes is a monster card with its few fighting skills; anything far
// longer was not written by it.
constexpr std::size_t kMaxStoredLength = 200;
constexpr std::size_t kMaxNumbers = 16;

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) {
            out.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    return out;
}

bool isNumber(std::string_view word) {
    return !word.empty() && (word[0] == '-' || (word[0] >= '0' && word[0] <= '9'));
}

}  // namespace

void RunPage::save(platform::PreferenceStore& store, Page page, std::string_view kind,
                   const std::vector<int>& numbers) {
    std::string text;
    for (const auto& [p, word] : kPageWords) {
        if (p == page) {
            text = word;
        }
    }
    if (!kind.empty()) {
        text.append(" ").append(kind);
    }
    for (int n : numbers) {
        text.append(" ").append(std::to_string(n));
    }
    store.setString(kKey, text);
}

std::optional<RunPage::Saved> RunPage::load(const platform::PreferenceStore& store, platform::Log& log) {
    if (!store.hasKey(kKey)) {
        return std::nullopt;
    }
    const std::string text = store.getString(kKey);
    const auto refuse = [&log, &text]() -> std::optional<Saved> {
        log.warning("run page: stored \"runPage\" is \"" + text.substr(0, 60) +
                    "\", which this game does not write; the run continues on the main page");
        return std::nullopt;
    };
    if (text.size() > kMaxStoredLength) {
        return refuse();
    }
    const std::vector<std::string_view> parts = words(text);
    if (parts.empty()) {
        return refuse();
    }
    Saved saved;
    bool known = false;
    for (const auto& [p, word] : kPageWords) {
        if (word == parts[0]) {
            saved.page = p;
            known = true;
        }
    }
    if (!known) {
        return refuse();
    }
    std::size_t next = 1;
    if (next < parts.size() && !isNumber(parts[next])) {
        saved.kind = parts[next++];
    }
    for (; next < parts.size(); ++next) {
        const std::optional<int> n = parseInt(parts[next]);
        if (!n || saved.numbers.size() == kMaxNumbers) {
            return refuse();
        }
        saved.numbers.push_back(*n);
    }
    return saved;
}

void RunPage::clear(platform::PreferenceStore& store) {
    store.deleteKey(kKey);
}

void RunPage::saveOffer(platform::PreferenceStore& store, int item) {
    store.setInt(kOfferKey, item);
}

std::optional<int> RunPage::pendingOffer(const platform::PreferenceStore& store) {
    if (!store.hasKey(kOfferKey)) {
        return std::nullopt;
    }
    // Read twice with two defaults: a value stored as another type matches neither.
    const int a = store.getInt(kOfferKey, 0);
    return a == store.getInt(kOfferKey, 1) ? std::optional<int>(a) : std::nullopt;
}

void RunPage::clearOffer(platform::PreferenceStore& store) {
    store.deleteKey(kOfferKey);
}

}  // namespace deepdeck
