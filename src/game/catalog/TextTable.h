#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"

namespace deepdeck {

/// The game's texts as the asset folder's texts.json gives them, each key with its Korean and its
/// English text:
///
///     {"dataCenterStr1": {"ko": "전투 중", "en": "Battle"}, ...}
///
/// Reading never fails: a file that is missing, too big, not a regular file or not JSON gives an
/// empty table, and an entry of the wrong shape is left out; each fault is logged once, naming the
/// file, the key and the remedy. text() then answers with what is there (see there).
class TextTable {
public:
    /// Far above the few kilobytes the game's texts take: a bigger file is refused unread.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    /// An empty table: every text() is its key.
    TextTable() = default;

    /// Reads the file (see the class comment); faults go to log.
    static TextTable readFile(const std::string& file, platform::Log& log);
    /// As readFile(), from text; source names the file in messages.
    static TextTable parse(std::string_view text, const std::string& source, platform::Log& log);

    /// The key's text in the language. A key whose Korean text is missing falls back to its English
    /// text, and a key the file lacks reads as the key itself, each logged once: the game shows
    /// something a player can tell apart from the right text rather than nothing.
    std::string text(std::string_view key, bool korean, platform::Log& log) const;

    /// Every key the file gives, sorted.
    std::vector<std::string> keys() const;
    /// The file the table was read from, for messages.
    const std::string& source() const { return source_; }

private:
    struct Entry {
        std::optional<std::string> korean;
        std::optional<std::string> english;
    };

    std::string source_ = "texts.json";
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace deepdeck
