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
/// their deletion, each with the frame's stamp) go into the browser's localStorage under
/// "deepdeck.journal", synchronously, before the next frame runs, and into an IndexedDB database of
/// their own ("deepdeck-journal"), whose write reaches the disk within milliseconds where
/// localStorage may keep a killed browser's last seconds in memory. A key stays in the journal until
/// the save's IndexedDB write that began after its change has finished; that write also records the
/// last stamp it covers in the save folder ("journal-covered"). When the page starts, replay() puts
/// the newest entry of each key from either copy into the store, over the save, unless the save
/// already covers its stamp, and asks for a write.
///
/// A journal copy that cannot be read as one this page writes is set aside as
/// "deepdeck.journal.damaged" (never deleted) and logged; the game starts without it. A frame whose
/// journal does not fit in localStorage (full, refused) is logged once and written to IndexedDB at
/// once instead.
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
    std::optional<platform::StoredValue> value(std::string_view key) const override;
    std::vector<platform::StoredEntry> entries() const override;

private:
    void note(std::string_view key, std::optional<platform::StoredValue> value);
    void journal();

    std::unique_ptr<platform::PreferenceStore> inner_;
    platform::Log& log_;
    // This frame's changes: the new value, or nullopt for a deleted key.
    std::map<std::string, std::optional<platform::StoredValue>, std::less<>> frame_;
    bool started_ = false;
};

}  // namespace deepdeck::web
