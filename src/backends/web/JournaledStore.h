#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace deepdeck::web {

/// The page's store: the SQLite store in the page's memory file system, which reaches the browser's
/// IndexedDB only by an asynchronous write (at most one a second), with a journal in front of it so
/// that no finished frame is lost to a reload, a closed tab or a killed browser.
///
/// At the end of every frame that changed something, the keys it changed (their new values, or
/// their deletion) go into the browser's localStorage under "deepdeck.journal", synchronously,
/// before the next frame runs. A key stays in the journal until an IndexedDB write that began after
/// its change has finished; then the page drops it. When the page starts, replay() puts what the
/// journal still holds into the store, over the save IndexedDB gave back, and asks for a write.
///
/// A journal that cannot be read as one this page writes is set aside as "deepdeck.journal.damaged"
/// (never deleted) and logged; the game starts from IndexedDB's save. A frame whose journal does not
/// fit in localStorage (full, refused) is logged once and written to IndexedDB at once instead.
class JournaledStore final : public platform::PreferenceStore {
public:
    JournaledStore(std::unique_ptr<platform::PreferenceStore> inner, platform::Log& log);

    /// Applies the journal the last page left to the store and commits it; call once, before any
    /// scene reads the store.
    void replay();

    int getInt(std::string_view key, int defaultValue = 0) const override;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    /// Commits the frame to the store, then writes its changed keys to the journal.
    void commitFrame() override;
    std::optional<std::string> save() override;
    std::optional<std::string> saveFailure() const override;
    void flush() override;
    std::vector<platform::StoredEntry> entries() const override;

private:
    void note(std::string_view key, std::optional<platform::StoredValue> value);
    void journal();

    std::unique_ptr<platform::PreferenceStore> inner_;
    platform::Log& log_;
    // This frame's changes: the new value, or nullopt for a deleted key.
    std::map<std::string, std::optional<platform::StoredValue>, std::less<>> frame_;
};

}  // namespace deepdeck::web
