#include "backends/headless/MemoryPreferenceStore.h"

namespace deepdeck::headless {

namespace {

// The pointer refers into the map, so it must be used before the entry is changed or erased.
template <typename T, typename Map>
const T* find(const Map& values, std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) {
        return nullptr;
    }
    return std::get_if<T>(&it->second);
}

}  // namespace

int MemoryPreferenceStore::getInt(std::string_view key, int defaultValue) const {
    const int* v = find<int>(values_, key);
    return v ? *v : defaultValue;
}

// No conversion between number types: after setInt("x", 1), getFloat("x", 0.5f) returns 0.5.
float MemoryPreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    const float* v = find<float>(values_, key);
    return v ? *v : defaultValue;
}

std::string MemoryPreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = find<std::string>(values_, key);
    return v ? *v : std::string(defaultValue);
}

void MemoryPreferenceStore::set(std::string_view key, platform::StoredValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

void MemoryPreferenceStore::setInt(std::string_view key, int value) { set(key, value); }
void MemoryPreferenceStore::setFloat(std::string_view key, float value) { set(key, value); }
void MemoryPreferenceStore::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

bool MemoryPreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryPreferenceStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
}

std::optional<platform::StoredValue> MemoryPreferenceStore::value(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<platform::StoredEntry> MemoryPreferenceStore::entries() const {
    std::vector<platform::StoredEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        out.push_back({key, value});
    }
    return out;
}

}  // namespace deepdeck::headless
