#pragma once

#include <map>

#include "platform/PreferenceStore.h"

namespace deepdeck::headless {

/// A store that lives in memory only: the headless backend, and the read cache of the SQLite one.
class MemoryPreferenceStore : public platform::PreferenceStore {
public:
    int getInt(std::string_view key, int defaultValue = 0) const override;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;

    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;

    void commitFrame() override {}
    std::optional<std::string> save() override { return std::nullopt; }
    std::optional<std::string> saveFailure() const override { return std::nullopt; }
    void flush() override {}

    std::optional<platform::StoredValue> value(std::string_view key) const override;
    std::vector<platform::StoredEntry> entries() const override;

    /// Replaces a value of any type (for loaders and the headless driver).
    void set(std::string_view key, platform::StoredValue value);

private:
    // std::less<> lets string_view keys look up without building a std::string.
    std::map<std::string, platform::StoredValue, std::less<>> values_;
};

}  // namespace deepdeck::headless
