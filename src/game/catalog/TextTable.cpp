#include "game/catalog/TextTable.h"

#include <nlohmann/json.hpp>

#include "platform/FileContents.h"

namespace deepdeck {

namespace {

using Level = platform::Log::Level;

// Deep enough for a wrong value in an entry to be reported as that entry's fault.
constexpr int kDeepestNesting = 16;

constexpr std::string_view kRemedy =
    "reinstall the game or build it again (make play), or restore the file from the source tree's assets/";

// One line per fault and file: a scene made again (a replay watched) does not repeat it.
void report(platform::Log& log, const std::string& source, std::string_view key, Level level,
            const std::string& message) {
    log.once("texts:" + source + ":" + std::string(key), level, "texts: " + source + message);
}

}  // namespace

TextTable TextTable::readFile(const std::string& file, platform::Log& log) {
    std::string why;
    const std::optional<std::string> text = platform::readFile(file, why, kMaxFileBytes);
    if (!text) {
        TextTable table;
        table.source_ = file;
        report(log, file, "", Level::error,
               " cannot be read (" + why + "); every text shows its name instead; " + std::string(kRemedy));
        return table;
    }
    return parse(*text, file, log);
}

TextTable TextTable::parse(std::string_view text, const std::string& source, platform::Log& log) {
    TextTable table;
    table.source_ = source;
    // A text table nests two levels deep; a file nesting far deeper is refused as it is read, so no
    // nesting costs more than the bounded size of the file.
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t bound = [&tooDeep](int depth, nlohmann::json::parse_event_t event,
                                                               nlohmann::json&) {
        using Event = nlohmann::json::parse_event_t;
        if ((event == Event::object_start || event == Event::array_start) && depth > kDeepestNesting) {
            tooDeep = true;
        }
        return !tooDeep;
    };
    const nlohmann::json doc = nlohmann::json::parse(text, bound, /*allow_exceptions=*/false);
    if (tooDeep || doc.is_discarded() || !doc.is_object()) {
        report(log, source, "", Level::error,
               std::string(tooDeep ? " nests deeper than a text table does"
                           : doc.is_discarded() ? " is not valid JSON"
                                                : " is not a JSON object of texts") +
                   "; every text shows its name instead; " + std::string(kRemedy));
        return table;
    }
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_object()) {
            report(log, source, key, Level::warning,
                   ": \"" + key + "\" is not an object {\"ko\": ..., \"en\": ...}; it shows its name instead");
            continue;
        }
        Entry entry;
        for (const auto& [language, words] : value.items()) {
            std::optional<std::string>* slot = language == "ko"   ? &entry.korean
                                               : language == "en" ? &entry.english
                                                                  : nullptr;
            if (!slot) {
                report(log, source, key + "/" + language, Level::warning,
                       ": \"" + key + "\" has \"" + language +
                           "\", which the game does not read (its languages are \"ko\" and \"en\")");
            } else if (!words.is_string()) {
                report(log, source, key + "/" + language + ":type", Level::warning,
                       ": \"" + key + "\"'s \"" + language + "\" is not a text; write it in double quotes");
            } else {
                *slot = words.get<std::string>();
            }
        }
        table.entries_.emplace(key, std::move(entry));
    }
    return table;
}

std::string TextTable::text(std::string_view key, bool korean, platform::Log& log) const {
    const auto it = entries_.find(key);
    const std::string name(key);
    if (it == entries_.end()) {
        if (!entries_.empty()) {
            report(log, source_, key, Level::warning,
                   " has no \"" + name + "\"; showing its name instead; add \"" + name +
                       "\": {\"ko\": \"...\", \"en\": \"...\"} to the file");
        }
        return name;
    }
    const Entry& entry = it->second;
    if (korean && entry.korean) {
        return *entry.korean;
    }
    if (entry.english) {
        if (korean) {
            report(log, source_, name + "/ko", Level::warning,
                   ": \"" + name + "\" has no Korean text; showing its English one; add \"ko\": \"...\" to it");
        }
        return *entry.english;
    }
    report(log, source_, name + (korean ? "/ko" : "/en"), Level::warning,
           ": \"" + name + "\" has no " + (korean ? "Korean or English" : "English") +
               " text; showing its name instead; add \"" + (korean ? "ko" : "en") + "\": \"...\" to it");
    return name;
}

std::vector<std::string> TextTable::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) {
        out.push_back(key);
    }
    return out;
}

}  // namespace deepdeck
