#include "app/replay/Replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstring>

#include "platform/FileContents.h"

namespace deepdeck {

namespace {

// Accepts the text only when the number uses up all of it, so "12x", "+5" and "" are refused. On
// false, out may still have been changed: "12x" leaves 12 in it.
bool parseUnsigned(std::string_view text, std::uint64_t& out) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

bool parseSigned(std::string_view text, std::int64_t& out) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

// Reads integers parted by commas, with "-" for the empty list: "4,-2" gives 4 and -2. Empty text
// and a trailing comma fail, because each piece must be a number that fits an int. On false, out
// may hold the numbers before the bad one.
bool parseIntList(std::string_view text, std::vector<int>& out) {
    out.clear();
    if (text == "-") {
        return true;
    }
    std::size_t start = 0;
    // The bound is inclusive so that a trailing comma still yields one last empty piece, which
    // parseSigned refuses.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::int64_t v = 0;
        if (!parseSigned(text.substr(start, comma - start), v) || v < INT32_MIN || v > INT32_MAX) {
            return false;
        }
        out.push_back(static_cast<int>(v));
        start = comma + 1;
    }
    return true;
}

// Splits on every single space, so two spaces in a row or one at the end give an empty field that
// the later checks see. The result has at least one field, even for empty text, which lets parse
// look at f[0] directly. The fields are views into the line and live no longer than its text.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t space = std::min(line.find(' ', start), line.size());
        fields.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    return fields;
}

bool isFloat(std::string_view text) {
    if (text.empty() || text.size() > 40) {
        return false;
    }
    // strtod needs a terminated string, which a view into the line is not; the length limit above
    // keeps this copy small.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(value) && std::abs(value) < 1e9;
}

// The first line's format version, 0 when it is no header.
// A header may carry a fourth field, the balance table played on.
std::uint64_t headerVersion(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of('\n'), text.size()));
    const auto fields = splitFields(text.substr(0, text.find('\n')));
    std::uint64_t version = 0;
    return (fields.size() == 3 || fields.size() == 4) && fields[0] == Replay::kMagic && parseUnsigned(fields[1], version)
               ? version
               : 0;
}

// The text up to its end line (version 2), or whole when its last line ends a frame (version 1);
// nullopt and why for a file that stops short of its end or whose end does not match it.
std::optional<std::string_view> itemsBeforeEnd(std::string_view text, std::uint64_t version, std::string& error) {
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const auto incomplete = [&](std::size_t line) {
        error = "line " + std::to_string(line) +
                ": the file stops there, without its end line: it is incomplete (a download or a copy cut short)";
        return std::nullopt;
    };
    if (text.empty() || text.back() != '\n') {
        return incomplete(lines + 1);  // cut inside its last line
    }
    const std::size_t lastStart = text.find_last_of('\n', text.size() - 2);
    const std::size_t start = lastStart == std::string_view::npos ? 0 : lastStart + 1;
    const std::string_view last = text.substr(start, text.size() - 1 - start);
    if (version == 1) {
        return last == "E" ? std::optional(text) : incomplete(lines);
    }
    const auto f = splitFields(last);
    if (f[0] != "Z") {
        return incomplete(lines);
    }
    const std::string_view items = text.substr(0, start);
    std::uint64_t counted = 0;
    if (f.size() != 3 || !parseUnsigned(f[1], counted) || f[2].size() != 16) {
        error = "line " + std::to_string(lines) + ": a malformed end line";
        return std::nullopt;
    }
    if (counted != lines - 1) {
        error = "line " + std::to_string(lines) + ": the end line counts " + std::to_string(counted) +
                " lines before it, and the file holds " + std::to_string(lines - 1) +
                ": it is incomplete or was edited";
        return std::nullopt;
    }
    if (f[2] != hexHash(replayChecksum(items))) {
        error = "line " + std::to_string(lines) + ": the checksum of the end line does not match the file's " +
                "content: it was damaged or edited";
        return std::nullopt;
    }
    return items;
}

}  // namespace

std::uint64_t replayChecksum(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string sealReplay(std::string text) {
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::string end = "Z " + std::to_string(lines) + ' ' + hexHash(replayChecksum(text)) + '\n';
    return text + end;
}

// Makes any text fit in one field: "a b" becomes "a%20b". The empty text becomes "~", so a real
// "~" has to be written as %7E, and "@" is escaped because a field starting with it is read as a
// path number.
std::string escapeReplayText(std::string_view text) {
    if (text.empty()) {
        return "~";
    }
    std::string out;
    out.reserve(text.size());
    // Read as unsigned so that a byte above 7F prints as two hex digits; a negative value would
    // print more and not fit the buffer.
    for (unsigned char c : text) {
        if (c > ' ' && c < 0x7F && c != '%' && c != '~' && c != '@') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// Undoes escapeReplayText and returns nullopt for a cut or non-hex escape. It also refuses a raw
// byte that the writer would have escaped.
std::optional<std::string> unescapeReplayText(std::string_view text) {
    if (text == "~") {
        return std::string();
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            unsigned value = 0;
            // Both hex digits must lie inside the text: in "a%4" the % is at 1 and 1 + 2 reaches
            // the size 3, so it fails.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const auto [ptr, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            if (ec != std::errc() || ptr != text.data() + i + 3) {
                return std::nullopt;
            }
            out.push_back(static_cast<char>(value));
            i += 2;
        } else if (c <= ' ' || c == '~' || c == '@' || static_cast<unsigned char>(c) >= 0x7F) {
            return std::nullopt;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Nine significant digits are enough for a float to read back as the same value.
std::string replayFloat(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    return buf;
}

namespace {
// A character's alphabet says whether its number goes on: five bits from kMoreDigit are followed
// by more, five from kLastDigit end it. The two share no character, so a run needs no separators.
constexpr std::string_view kLastDigit = "0123456789abcdefghijklmnopqrstuv";
constexpr std::string_view kMoreDigit = "ABCDEFGHIJKLMNOPQRSTUVWXYZwxyz!#";
}  // namespace

// Adds one frame time to a run as its difference from the one before, lowest five bits first.
// Starting from previous = 0, the deltas 16, 17, 16 have the differences 16, 1, -1, which map to
// 32, 2, 1 and come out as "A1", "2" and "1". The caller must pass the last delta as previous, and
// 0 at the start of a run, since frameDeltas begins there.
void appendFrameDelta(std::string& run, std::int64_t previous, std::int64_t delta) {
    const std::int64_t diff = delta - previous;
    // Folds the sign into the lowest bit, so small differences of either sign stay short: 1
    // becomes 2 and -1 becomes 1.
    std::uint64_t z = (static_cast<std::uint64_t>(diff) << 1) ^ static_cast<std::uint64_t>(diff >> 63);
    while (z >= 32) {
        run.push_back(kMoreDigit[z & 31]);
        z >>= 5;
    }
    run.push_back(kLastDigit[z]);
}

std::optional<std::vector<std::int64_t>> frameDeltas(std::string_view run) {
    std::vector<std::int64_t> deltas;
    std::int64_t previous = 0;
    std::uint64_t z = 0;
    int shift = 0;
    for (char c : run) {
        if (const auto more = kMoreDigit.find(c); more != std::string_view::npos) {
            if (shift > 55) {
                return std::nullopt;
            }
            z |= static_cast<std::uint64_t>(more) << shift;
            shift += 5;
            continue;
        }
        const auto last = kLastDigit.find(c);
        if (last == std::string_view::npos || shift > 60) {
            return std::nullopt;
        }
        z |= static_cast<std::uint64_t>(last) << shift;
        const auto diff = static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
        if (__builtin_add_overflow(previous, diff, &previous)) {
            return std::nullopt;  // no clock gives such times
        }
        deltas.push_back(previous);
        z = 0;
        shift = 0;
    }
    if (shift != 0 || deltas.empty()) {
        return std::nullopt;
    }
    return deltas;
}

bool isReplayKey(std::string_view key) { return key.starts_with("replay."); }

// Hashes the store's entries in the order entries() gives them, so the same entries in another
// order give another number. Keys under "replay." are left out, so that storing a replay does not
// change the result. Values are mixed as they lie in memory, which ties the hash to the byte order
// of the machine.
std::uint64_t storeHash(const platform::PreferenceStore& store) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
    };
    for (const auto& entry : store.entries()) {
        if (isReplayKey(entry.key)) {
            continue;
        }
        mix(entry.key.data(), entry.key.size());
        // The zero byte marks the end of the key, so that its last characters cannot be taken for
        // the type that follows.
        const char separator = 0;
        mix(&separator, 1);
        // The type is the index within the stored variant, so reordering its alternatives would
        // change every hash of a store with entries that count.
        const char type = static_cast<char>('0' + entry.value.index());
        mix(&type, 1);
        if (const int* i = std::get_if<int>(&entry.value)) {
            mix(i, sizeof *i);
        } else if (const float* f = std::get_if<float>(&entry.value)) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, f, sizeof bits);
            mix(&bits, sizeof bits);
        } else {
            const std::string& s = std::get<std::string>(entry.value);
            // The length goes in before the characters, so a string cannot run over into the next
            // entry's key unnoticed.
            const std::uint64_t size = s.size();
            mix(&size, sizeof size);
            mix(s.data(), s.size());
        }
    }
    return h;
}

std::string hexHash(std::uint64_t hash) {
    // By hand rather than by snprintf: the web page's start would otherwise compile the whole of
    // printf for the one line of the rules fingerprint.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) {
        text[static_cast<std::size_t>(i)] = kDigits[hash & 0xf];
    }
    return text;
}

namespace {

// How many fields (after the type) each item has, and what each is; "?" for an item this version
// does not know. n: a count, i: a signed integer, d: a frame's delta, f: a float, a: a double, t: a
// text, P: a node's path, l: an integer list, D: a run of frame times, w: the item's kind letter,
// v: a stored value of the kind's type.
std::string_view shapeOf(char type, std::size_t fieldCount) {
    switch (type) {
        case 'B': return fieldCount == 0 ? "" : "d";
        case 'E': return "";
        case 'F': return "n";
        case 'T': return "D";
        case 'P': return "wff";
        case 'w': return "fff";
        case 'g': return "Pf";
        case 'k': return "t";
        case 'L': return "ft";
        case 't': return "Pff";
        case 'G': return "wPff";
        case 'p': return "P";
        case 's': return "Pf";
        case 'r': return "l";
        case 'K':
        case 'W': return "twv";
        case 'D': return "t";
        case 'd': return "t";
        case 'R': return "t";
        case 'X': return "iit";
        case 'A':
            // An ad event: loaded, opening, closed; failed to load or show with a message; a reward.
            return fieldCount == 1 ? "w" : fieldCount == 2 ? "wt" : "wta";
        default: return "?";
    }
}

// The kind letters an item may have, and how many fields each kind of A has.
bool validWord(char type, char word, std::size_t fieldCount) {
    switch (type) {
        case 'P': return word == 'd' || word == 'm' || word == 'u';
        case 'G': return word == 'b' || word == 'm' || word == 'e';
        case 'K':
        case 'W': return word == 'i' || word == 'f' || word == 's';
        case 'A': {
            const std::string_view oneField = "loc", twoFields = "fx";
            return fieldCount == (oneField.find(word) != std::string_view::npos   ? 1u
                                  : twoFields.find(word) != std::string_view::npos ? 2u
                                  : word == 'e'                                    ? 3u
                                                                                   : 0u);
        }
        default: return false;
    }
}

std::uint64_t doubleBits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint64_t floatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Reads the text form line by line into a Replay, checking each item and what the whole asks for.
class Parser {
public:
    Parser(Replay& replay, std::string& error, std::uint64_t version)
        : replay_(replay), error_(error), version_(version) {}

    bool run(std::string_view text);

private:
    bool line(std::string_view line);
    bool header();
    bool session();
    bool frames(std::uint64_t count);
    void closeSession();
    bool item(char type);
    bool field(char shape, std::string_view text, Replay::Item& item);
    bool storedValue(char kind, std::string_view text);
    bool fail(const std::string& what) {
        error_ = "line " + std::to_string(lineNo_) + ": " + what;
        return false;
    }
    std::string itemText(std::string_view field) const {
        return "item " + std::string(fields_[0]) + ": \"" + escapeReplayText(field.substr(0, 40)) + "\"";
    }
    void addText(std::string_view text) {
        replay_.fields.push_back(static_cast<std::uint64_t>(replay_.texts.size()) << 32 | text.size());
        replay_.texts += text;
    }

    Replay& replay_;
    std::string& error_;
    std::uint64_t version_;
    std::size_t lineNo_ = 0;
    bool headerSeen_ = false;
    bool sessionOpen_ = false;  // a session line came, its store lines may follow
    std::vector<std::string_view> fields_;
    std::vector<std::uint64_t> paths_;  // the session's paths, by number: their text fields
    std::uint64_t skipped_ = 0;
};

bool Parser::run(std::string_view text) {
    // Room for every item and field at once: the largest file is read without a copy of its items.
    replay_.items.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    replay_.fields.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')));
    replay_.texts.reserve(text.size() / 2);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ++lineNo_;
        if (end > start && !line(text.substr(start, end - start))) {
            return false;
        }
        start = end + 1;
    }
    if (!headerSeen_) {
        lineNo_ = 1;
        return fail("not a Deepdeck replay (it is empty)");
    }
    if (replay_.sessions.empty()) {
        return fail("a replay with no session");
    }
    closeSession();
    replay_.texts.shrink_to_fit();
    return true;
}

bool Parser::line(std::string_view line) {
    fields_.clear();
    for (std::size_t start = 0; start <= line.size() && fields_.size() <= 8;) {
        const std::size_t space = std::min(line.find(' ', start), line.size());
        fields_.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    if (fields_[0] == Replay::kMagic) {
        return header();
    }
    if (!headerSeen_) {
        return fail("not a Deepdeck replay (it does not start with \"" + std::string(Replay::kMagic) + "\")");
    }
    if (fields_[0].size() != 1) {
        return fail("an unknown item \"" + escapeReplayText(fields_[0].substr(0, 20)) + "\"");
    }
    const char type = fields_[0][0];
    if (type == 'S') {
        return session();
    }
    if (replay_.sessions.empty()) {
        return fail("an item before the first session");
    }
    if (type == 'K') {
        if (!sessionOpen_) {
            return fail("a store line after the session's first frame");
        }
        const Replay::Session& s = replay_.sessions.back();
        if (replay_.items.size() - s.storeBegin >= Replay::kMaxStoreEntries) {
            return fail("a session opens on more than " + std::to_string(Replay::kMaxStoreEntries) +
                        " store entries, more than the game keeps");
        }
    } else if (sessionOpen_) {
        replay_.sessions.back().itemsBegin = replay_.items.size();
        sessionOpen_ = false;
    }
    return item(type);
}

bool Parser::header() {
    std::uint64_t lineVersion = 0;
    // A fourth field: the balance table played on, when it was not the game's own.
    const std::optional<std::string> table =
        fields_.size() == 4 ? unescapeReplayText(fields_[3]) : std::optional<std::string>(std::string());
    if ((fields_.size() != 3 && fields_.size() != 4) || !parseUnsigned(fields_[1], lineVersion) || !table) {
        return fail("a malformed header");
    }
    if (lineVersion < Replay::kOldestFormatVersion || lineVersion > Replay::kFormatVersion) {
        return fail("format version " + escapeReplayText(fields_[1].substr(0, 20)) +
                    ", and this game reads versions " + std::to_string(Replay::kOldestFormatVersion) + " to " +
                    std::to_string(Replay::kFormatVersion));
    }
    if (lineVersion != version_ || (headerSeen_ && fields_[2] != replay_.fingerprint)) {
        return fail("the sessions were recorded by different versions of the game");
    }
    if (headerSeen_ && *table != replay_.table) {
        return fail("the sessions were played on different balance tables");
    }
    replay_.fingerprint = std::string(fields_[2]);
    replay_.table = *table;
    headerSeen_ = true;
    return true;
}

bool Parser::session() {
    const auto& f = fields_;
    Replay::Session s;
    if (f.size() != 8 || !parseUnsigned(f[1], s.seed) || !parseUnsigned(f[2], s.used) ||
        (f[3] != "en" && f[3] != "ko") || !parseUnsigned(f[5], s.frame) || !parseSigned(f[6], s.time) ||
        !parseIntList(f[7], s.rolls)) {
        return fail("a malformed session line");
    }
    if (f[4] != "r") {
        std::uint64_t fps = 0;
        if (f[4].size() < 2 || f[4][0] != 'v' || !parseUnsigned(f[4].substr(1), fps) || fps == 0 || fps > 1000) {
            return fail("a session with an unknown clock \"" + escapeReplayText(f[4].substr(0, 20)) + "\"");
        }
        s.virtualFps = static_cast<int>(fps);
    }
    if (replay_.sessions.size() >= Replay::kMaxSessions) {
        return fail("more than " + std::to_string(Replay::kMaxSessions) + " sessions, more than a recording holds");
    }
    if (s.frame > Replay::kMaxFrames * 100 || s.time < 0 || s.time > Replay::kMaxTime) {
        return fail("a session whose clock starts beyond what a game records");
    }
    // Skipping draws costs what drawing them did: bounded in all, as the recorder bounds it.
    const Replay::Session* before = replay_.sessions.empty() ? nullptr : &replay_.sessions.back();
    skipped_ += std::min(skippedDraws(before, s), Replay::kMaxSkippedDraws + 1);
    if (skipped_ > Replay::kMaxSkippedDraws) {
        return fail("the sessions skip more than " + std::to_string(Replay::kMaxSkippedDraws) +
                    " draws of their seeds, more than a recording holds");
    }
    closeSession();
    s.language = std::string(f[3]);
    s.storeBegin = s.itemsBegin = s.itemsEnd = replay_.items.size();
    replay_.sessions.push_back(std::move(s));
    paths_.clear();
    sessionOpen_ = true;
    return true;
}

void Parser::closeSession() {
    if (replay_.sessions.empty()) {
        return;
    }
    Replay::Session& s = replay_.sessions.back();
    if (sessionOpen_) {
        s.itemsBegin = replay_.items.size();
    }
    s.itemsEnd = replay_.items.size();
    sessionOpen_ = false;
}

bool Parser::frames(std::uint64_t count) {
    if (count > Replay::kMaxFrames - replay_.frames) {
        return fail("more than " + std::to_string(Replay::kMaxFrames) + " frames, more than a recording holds");
    }
    replay_.frames += count;
    return true;
}

bool Parser::item(char type) {
    const std::size_t count = fields_.size() - 1;
    const std::string_view shape = shapeOf(type, count);
    if (shape == "?") {
        return fail("an unknown item \"" + escapeReplayText(fields_[0]) + "\"");
    }
    if (count != shape.size()) {
        return fail("item " + std::string(fields_[0]) + " has " + std::to_string(count) + " fields, not " +
                    std::to_string(shape.size()));
    }
    // B's kind letter says whether it carries a delta.
    Replay::Item item{type, type == 'B' && count == 1 ? 'd' : '\0', static_cast<std::uint32_t>(replay_.fields.size())};
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'v' ? !storedValue(item.word, fields_[i + 1]) : !field(shape[i], fields_[i + 1], item)) {
            return false;
        }
    }
    if (shape.find('w') != std::string_view::npos && !validWord(type, item.word, count)) {
        return fail("item " + std::string(fields_[0]) + " of an unknown kind \"" +
                    escapeReplayText(std::string_view(&item.word, 1)) + "\"");
    }
    if (type == 'B' || type == 'F' || type == 'T') {
        const std::uint64_t n = type == 'B' ? 1
                                : type == 'F' ? static_cast<std::uint64_t>(replay_.integer(item, 0))
                                              : frameDeltas(replay_.text(item, 0))->size();
        if (!frames(n)) {
            return false;
        }
    }
    replay_.items.push_back(item);
    return true;
}

bool Parser::field(char shape, std::string_view text, Replay::Item& item) {
    std::uint64_t u = 0;
    std::int64_t s = 0;
    std::vector<int> list;
    switch (shape) {
        case 'n':
            if (!parseUnsigned(text, u) || u > Replay::kMaxFrames) {
                return fail(itemText(text) + " is not a count of frames a recording holds");
            }
            replay_.fields.push_back(u);
            return true;
        case 'd':
        case 'i':
            if (!parseSigned(text, s) || (shape == 'd' && (s < -Replay::kMaxDelta || s > Replay::kMaxDelta))) {
                return fail(itemText(text) + (shape == 'd' ? " is not a frame's time" : " is not an integer"));
            }
            replay_.fields.push_back(static_cast<std::uint64_t>(s));
            return true;
        case 'f':
        case 'a':
            if (!isFloat(text)) {
                return fail(itemText(text) + " is not a number");
            }
            replay_.fields.push_back(shape == 'f' ? floatBits(std::strtof(std::string(text).c_str(), nullptr))
                                                  : doubleBits(std::strtod(std::string(text).c_str(), nullptr)));
            return true;
        case 'l':
            if (!parseIntList(text, list)) {
                return fail(itemText(text) + " is not a list of integers");
            }
            addText(text);
            return true;
        case 'D': {
            const auto deltas = frameDeltas(text);
            if (!deltas || std::any_of(deltas->begin(), deltas->end(), [](std::int64_t d) {
                    return d < -Replay::kMaxDelta || d > Replay::kMaxDelta;
                })) {
                return fail("item T: a malformed run of frame times");
            }
            addText(text);
            return true;
        }
        case 'w':
            if (text.size() != 1) {
                return fail(itemText(text) + " is of no kind this game knows");
            }
            item.word = text[0];
            return true;
        case 'P':
            // A node's path: in full the first time in the session, then by its number.
            if (text.starts_with("@")) {
                if (!parseUnsigned(text.substr(1), u) || u >= paths_.size()) {
                    return fail("item " + std::string(fields_[0]) + ": \"@" + escapeReplayText(text.substr(1, 40)) +
                                "\" names no path of the session");
                }
                replay_.fields.push_back(paths_[u]);
                return true;
            }
            [[fallthrough]];
        default: {
            const auto unescaped = unescapeReplayText(text);
            if (!unescaped) {
                return fail("item " + std::string(fields_[0]) + ": a malformed text");
            }
            addText(*unescaped);
            if (shape == 'P') {
                paths_.push_back(replay_.fields.back());
            }
            return true;
        }
    }
}

bool Parser::storedValue(char kind, std::string_view text) {
    const auto value = unescapeReplayText(text);
    if (!value) {
        return fail("a malformed store entry");
    }
    std::int64_t v = 0;
    if (kind == 'i') {
        if (!parseSigned(*value, v) || v < INT32_MIN || v > INT32_MAX) {
            return fail("a stored integer that is not one");
        }
        replay_.fields.push_back(static_cast<std::uint64_t>(v));
    } else if (kind == 'f') {
        if (!isFloat(*value)) {
            return fail("a stored float that is not one");
        }
        replay_.fields.push_back(floatBits(std::strtof(value->c_str(), nullptr)));
    } else {
        addText(*value);
    }
    return true;
}

}  // namespace

std::uint64_t skippedDraws(const Replay::Session* before, const Replay::Session& session) {
    return before && before->seed == session.seed && session.used >= before->used ? session.used - before->used
                                                                                  : session.used;
}

std::optional<Replay> Replay::parse(std::string_view whole, std::string& error) {
    // A file of a version this build reads says where it ends; any other is refused by its header.
    const std::uint64_t version = headerVersion(whole);
    std::string_view text = whole;
    if (version >= kOldestFormatVersion && version <= kFormatVersion) {
        const auto items = itemsBeforeEnd(whole, version, error);
        if (!items) {
            return std::nullopt;
        }
        text = *items;
    }
    Replay replay;
    if (!Parser(replay, error, version).run(text)) {
        return std::nullopt;
    }
    return replay;
}

float Replay::real(const Item& item, std::size_t i) const {
    const auto bits = static_cast<std::uint32_t>(fields[item.first + i]);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double Replay::amount(const Item& item, std::size_t i) const {
    double value = 0;
    std::memcpy(&value, &fields[item.first + i], sizeof value);
    return value;
}

platform::StoredValue Replay::storedValue(const Item& item) const {
    if (item.word == 'i') {
        return static_cast<int>(integer(item, 1));
    }
    if (item.word == 'f') {
        return real(item, 1);
    }
    return std::string(text(item, 1));
}

std::vector<platform::StoredEntry> Replay::storeOf(const Session& session) const {
    std::vector<platform::StoredEntry> store;
    store.reserve(session.itemsBegin - session.storeBegin);
    for (std::size_t i = session.storeBegin; i < session.itemsBegin; ++i) {
        store.push_back({std::string(text(items[i], 0)), storedValue(items[i])});
    }
    return store;
}

}  // namespace deepdeck

namespace deepdeck {

std::optional<std::string> readReplayText(const std::string& path, std::string& error) {
    std::string why;
    std::optional<std::string> text = platform::readFile(path, why, Replay::kMaxFileBytes);
    if (!text) {
        error = "replay: cannot read " + path + " (" + why + ")";
    }
    return text;
}

std::optional<Replay> readReplayFile(const std::string& path, std::string& error) {
    const std::optional<std::string> text = readReplayText(path, error);
    if (!text) {
        return std::nullopt;
    }
    std::string fault;
    std::optional<Replay> replay = Replay::parse(*text, fault);
    if (!replay) {
        error = "replay: " + path + " is damaged (" + fault + ") and cannot be played";
    }
    return replay;
}

std::string replayFileName(int killCount, std::string_view recordDate) {
    std::string digits;
    for (char c : recordDate) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }
    if (digits.size() == 14) {
        digits.insert(8, "-");  // yyyyMMdd-HHmmss
    }
    // Appended piece by piece: GCC 12 warns (-Wrestrict) on a literal put before a number.
    std::string name = "replay-";
    name += std::to_string(killCount);
    name += '-';
    name += digits;
    name += ".ddr";
    return name;
}

bool writeReplayFile(const std::string& path, std::string_view text, std::string& error) {
    std::string why;
    if (!platform::writeFileAtomically(path, text, why)) {
        error = "replay: cannot write " + path + " (" + why + ")";
        return false;
    }
    return true;
}

}  // namespace deepdeck
