#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/state/Record.h"
#include "platform/Services.h"

namespace deepdeck {

/// Writes the kill records to the store as JSON under "recordData" and reads them back.
class DbController {
public:
    static DbController* instance;

    explicit DbController(const platform::Services& services);
    DbController(const DbController&) = delete;
    DbController& operator=(const DbController&) = delete;

    /// Writes `Player::recordList` as indented JSON and flushes the store.
    void SaveRecord();
    /// Replaces `Player::recordList` with the stored records, in stored order. A stored text that
    /// is not a record list counts as no records: it is logged once and kept under
    /// "recordData.corrupt" before anything can overwrite it.
    void LoadRecord();

    /// The stored form: {"Items": [{"killCount": n, "recordDate": "..."}, ...]}.
    class JsonHelper {
    public:
        struct Wrapper {
            std::vector<Record> Items;
        };
        /// The records of a text, or nullopt (with the reason) when it is not of the stored form.
        static std::optional<std::vector<Record>> FromJson(const std::string& text, std::string* why = nullptr);
        static std::string ToJson(const std::vector<Record>& array) { return ToJson(array, false); }
        static std::string ToJson(const std::vector<Record>& array, bool prettyPrint);
    };

private:
    void keepCorruptText(const std::string& text, const std::string& why);

    const platform::Services& services_;
};

}  // namespace deepdeck
