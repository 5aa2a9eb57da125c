/*
 * Reads the words and numbers of a command line and shapes the JSON that answers it. The parsers
 * report bad input by returning false. On the way out, storedJson() describes a stored value,
 * tidy() rounds floats and escapeTexts() makes strings and keys printable, all but the first
 * working in place on the whole tree.
 */
#include "app/HeadlessDriverWords.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace deepdeck {

using nlohmann::json;

namespace driver {

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w) {
        words.push_back(w);
    }
    return words;
}

// Blanks inside the rest are kept, those at both ends are dropped: "say a  b " with n = 1 gives "a
// b". A line with n words or fewer gives an empty string.
std::string restAfter(std::string_view line, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t w = 0; w < n; ++w) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        }
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) {
        ++i;
    }
    std::string rest(line.substr(i));
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) {
        rest.pop_back();
    }
    return rest;
}

bool parseInt(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Text after the digits fails, as in "12x", but out already holds 12 by then; use it only on
    // true.
    return ec == std::errc() && ptr == end;
}

bool parseFloat(const std::string& text, double& out) {
    // Without this test an empty text would pass as 0, since strtod would stop at its very end.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

bool parsePoint(const std::string& text, platform::Vec2& out) {
    const auto comma = text.find(',');
    double x = 0;
    double y = 0;
    // The split is at the first comma, so "1,2,3" fails on "2,3" and "5," on its empty half. out
    // is left alone on failure.
    if (comma == std::string::npos || !parseFloat(text.substr(0, comma), x) ||
        !parseFloat(text.substr(comma + 1), y)) {
        return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

void escapeTexts(json& j) {
    if (j.is_string()) {
        auto& text = j.get_ref<std::string&>();
        if (!platform::isValidUtf8(text)) {
            text = platform::escapeInvalidUtf8(text);
        }
    } else if (j.is_array()) {
        for (auto& child : j) {
            escapeTexts(child);
        }
    } else if (j.is_object()) {
        bool badKey = false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            escapeTexts(it.value());
            badKey = badKey || !platform::isValidUtf8(it.key());
        }
        // A key cannot be changed in place, so the object is rebuilt, and only when some key needs
        // it. Should two keys escape to the same text, the later value replaces the earlier.
        if (badKey) {
            json escaped = json::object();
            for (auto it = j.begin(); it != j.end(); ++it) {
                escaped[platform::escapeInvalidUtf8(it.key())] = std::move(it.value());
            }
            j = std::move(escaped);
        }
    }
}

void tidy(json& j) {
    if (j.is_number_float()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", j.get<double>());
        j = std::strtod(buf, nullptr);
    } else if (j.is_structured()) {
        for (auto& child : j) {
            tidy(child);
        }
    }
}

json storedJson(const platform::StoredValue& value) {
    if (const int* i = std::get_if<int>(&value)) {
        return {{"type", "int"}, {"value", *i}};
    }
    if (const float* f = std::get_if<float>(&value)) {
        return {{"type", "float"}, {"value", *f}};
    }
    const std::string& text = std::get<std::string>(value);
    // The mark has to be set here: once escapeTexts() has run, the text is valid and no longer
    // shows that its bytes were changed.
    if (!platform::isValidUtf8(text)) {
        return {{"type", "string"}, {"value", text}, {"utf8", false}};  // escaped in the answer
    }
    return {{"type", "string"}, {"value", text}};
}

}  // namespace driver

HeadlessDriver::Answer HeadlessDriver::Answer::value(json j) {
    // dump() throws on a string that is not valid UTF-8, so the escaping must come first.
    driver::escapeTexts(j);
    return {j.dump(), false};
}

}  // namespace deepdeck
