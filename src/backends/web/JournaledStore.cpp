#include "backends/web/JournaledStore.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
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
// The most of localStorage's quota (5 Mi UTF-16 units an origin in Chromium) the journal takes: a
// fifth. It holds a few KB in play; the frame that keeps a run's replay adds the whole recording,
// which the recorder lets grow to 1 MiB, and its escapes make that more units. A journal beyond this
// stays in the IndexedDB copy alone until the save write it asks for has it.
constexpr int kMaxLocalJournalUnits = 1024 * 1024;

// clang-format off
// The journal lives in Module.deepdeckJournal: `entries` maps a key to [stamp, type, value, ...],
// where the stamp is the frame's, in ms of the wall clock, rising from frame to frame and from page
// to page ("d" for a deletion, "x" for a string that is not UTF-8, in hex). Each frame writes it to
// localStorage and to IndexedDB ("deepdeck-journal"); the save's own IndexedDB write (WebHost.cpp)
// drops the entries it covers and records their last stamp in the save folder.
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

// The copy read from IndexedDB before the program started (storage.pre.js).
EM_JS(int, journalIdbLength, (), {
    return typeof Module.deepdeckJournalIdb === "string" ? lengthBytesUTF8(Module.deepdeckJournalIdb) : -1;
});

EM_JS(void, journalIdbCopy, (char* out, int size), {
    stringToUTF8(Module.deepdeckJournalIdb || "", out, size);
});

// Keeps a damaged journal under its own name: 1 done, 0 not possible.
EM_JS(int, journalSetAside, (int idb), {
    try {
        if (idb) {
            var db = Module.deepdeckJournalDb;
            if (!db) { return 0; }
            var store = db.transaction("journal", "readwrite").objectStore("journal");
            store.put(Module.deepdeckJournalIdb, "journal.damaged");
            store.delete("journal");
            return 1;
        }
        localStorage.setItem("deepdeck.journal.damaged", localStorage.getItem("deepdeck.journal") || "");
        localStorage.removeItem("deepdeck.journal");
        return 1;
    } catch (e) { return 0; }
});

// Starts this page's journal with stamps above every one seen so far. Its writer puts the journal in
// both copies and returns 1, or 0 when localStorage did not take it (full, refused, or longer than
// localUnits): that copy then keeps the journal of an earlier frame, and IndexedDB's has this one.
EM_JS(void, journalStart, (double seen, int localUnits), {
    Module.deepdeckJournal = {generation: seen, entries: {}, largest: 0};
    Module.deepdeckJournalWrite = function(j) {
        var empty = Object.keys(j.entries).length === 0;
        var text = JSON.stringify({version: 1, entries: j.entries});
        j.largest = Math.max(j.largest, text.length);
        var ok = 1;
        try {
            if (empty) { localStorage.removeItem("deepdeck.journal"); }
            else if (text.length > localUnits) { ok = 0; }
            else { localStorage.setItem("deepdeck.journal", text); }
        } catch (e) { ok = 0; }
        try {
            var db = Module.deepdeckJournalDb;
            if (db) {
                var tx = db.transaction("journal", "readwrite");
                if (empty) { tx.objectStore("journal").delete("journal"); } else { tx.objectStore("journal").put(text, "journal"); }
                if (tx.commit) { tx.commit(); }
            }
        } catch (e) {}
        return ok;
    };
});

// Merges one frame's changes into the journal and writes it, before the frame ends. Returns 1 when
// localStorage took it, 0 when only IndexedDB did.
EM_JS(int, journalFrame, (const char* changes), {
    var j = Module.deepdeckJournal;
    j.generation = Math.max(Date.now(), j.generation + 1);
    var frame = JSON.parse(UTF8ToString(changes));
    for (var key in frame) { j.entries[key] = [j.generation].concat(frame[key]); }
    return Module.deepdeckJournalWrite(j);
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

namespace {

struct Journal {
    // key -> (stamp, change)
    std::map<std::string, std::pair<double, std::optional<platform::StoredValue>>> entries;
    double newest = 0;
};

// Reads one copy of the journal; empty reason when it is one this page writes.
Journal readJournal(const std::string& text, std::string& reason) {
    Journal out;
    const nlohmann::json journal = nlohmann::json::parse(text, nullptr, false);
    if (journal.is_discarded() || !journal.is_object() || journal.value("version", 0) != 1 ||
        !journal.contains("entries") || !journal["entries"].is_object()) {
        reason = "it is not a journal this page writes";
        return out;
    }
    for (const auto& [key, entry] : journal["entries"].items()) {
        auto parsed = parseChange(entry);
        if (!parsed) {
            reason = "its entry for \"" + platform::escapeInvalidUtf8(key).substr(0, 60) + "\" is damaged";
            return out;
        }
        const double stamp = entry[0].get<double>();
        out.entries[key] = {stamp, std::move(*parsed)};
        out.newest = std::max(out.newest, stamp);
    }
    return out;
}

// The stamp of the last journal frame the save in IndexedDB holds (WebHost.cpp writes it beside the
// store before each write), or 0.
double savedUpTo(platform::Log& log) {
    std::ifstream in(WebHost::saveFolder() + "journal-covered");
    std::string text;
    if (!in || !std::getline(in, text) || text.size() > 20) {
        return 0;
    }
    char* end = nullptr;
    const double stamp = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || stamp < 0) {
        log.warning("web: the save's journal mark \"" + platform::escapeInvalidUtf8(text) +
                    "\" is not a number; replaying the whole journal");
        return 0;
    }
    return stamp;
}

}  // namespace

void JournaledStore::replay() {
    Journal merged;
    const struct {
        bool idb;
        const char* name;
    } copies[] = {{false, "localStorage"}, {true, "IndexedDB"}};
    for (const auto& copy : copies) {
        const int length = copy.idb ? journalIdbLength() : journalStoredLength();
        if (length == -2) {
            log_.warning(
                "web: the browser's local storage cannot be read; the last moments of play before a "
                "reload may be lost (allow this site's storage to keep them)");
            continue;
        }
        if (length < 0) {
            continue;
        }
        std::string reason;
        Journal journal;
        if (length > kMaxJournalBytes) {
            reason = "it is " + std::to_string(length) + " bytes, more than this page ever writes";
        } else {
            std::string text(static_cast<std::size_t>(length) + 1, '\0');
            if (copy.idb) {
                journalIdbCopy(text.data(), length + 1);
            } else {
                journalStoredCopy(text.data(), length + 1);
            }
            text.resize(static_cast<std::size_t>(length));
            journal = readJournal(text, reason);
        }
        if (!reason.empty()) {
            const bool kept = journalSetAside(copy.idb ? 1 : 0) != 0;
            log_.warning(std::string("web: the journal of the last moments of play in the browser's ") +
                         copy.name + " is damaged (" + reason + "); " +
                         (kept ? "kept it as deepdeck.journal.damaged" : "it could not be set aside") +
                         " and started without it");
            continue;
        }
        for (auto& [key, entry] : journal.entries) {
            auto it = merged.entries.find(key);
            if (it == merged.entries.end() || it->second.first < entry.first) {
                merged.entries[key] = std::move(entry);
            }
        }
        merged.newest = std::max(merged.newest, journal.newest);
    }
    // What the save already holds is not replayed: a copy that missed its last clean-up (a killed
    // browser) must not bring back values the save has since replaced.
    const double covered = savedUpTo(log_);
    journalStart(std::max(merged.newest, covered), kMaxLocalJournalUnits);
    started_ = true;
    std::size_t restored = 0;
    for (auto& [key, entry] : merged.entries) {
        if (entry.first <= covered) {
            continue;
        }
        auto& value = entry.second;
        ++restored;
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
    if (restored > 0) {
        log_.info("web: " + std::to_string(restored) +
                  " change(s) of the last moments of play were not yet in IndexedDB's save; restored them "
                  "from the journal");
    }
    // Into the store, the journal again (until the save has them) and the save now.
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
    // Before replay() the journal is not this page's yet; the changes wait for the first frame.
    if (!started_ || frame_.empty()) {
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
    if (changes.is_null() || journalFrame(changes.dump().c_str()) == 0) {
        // The journal's IndexedDB copy has the frame (a key that is not UTF-8 aside); the save is
        // written at once too, so the frame does not wait on localStorage's copy.
        log_.once("web:journal", platform::Log::Level::warning,
                  "web: the browser's local storage did not take the journal of the last frame (full, "
                  "refused, or more than the " + std::to_string(kMaxLocalJournalUnits / 1024) +
                      " Ki units it may hold); it is in the journal's IndexedDB copy and the save is "
                      "written at once; free some of this site's storage if this goes on");
        WebHost::persist(true);
        return;
    }
    WebHost::persist(false);
}

int JournaledStore::getInt(std::string_view key, int defaultValue) const {
    return inner_->getInt(key, defaultValue);
}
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
bool JournaledStore::hasKey(std::string_view key) const {
    return inner_->hasKey(key);
}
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
std::optional<std::string> JournaledStore::saveFailure() const {
    return inner_->saveFailure();
}
void JournaledStore::flush() {
    inner_->flush();
}
std::optional<platform::StoredValue> JournaledStore::value(std::string_view key) const {
    return inner_->value(key);
}
std::vector<platform::StoredEntry> JournaledStore::entries() const {
    return inner_->entries();
}

}  // namespace deepdeck::web
