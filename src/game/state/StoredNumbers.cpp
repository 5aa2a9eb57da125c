#include "game/state/StoredNumbers.h"

#include <string>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace deepdeck {

namespace {

// The key's value when it holds a number: a read with two different defaults agrees only then.
std::optional<int> storedInt(const platform::PreferenceStore& store, std::string_view key) {
    const int a = store.getInt(key, 0);
    const int b = store.getInt(key, 1);
    return a == b ? std::optional<int>(a) : std::nullopt;
}

}  // namespace

void keepInRange(std::span<const StoredRange> ranges, platform::PreferenceStore& store, platform::Log& log,
                 std::string_view who) {
    for (const StoredRange& range : ranges) {
        const std::optional<int> stored = storedInt(store, range.key);
        if (!stored) {
            continue;
        }
        const int value = *stored;
        int low = range.floor;
        std::optional<int> high;
        std::string lowText = std::to_string(range.floor);
        if (!range.capKey.empty()) {
            const int cap = store.getInt(range.capKey, range.capFallback);
            if (cap < range.floor && !range.followsCap) {
                continue;  // a maximum the game never has: no range to keep
            }
            if (cap < range.floor) {
                low = cap;
                lowText = std::string(range.capKey) + " " + std::to_string(cap) +
                          ", which it follows below " + std::to_string(range.floor);
            }
            high = cap;
        }
        std::string why;
        int used = value;
        if (value < low) {
            used = low;
            why = "below " + lowText;
        } else if (high && value > *high) {
            used = *high;
            why = "above " + std::string(range.capKey) + " " + std::to_string(*high);
        } else {
            continue;
        }
        // Once mended the value is in range, so each damage is reported by exactly one line.
        store.setInt(range.key, used);
        log.warning(std::string(who) + ": stored \"" + std::string(range.key) + "\" was " +
                    std::to_string(value) + ", " + why + "; using " + std::to_string(used));
    }
}

}  // namespace deepdeck
