/*
 * Moves the kill records between the player's list and one JSON text in the preference store.
 * Saving serializes the whole list and flushes; loading parses the text strictly and replaces the
 * list only as a whole. A text that fails any check gives an empty list, and its content is copied
 * to a separate key before a later save can replace it.
 */
#include "game/records/DbController.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

namespace {

constexpr const char* kKey = "recordData";
constexpr const char* kCorruptKey = "recordData.corrupt";

}  // namespace

DbController* DbController::instance = nullptr;

DbController::DbController(const platform::Services& services) : services_(services) {}

std::optional<std::vector<Record>> DbController::JsonHelper::FromJson(const std::string& text, std::string* why) {
    // Shared exit for each failed check; the reason is written only if the caller passed a place
    // for it.
    auto fail = [why](const char* reason) -> std::optional<std::vector<Record>> {
        if (why) {
            *why = reason;
        }
        return std::nullopt;
    };
    // With exceptions off, a syntax error yields a discarded value, which the next check turns
    // into a normal failure.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        return fail("not valid JSON");
    }
    if (!doc.is_object() || !doc.contains("Items") || !doc["Items"].is_array()) {
        return fail("no \"Items\" array");
    }
    std::vector<Record> out;
    for (const auto& item : doc["Items"]) {
        // The order matters: item is const, and indexing a const JSON object by a key it lacks is
        // undefined, so contains() has to come before each lookup.
        if (!item.is_object() || !item.contains("killCount") || !item["killCount"].is_number_integer() ||
            !item.contains("recordDate") || !item["recordDate"].is_string()) {
            // One bad item rejects the whole text, so a partly read list is never returned.
            return fail("an item without an integer \"killCount\" and a text \"recordDate\"");
        }
        const auto& k = item["killCount"];
        // The parser holds non-negative integers as unsigned and negative ones as signed, so each
        // is compared in its own type. 3000000000 is above 2147483647 and fails; -5 passes.
        // Reading a huge unsigned value as signed first could turn it negative and let it through.
        const bool fits = k.is_number_unsigned()
                              ? k.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              : k.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    k.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            return fail("a \"killCount\" outside the 32-bit range");
        }
        const int kills = static_cast<int>(k.get<std::int64_t>());
        out.push_back(Record{kills, item["recordDate"].get<std::string>()});
    }
    return out;
}

std::string DbController::JsonHelper::ToJson(const std::vector<Record>& array, bool prettyPrint) {
    // ordered_json keeps "killCount" before "recordDate", as stored records have them.
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const Record& r : array) {
        nlohmann::ordered_json item;
        item["killCount"] = r.killCount;
        item["recordDate"] = r.recordDate;
        items.push_back(std::move(item));
    }
    nlohmann::ordered_json wrapper;
    wrapper["Items"] = std::move(items);
    return prettyPrint ? wrapper.dump(4) : wrapper.dump();
}

void DbController::SaveRecord() {
    services_.store.setString(kKey, JsonHelper::ToJson(instanceOf<Player>().recordList, true));
    services_.store.flush();
}

void DbController::LoadRecord() {
    std::vector<Record>& list = instanceOf<Player>().recordList;
    if (!services_.store.hasKey(kKey)) {
        list.clear();
        return;
    }
    const std::string text = services_.store.getString(kKey);
    std::string why;
    std::optional<std::vector<Record>> records = JsonHelper::FromJson(text, &why);
    // Cleared before the result is checked, so unreadable text leaves no records from before the
    // load.
    list.clear();
    if (!records) {
        // The text under kKey stays until the next SaveRecord() replaces it, so the copy has to be
        // made here.
        keepCorruptText(text, why);
        return;
    }
    list = std::move(*records);
}

void DbController::keepCorruptText(const std::string& text, const std::string& why) {
    platform::PreferenceStore& store = services_.store;
    // Never overwrite an earlier copy with other text: find the first free (or identical) key.
    std::string key = kCorruptKey;
    // Numbering starts at 2: the keys tried are "recordData.corrupt", "recordData.corrupt.2",
    // "recordData.corrupt.3" and so on. Loading the same damaged text again stops at its existing
    // copy, so repeated starts add no duplicates.
    for (int n = 2; store.hasKey(key) && store.getString(key) != text; ++n) {
        key = std::string(kCorruptKey) + "." + std::to_string(n);
    }
    if (!store.hasKey(key)) {
        store.setString(key, text);
    }
    // The log key includes the chosen store key, so a different damaged text gets a warning of its
    // own.
    services_.log.once(std::string("records:") + key, platform::Log::Level::warning,
                       "the stored kill records are unreadable (" + why + "); starting with no records, the text is kept under \"" +
                           key + "\"");
}

}  // namespace deepdeck
