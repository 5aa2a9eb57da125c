#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessDriver.h"
#include "platform/Math.h"
#include "platform/PreferenceStore.h"
#include "platform/Utf8.h"

namespace deepdeck {

// The answer of one command, as every command of the driver builds it.
struct HeadlessDriver::Answer {
    std::string text;  // "ok", a JSON value or "error: ..."
    bool error = false;

    static Answer ok() { return {"ok", false}; }
    static Answer value(nlohmann::json j);
    static Answer fail(std::string message) { return {"error: " + platform::escapeInvalidUtf8(message), true}; }
};

// Reading a command line, and the forms its answers take.
namespace driver {

// The words of a line, split at blanks.
std::vector<std::string> splitWords(std::string_view line);

// The text after the first n words of a line, without its leading blanks: messages and string
// values may hold spaces.
std::string restAfter(std::string_view line, std::size_t n);

// True only when the whole text is the number (a point: X,Y); a float must also be finite.
bool parseInt(const std::string& text, long long& out);
bool parseFloat(const std::string& text, double& out);
bool parsePoint(const std::string& text, platform::Vec2& out);

// Stored texts, keys and log lines may hold any bytes; an answer is always valid UTF-8, so the
// state can always be shown (see escapeInvalidUtf8 for the form).
void escapeTexts(nlohmann::json& j);

// Floats of the game are 32-bit; printed as doubles they grow noise digits (0.1 becomes
// 0.10000000149011612). Six significant digits say what the game holds.
void tidy(nlohmann::json& j);

// A stored value as `store get` and `dump` show it: its type and its value.
nlohmann::json storedJson(const platform::StoredValue& value);

}  // namespace driver

}  // namespace deepdeck
