#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace deepdeck::platform {

/// The device language; only whether it is Korean matters to the game.
enum class Language { english, korean };

/// An explicit choice ("ko" or "en", from --lang) wins; otherwise the locale environment
/// (LC_ALL, LC_MESSAGES, LANG, in that order) decides: Korean when it starts with "ko".
Language detectLanguage(std::optional<std::string> choice);
/// Parses "ko" or "en"; anything else gives nullopt.
std::optional<Language> parseLanguage(std::string_view text);

/// The local date and time.
class LocalDateTime {
public:
    virtual ~LocalDateTime() = default;
    /// The current local time, formatted by a pattern with the fields yyyy, MM, dd, HH, mm and ss
    /// ("yyyy/MM/dd HH:mm:ss" gives "2026/12/23 06:17:19"); other characters are copied.
    virtual std::string format(std::string_view pattern) const = 0;
};

/// Formats a broken-down time by the pattern above.
std::string formatDateTime(const std::tm& time, std::string_view pattern);

class SystemDateTime : public LocalDateTime {
public:
    std::string format(std::string_view pattern) const override;
};

/// A fixed time for tests and the headless driver.
class FixedDateTime : public LocalDateTime {
public:
    explicit FixedDateTime(std::tm time) : time_(time) {}
    void set(std::tm time) { time_ = time; }
    std::string format(std::string_view pattern) const override { return formatDateTime(time_, pattern); }

private:
    std::tm time_;
};

}  // namespace deepdeck::platform
