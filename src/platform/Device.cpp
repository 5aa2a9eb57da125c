/*
 * Chooses the game's language and renders dates as text. An explicit choice is tried first, then
 * the locale environment, with English as the fallback. SystemDateTime reads the clock on each
 * call and hands the local time to formatDateTime, which FixedDateTime shares.
 */
#include "platform/Device.h"

#include <cstdio>
#include <cstdlib>

namespace deepdeck::platform {

std::optional<Language> parseLanguage(std::string_view text) {
    if (text == "ko") {
        return Language::korean;
    }
    if (text == "en") {
        return Language::english;
    }
    return std::nullopt;
}

Language detectLanguage(std::optional<std::string> choice) {
    // An unrecognised choice is no error: it falls through to the environment.
    if (choice) {
        if (auto parsed = parseLanguage(*choice)) {
            return *parsed;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable settles it: LC_ALL=en_US with LANG=ko_KR gives English.
        if (value && *value) {
            return std::string_view(value).substr(0, 2) == "ko" ? Language::korean : Language::english;
        }
    }
    return Language::english;
}

std::string formatDateTime(const std::tm& t, std::string_view pattern) {
    std::string out;
    auto put = [&out](int value, int width) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%0*d", width, value);
        out += buf;
    };
    // Matching is case-sensitive: MM is the month, mm the minute, and a lone M is copied as it
    // stands.
    for (std::size_t i = 0; i < pattern.size();) {
        std::string_view rest = pattern.substr(i);
        if (rest.starts_with("yyyy")) {
            // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 come out as 2026 and 12.
            put(t.tm_year + 1900, 4);
            i += 4;
        } else if (rest.starts_with("MM")) {
            put(t.tm_mon + 1, 2);
            i += 2;
        } else if (rest.starts_with("dd")) {
            put(t.tm_mday, 2);
            i += 2;
        } else if (rest.starts_with("HH")) {
            put(t.tm_hour, 2);
            i += 2;
        } else if (rest.starts_with("mm")) {
            put(t.tm_min, 2);
            i += 2;
        } else if (rest.starts_with("ss")) {
            put(t.tm_sec, 2);
            i += 2;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

std::string SystemDateTime::format(std::string_view pattern) const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return formatDateTime(local, pattern);
}

}  // namespace deepdeck::platform
