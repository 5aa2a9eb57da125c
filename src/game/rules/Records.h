#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace deepdeck::rules {

/// The kill records: the ten best runs, highest kill count first. A record is anything with a
/// `killCount` (the game's Record also has its date).
inline constexpr std::size_t kKeptRecords = 10;

/// What filing a record did to the list.
struct Filing {
    bool changed = false;
    /// The record beats every earlier one.
    bool highest = false;
};

/// Places a record in a full list from position `from` on: it enters before the first record with a
/// strictly lower kill count, the records below move down one and the last drops out.
template <typename Rec>
Filing insertIntoFull(std::vector<Rec>& list, std::size_t from, Rec record) {
    Filing f;
    std::size_t i = from;
    while (i < list.size()) {
        if (list[i].killCount >= record.killCount) {
            ++i;
            continue;
        }
        if (i == 0) {
            f.highest = true;
        }
        f.changed = true;
        std::swap(list[i], record);  // the displaced record moves on down the list
    }
    return f;
}

/// Files a defeat's record: appended while fewer than ten are kept, else placed among them; a list
/// that changed is sorted again, highest first (stable: equal counts keep their order).
template <typename Rec>
Filing fileRecord(std::vector<Rec>& list, Rec record) {
    Filing f;
    if (list.size() >= kKeptRecords) {
        f = insertIntoFull(list, 0, std::move(record));
    } else {
        f.highest = std::none_of(list.begin(), list.end(),
                                 [&record](const Rec& stored) { return stored.killCount >= record.killCount; });
        f.changed = true;
        list.push_back(std::move(record));
    }
    if (f.changed) {
        std::stable_sort(list.begin(), list.end(), [](const Rec& x, const Rec& y) { return y.killCount < x.killCount; });
    }
    return f;
}

}  // namespace deepdeck::rules
