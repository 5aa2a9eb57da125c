#include "backends/web/JournaledStore.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <limits>
#include <utility>
#include <vector>

#include "backends/web/WebHost.h"
#include "platform/Utf8.h"

namespace deepdeck::web {

namespace {

// A journal holds the keys of a second or two of play; one far larger was not written by this page,
// and reading it would only cost the start.
constexpr int kMaxJournalBytes = 4 * 1024 * 1024;

// clang-format off
// The journal lives in Module.deepdeckJournal: `entries` maps a key to [generation, type, value],
// where the generation is the frame's count at its change ("d" for a deletion, "x" for a string
// that is not UTF-8, in hex). The IndexedDB write (WebHost.cpp) drops the entries it covers.
EM_JS(int, journalStoredLength, (), {
    var text = null;
    try { text = localStorage.getItem("deepdeck.journal"); } catch (e) { return -2; }
    return text === null ? -1 : lengthBytesUTF8(text);
});

EM_JS(void, journalStoredCopy, (char* out, int size), {
    var text = "";
    try { text = localStorage.getItem("deepdeck.journal") || ""; } catch (e) {}
    stringToUTF8(text, out, size);
});

// Returns 1 once the damaged journal is kept under its own name, 0 when it could not be.
EM_JS(int, journalSetAside, (), {
    try {
        localStorage.setItem("deepdeck.journal.damaged", localStorage.getItem("deepdeck.journal") || "");
        localStorage.removeItem("deepdeck.journal");
        return 1;
    } catch (e) { return 0; }
});

// Merges one frame's changes into the journal and writes it, before the frame ends. Returns 1 when
// localStorage took it, 0 when it refused (full, or no storage at all).
EM_JS(int, journalFrame, (const char* changes, int maxBytes), {
    var j = Module.deepdeckJournal || (Module.deepdeckJournal = {generation: 0, entries: {}});
    j.generation += 1;
    var frame = JSON.parse(UTF8ToString(changes));
    for (var key in frame) { j.entries[key] = [j.generation].concat(frame[key]); }
    var text = JSON.stringify({version: 1, entries: j.entries});
    if (text.length > maxBytes) { return 0; }
    try { localStorage.setItem("deepdeck.journal", text); return 1; } catch (e) { return 0; }
});
// clang-format on

nlohmann::json change(const std::optional<platform::StoredValue>& value) {
    if (!value) {
        return nlohmann::json::array({"d"});
    }
    if (const int* i = std::get_if<int>(&*value)) {
        return nlohmann::json::array({"i", *i});
    }
    if (const float* f = std::get_if<float>(&*value)) {
        return nlohmann::json::array({"f", static_cast<double>(*f)});
    }
    const std::string& s = std::get<std::string>(*value);
    if (platform::isValidUtf8(s)) {
        return nlohmann::json::array({"s", s});
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : s) {
        hex += kHex[c >> 4];
        hex += kHex[c & 15];
    }
    return nlohmann::json::array({"x", hex});
}

std::optional<std::string> fromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    const auto digit = [](char c) -> int {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]);
        const int lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// One stored change as the journal holds it ([generation, type, value]), or nothing when it is not
// one this page writes. The outer optional is the verdict, the inner one the deletion.
std::optional<std::optional<platform::StoredValue>> parseChange(const nlohmann::json& entry) {
    if (!entry.is_array() || entry.size() < 2 || !entry[0].is_number_integer() || !entry[1].is_string()) {
        return std::nullopt;
    }
    const std::string type = entry[1].get<std::string>();
    if (type == "d" && entry.size() == 2) {
        return std::optional<platform::StoredValue>();
    }
    if (entry.size() != 3) {
        return std::nullopt;
    }
    const nlohmann::json& v = entry[2];
    if (type == "i" && v.is_number_integer()) {
        const auto n = v.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return std::optional<platform::StoredValue>(static_cast<int>(n));
    }
    if (type == "f" && v.is_number()) {
        return std::optional<platform::StoredValue>(static_cast<float>(v.get<double>()));
    }
    if (type == "s" && v.is_string()) {
        return std::optional<platform::StoredValue>(v.get<std::string>());
    }
    if (type == "x" && v.is_string()) {
        if (auto bytes = fromHex(v.get<std::string>())) {
            return std::optional<platform::StoredValue>(std::move(*bytes));
        }
    }
    return std::nullopt;
}

}  // namespace

JournaledStore::JournaledStore(std::unique_ptr<platform::PreferenceStore> inner, platform::Log& log)
    : inner_(std::move(inner)), log_(log) {}

void JournaledStore::replay() {
    const int length = journalStoredLength();
    if (length == -2) {
        log_.warning("web: the browser's local storage cannot be read; the last second of play before a "
                     "reload may be lost (allow this site's storage to keep it)");
        return;
    }
    if (length < 0) {
        return;  // nothing left unsaved by the last page
    }
    std::string reason;
    std::vector<std::pair<std::string, std::optional<platform::StoredValue>>> changes;
    if (length > kMaxJournalBytes) {
        reason = "it is " + std::to_string(length) + " bytes, more than this page ever writes";
    } else {
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        journalStoredCopy(text.data(), length + 1);
        text.resize(static_cast<std::size_t>(length));
        const nlohmann::json journal = nlohmann::json::parse(text, nullptr, false);
        if (journal.is_discarded() || !journal.is_object() || journal.value("version", 0) != 1 ||
            !journal.contains("entries") || !journal["entries"].is_object()) {
            reason = "it is not a journal this page writes";
        } else {
            for (const auto& [key, entry] : journal["entries"].items()) {
                auto parsed = parseChange(entry);
                if (!parsed) {
                    reason = "its entry for \"" + platform::escapeInvalidUtf8(key).substr(0, 60) + "\" is damaged";
                    break;
                }
                changes.emplace_back(key, std::move(*parsed));
            }
        }
    }
    if (!reason.empty()) {
        const bool kept = journalSetAside() != 0;
        log_.warning("web: the journal of the last moments of play in the browser's local storage is damaged (" +
                     reason + "); " +
                     (kept ? "kept it as deepdeck.journal.damaged" : "it could not be set aside, so it was left as it is") +
                     " and started from the save in IndexedDB");
        return;
    }
    for (auto& [key, value] : changes) {
        note(key, value);
        if (!value) {
            inner_->deleteKey(key);
        } else if (const int* i = std::get_if<int>(&*value)) {
            inner_->setInt(key, *i);
        } else if (const float* f = std::get_if<float>(&*value)) {
            inner_->setFloat(key, *f);
        } else {
            inner_->setString(key, std::get<std::string>(*value));
        }
    }
    if (!changes.empty()) {
        log_.info("web: " + std::to_string(changes.size()) +
                  " change(s) of the last moments of play were not yet in IndexedDB; restored them from the journal");
    }
    // Into the store, the journal again (until IndexedDB has them) and IndexedDB now.
    commitFrame();
    WebHost::persist(true);
}

void JournaledStore::note(std::string_view key, std::optional<platform::StoredValue> value) {
    auto it = frame_.find(key);
    if (it == frame_.end()) {
        frame_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

void JournaledStore::journal() {
    if (frame_.empty()) {
        return;
    }
    nlohmann::json changes = nlohmann::json::object();
    for (const auto& [key, value] : frame_) {
        // A key that is not UTF-8 cannot be a JSON member; the game writes none, and a frame that
        // has one goes to IndexedDB at once instead.
        if (!platform::isValidUtf8(key)) {
            changes = nullptr;
            break;
        }
        changes[key] = change(value);
    }
    frame_.clear();
    if (changes.is_null() || journalFrame(changes.dump().c_str(), kMaxJournalBytes) == 0) {
        log_.once("web:journal", platform::Log::Level::warning,
                  "web: the browser's local storage did not take the journal of the last frame (full, or "
                  "refused); writing to IndexedDB at once instead, so a reload in the next second may lose "
                  "that frame");
        WebHost::persist(true);
        return;
    }
    WebHost::persist(false);
}

int JournaledStore::getInt(std::string_view key, int defaultValue) const { return inner_->getInt(key, defaultValue); }
float JournaledStore::getFloat(std::string_view key, float defaultValue) const {
    return inner_->getFloat(key, defaultValue);
}
std::string JournaledStore::getString(std::string_view key, std::string_view defaultValue) const {
    return inner_->getString(key, defaultValue);
}
void JournaledStore::setInt(std::string_view key, int value) {
    inner_->setInt(key, value);
    note(key, value);
}
void JournaledStore::setFloat(std::string_view key, float value) {
    inner_->setFloat(key, value);
    note(key, value);
}
void JournaledStore::setString(std::string_view key, std::string_view value) {
    inner_->setString(key, value);
    note(key, std::string(value));
}
bool JournaledStore::hasKey(std::string_view key) const { return inner_->hasKey(key); }
void JournaledStore::deleteKey(std::string_view key) {
    inner_->deleteKey(key);
    note(key, std::nullopt);
}
void JournaledStore::commitFrame() {
    inner_->commitFrame();
    journal();
}
std::optional<std::string> JournaledStore::save() {
    auto failure = inner_->save();
    journal();
    return failure;
}
std::optional<std::string> JournaledStore::saveFailure() const { return inner_->saveFailure(); }
void JournaledStore::flush() { inner_->flush(); }
std::vector<platform::StoredEntry> JournaledStore::entries() const { return inner_->entries(); }

}  // namespace deepdeck::web
