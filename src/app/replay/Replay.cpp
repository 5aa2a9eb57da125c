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

bool parseUnsigned(std::string_view text, std::uint64_t& out) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

bool parseSigned(std::string_view text, std::int64_t& out) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

bool parseIntList(std::string_view text, std::vector<int>& out) {
    out.clear();
    if (text == "-") {
        return true;
    }
    std::size_t start = 0;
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

constexpr std::uint64_t kMaxUsed = 100'000'000;
constexpr std::uint64_t kMaxFrames = 100'000'000;  // 19 days at 60 frames a second
constexpr std::int64_t kMaxTime = 1'000'000'000'000'000;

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
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && std::isfinite(value) && std::abs(value) < 1e9;
}

// How many fields (after the type) each item has, and which of them are numbers; "" for an item
// this version does not know. n: an unsigned integer, i: a signed one, f: a float, t: a text,
// l: an integer list, w: a word from a fixed set checked elsewhere.
std::string_view shapeOf(char type, std::size_t fieldCount) {
    switch (type) {
        case 'B': return fieldCount == 0 ? "" : "n";
        case 'E': return "";
        case 'F': return "n";
        case 'T': return "D";
        case 'P': return "wff";
        case 'w': return "fff";
        case 'g': return "Pf";
        case 'k': return "t";
        case 't': return "Pff";
        case 'G': return "wPff";
        case 'p': return "P";
        case 's': return "Pf";
        case 'r': return "l";
        case 'W': return "twt";
        case 'D': return "t";
        case 'd': return "t";
        case 'R': return "t";
        case 'X': return "iit";
        case 'A':
            // An ad event: loaded, opening, closed; failed to load or show with a message; a reward.
            return fieldCount == 1 ? "w" : fieldCount == 2 ? "wt" : "wtf";
        default: return "?";
    }
}

// The first line's format version, 0 when it is no header.
// A header may carry a fourth field, the balance table played on.
std::uint64_t headerVersion(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of('\n'), text.size()));
    const auto fields = splitFields(text.substr(0, text.find('\n')));
    std::uint64_t version = 0;
    return (fields.size() == 3 || fields.size() == 4) && fields[0] == Replay::kMagic && parseUnsigned(fields[1], version) ? version : 0;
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

std::string escapeReplayText(std::string_view text) {
    if (text.empty()) {
        return "~";
    }
    std::string out;
    out.reserve(text.size());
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

std::string replayFloat(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    return buf;
}

namespace {
constexpr std::string_view kLastDigit = "0123456789abcdefghijklmnopqrstuv";
constexpr std::string_view kMoreDigit = "ABCDEFGHIJKLMNOPQRSTUVWXYZwxyz!#";
}  // namespace

void appendFrameDelta(std::string& run, std::int64_t previous, std::int64_t delta) {
    const std::int64_t diff = delta - previous;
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
        previous += diff;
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
        const char separator = 0;
        mix(&separator, 1);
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
            const std::uint64_t size = s.size();
            mix(&size, sizeof size);
            mix(s.data(), s.size());
        }
    }
    return h;
}

std::string hexHash(std::uint64_t hash) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

std::optional<Replay> Replay::parse(std::string_view whole, std::string& error) {
    // A file of a version this build reads says where it ends; any other is refused by its header below.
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
    std::size_t lineNo = 0;
    std::size_t start = 0;
    bool headerSeen = false;
    bool sessionOpen = false;  // a session line came, its store lines may follow
    std::uint64_t totalFrames = 0;
    std::vector<std::string> paths;  // of the session, by number
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (line.empty()) {
            continue;
        }
        const auto f = splitFields(line);
        if (f[0] == kMagic) {
            std::uint64_t lineVersion = 0;
            const std::optional<std::string> table =
                f.size() == 4 ? unescapeReplayText(f[3]) : std::optional<std::string>(std::string());
            if ((f.size() != 3 && f.size() != 4) || !parseUnsigned(f[1], lineVersion) || !table) {
                return fail("a malformed header");
            }
            if (lineVersion < kOldestFormatVersion || lineVersion > kFormatVersion) {
                return fail("format version " + std::string(f[1]) + ", and this game reads versions " +
                            std::to_string(kOldestFormatVersion) + " to " + std::to_string(kFormatVersion));
            }
            if (lineVersion != version) {
                return fail("the sessions were recorded by different versions of the game");
            }
            if (headerSeen && std::string(f[2]) != replay.fingerprint) {
                return fail("the sessions were recorded by different versions of the game");
            }
            if (headerSeen && *table != replay.table) {
                return fail("the sessions were played on different balance tables");
            }
            replay.fingerprint = std::string(f[2]);
            replay.table = *table;
            headerSeen = true;
            continue;
        }
        if (!headerSeen) {
            return fail("not a Deepdeck replay (it does not start with \"" + std::string(kMagic) + "\")");
        }
        if (f[0].size() != 1) {
            return fail("an unknown item \"" + escapeReplayText(f[0].substr(0, 20)) + "\"");
        }
        const char type = f[0][0];
        if (type == 'S') {
            Session s;
            std::int64_t time = 0;
            if (f.size() != 8 || !parseUnsigned(f[1], s.seed) || !parseUnsigned(f[2], s.used) ||
                (f[3] != "en" && f[3] != "ko") || !parseUnsigned(f[5], s.frame) || !parseSigned(f[6], time) ||
                !parseIntList(f[7], s.rolls)) {
                return fail("a malformed session line");
            }
            // Bounds no recording comes near, so a forged line cannot make the replay run for ever.
            if (s.used > kMaxUsed || s.frame > kMaxFrames || time < 0 || time > kMaxTime) {
                return fail("a session beyond what a game records");
            }
            if (f[4] == "r") {
                s.virtualFps = 0;
            } else {
                std::uint64_t fps = 0;
                if (f[4].size() < 2 || f[4][0] != 'v' || !parseUnsigned(f[4].substr(1), fps) || fps == 0 ||
                    fps > 1000) {
                    return fail("a session with an unknown clock \"" + escapeReplayText(f[4]) + "\"");
                }
                s.virtualFps = static_cast<int>(fps);
            }
            s.language = std::string(f[3]);
            paths.clear();
            s.time = time;
            replay.sessions.push_back(std::move(s));
            sessionOpen = true;
            continue;
        }
        if (replay.sessions.empty()) {
            return fail("an item before the first session");
        }
        Session& session = replay.sessions.back();
        if (type == 'K' || type == 'W') {
            const auto key = f.size() == 4 ? unescapeReplayText(f[1]) : std::nullopt;
            const auto value = f.size() == 4 ? unescapeReplayText(f[3]) : std::nullopt;
            if (!key || !value || (f[2] != "i" && f[2] != "f" && f[2] != "s")) {
                return fail("a malformed store entry");
            }
            if (f[2] == "i") {
                std::int64_t v = 0;
                if (!parseSigned(*value, v) || v < INT32_MIN || v > INT32_MAX) {
                    return fail("a stored integer that is not one");
                }
            } else if (f[2] == "f" && !isFloat(*value)) {
                return fail("a stored float that is not one");
            }
            if (type == 'K') {
                if (!sessionOpen) {
                    return fail("a store line after the session's first frame");
                }
                platform::StoredValue stored;
                if (f[2] == "i") {
                    stored = static_cast<int>(std::stoll(*value));
                } else if (f[2] == "f") {
                    stored = std::strtof(value->c_str(), nullptr);
                } else {
                    stored = *value;
                }
                session.store.push_back({*key, std::move(stored)});
                continue;
            }
            session.items.push_back({type, {*key, std::string(f[2]), *value}});
            sessionOpen = false;
            continue;
        }
        sessionOpen = false;
        const std::string_view shape = shapeOf(type, f.size() - 1);
        if (shape == "?") {
            return fail("an unknown item \"" + escapeReplayText(f[0]) + "\"");
        }
        if (type == 'F' && f.size() == 2) {
            std::uint64_t n = 0;
            if (parseUnsigned(f[1], n)) {
                totalFrames += std::min(n, kMaxFrames + 1);
            }
        } else if (type == 'B' || type == 'T') {
            totalFrames += type == 'B' ? 1 : std::count_if(line.begin(), line.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'v');
            });
        }
        if (totalFrames > kMaxFrames) {
            return fail("more frames than a game records");
        }
        if (f.size() - 1 != shape.size()) {
            return fail("item " + std::string(f[0]) + " has " + std::to_string(f.size() - 1) + " fields, not " +
                        std::to_string(shape.size()));
        }
        Item item{type, {}};
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const std::string_view field = f[i + 1];
            std::uint64_t u = 0;
            std::int64_t s = 0;
            std::vector<int> list;
            switch (shape[i]) {
                case 'n':
                    if (!parseUnsigned(field, u)) {
                        return fail("item " + std::string(f[0]) + ": \"" + escapeReplayText(field) + "\" is not a count");
                    }
                    item.fields.emplace_back(field);
                    break;
                case 'i':
                    if (!parseSigned(field, s)) {
                        return fail("item " + std::string(f[0]) + ": \"" + escapeReplayText(field) +
                                    "\" is not an integer");
                    }
                    item.fields.emplace_back(field);
                    break;
                case 'f':
                    if (!isFloat(field)) {
                        return fail("item " + std::string(f[0]) + ": \"" + escapeReplayText(field) + "\" is not a number");
                    }
                    item.fields.emplace_back(field);
                    break;
                case 'l':
                    if (!parseIntList(field, list)) {
                        return fail("item " + std::string(f[0]) + ": \"" + escapeReplayText(field) +
                                    "\" is not a list of integers");
                    }
                    item.fields.emplace_back(field);
                    break;
                case 'w':
                    item.fields.emplace_back(field);
                    break;
                case 'P':
                    // A node's path: in full the first time in the session, then by its number.
                    if (field.starts_with("@")) {
                        std::uint64_t n = 0;
                        if (!parseUnsigned(field.substr(1), n) || n >= paths.size()) {
                            return fail("item " + std::string(f[0]) + ": \"@" + escapeReplayText(field.substr(1)) +
                                        "\" names no path of the session");
                        }
                        item.fields.push_back(paths[n]);
                    } else if (auto path = unescapeReplayText(field)) {
                        paths.push_back(*path);
                        item.fields.push_back(std::move(*path));
                    } else {
                        return fail("item " + std::string(f[0]) + ": a malformed text");
                    }
                    break;
                case 'D':
                    if (!frameDeltas(field)) {
                        return fail("item T: a malformed run of frame times");
                    }
                    item.fields.emplace_back(field);
                    break;
                default: {
                    auto unescaped = unescapeReplayText(field);
                    if (!unescaped) {
                        return fail("item " + std::string(f[0]) + ": a malformed text");
                    }
                    item.fields.push_back(std::move(*unescaped));
                }
            }
        }
        if (type == 'P' && item.fields[0] != "d" && item.fields[0] != "m" && item.fields[0] != "u") {
            return fail("a pointer event that is none of d, m, u");
        }
 if (type == 'A') {
            const std::string& event = item.fields[0];
            const std::size_t want = event == "l" || event == "o" || event == "c" ? 1
                                     : event == "f" || event == "x"                ? 2
                                     : event == "e"                                ? 3
                                                                                   : 0;
            if (want != item.fields.size()) {
                return fail("a malformed ad event");
            }
        }
        if (type == 'G' && item.fields[0] != "b" && item.fields[0] != "m" && item.fields[0] != "e") {
            return fail("a drag event that is none of b, m, e");
        }
        session.items.push_back(std::move(item));
    }
    if (!headerSeen) {
        lineNo = 1;
        return fail("not a Deepdeck replay (it is empty)");
    }
    if (replay.sessions.empty()) {
        return fail("a replay with no session");
    }
    return replay;
}

std::uint64_t Replay::frameCount() const {
    std::uint64_t frames = 0;
    for (const Session& s : sessions) {
        for (const Item& item : s.items) {
            if (item.type == 'B') {
                ++frames;
            } else if (item.type == 'F') {
                frames += std::stoull(item.fields[0]);
            } else if (item.type == 'T') {
                frames += frameDeltas(item.fields[0])->size();
            }
        }
    }
    return frames;
}

}  // namespace deepdeck

namespace deepdeck {

std::optional<Replay> readReplayFile(const std::string& path, std::string& error) {
    std::string why;
    const std::optional<std::string> text = platform::readFile(path, why);
    if (!text) {
        error = "replay: cannot read " + path + " (" + why + ")";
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
    return "replay-" + std::to_string(killCount) + "-" + digits + ".ddr";
}

bool writeReplayFile(const std::string& path, std::string_view text, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "replay: cannot write " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "replay: cannot write " + path + " (the disk may be full)";
        return false;
    }
    return true;
}

}  // namespace deepdeck
