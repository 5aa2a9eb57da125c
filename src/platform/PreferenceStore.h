#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace deepdeck::platform {

/// One stored value: the store keeps the type it was written with.
using StoredValue = std::variant<int, float, std::string>;

struct StoredEntry {
    std::string key;
    StoredValue value;
};

/// The persistent key-value store that owns every piece of game state.
///
/// Reads answer from memory. A read of a missing key, or of a key stored with another type, returns
/// the caller's default. Writes are visible to the next read at once; how and when they reach the
/// device is the backend's business, bounded by commitFrame() and flush().
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual int getInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float getFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string getString(std::string_view key, std::string_view defaultValue = {}) const = 0;

    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;

    /// True when the key holds a value of any type.
    virtual bool hasKey(std::string_view key) const = 0;
    /// Removes the key; deleting a missing key does nothing.
    virtual void deleteKey(std::string_view key) = 0;

    /// Ends a frame: every write since the previous call becomes durable together or not at all, and
    /// survives the end of the process once this returns, so a game killed while idle after a frame
    /// keeps that frame. Called once per frame by the main loop, never by game code. Waits only when
    /// the game writes faster than the backend can keep its files small. When the backend cannot
    /// write at all (a full disk), the changes stay queued and go with the next frame's.
    virtual void commitFrame() = 0;
    /// Writes every queued change now, waiting for the backend if it must; for the exit and the
    /// headless driver, never inside a frame. Returns why the changes could not be written (a full
    /// disk), or nullopt once every change so far survives the end of the process.
    [[nodiscard]] virtual std::optional<std::string> save() = 0;
    /// Why the changes queued since the last successful write could not be written, while they are
    /// still queued (a full disk); nullopt otherwise. The game goes on and every frame tries again.
    virtual std::optional<std::string> saveFailure() const = 0;
    /// Asks for everything committed so far to reach the device now (used at exit).
    virtual void flush() = 0;

    /// The value of one key, whatever its type; nullopt when missing. Costs one lookup, unlike
    /// entries(), which copies every value (a recording's chunks included).
    virtual std::optional<StoredValue> value(std::string_view key) const = 0;
    /// Every stored entry, sorted by key (for the headless dump and for tests).
    virtual std::vector<StoredEntry> entries() const = 0;
};

}  // namespace deepdeck::platform
