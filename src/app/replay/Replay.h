#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PreferenceStore.h"

namespace deepdeck {

/// A recorded stretch of play: the sessions of the game (each a scene opened on the store) with the
/// store as it was when each opened, the seed of its draws and every input, each in its place among
/// the frames. Played on a fresh scene with the same rules, it gives the same game, frame by frame.
///
/// The text form (what the store keeps and a .ddr file holds) is one item a line, fields separated
/// by one space; texts are escaped (see escape()) so that they hold neither spaces nor line breaks:
///
///     deepdeck-replay 2 FINGERPRINT [TABLE]   format version and rules fingerprint, before each
///                                        session; TABLE: the balance table played on, when not the
///                                        game's own (deepdeck --table), as deepdeck-sim's JSON
///     S SEED USED LANG CLOCK FRAME TIME ROLLS   a session: seed, engine outputs already used, en|ko,
///                                        v60 (virtual, 60 a second) or r (real: each frame has its
///                                        delta), the clock's frame and time (us) when it opened,
///                                        the scripted draws still queued (comma list or -)
///     K KEY i|f|s VALUE                  the store when the session opened, one entry a line
///     B [DELTA] / E                      a frame begins (real clock: DELTA us after the last) / ends
///     F N  /  T DELTAS                   N whole frames with no input / frames with these deltas
///                                        (appendFrameDelta() writes them)
///     P d|m|u X Y                        a pointer press, move or release in the window
///     w X Y NOTCHES                      the mouse wheel turned over a point of the window
///     k NAME                             a key
///     L STRETCH ANCHORS                  the scene is shown stretched by STRETCH units above and
///                                        below the layout from here on (a screen taller than it);
///                                        ANCHORS: the stretchAnchors() of the scene recorded on
///                                        (a session starts unstretched)
///     t PATH X Y / G b|m|e PATH X Y      a tap / a drag's begin, step or end on a node
///     g PATH NOTCHES                     a scrolling list turned by the wheel from outside the window
///     p PATH / s PATH VALUE              a button pressed / a slider set; a PATH is written in full
///                                        the first time in its session, then as @N (the N-th path
///                                        of the session, from 0)
///     A l|o|c / A f|x MESSAGE / A e TYPE AMOUNT   an ad event reaching the game: loaded, opening,
///                                        closed / failed to load, failed to show / reward earned
///     r V1,V2,...                        scripted draws queued
///     W KEY i|f|s VALUE / D KEY          a store entry written or deleted from outside the game
///     d TEXT                             the local date and time the game was given
///     R HASH                             a new run starts (HASH: the store's, see storeHash())
///     X KILLS LEVEL HASH                 a kill record is filed: the run ends
///     Z LINES CHECKSUM                   the end, the last line: the number of lines before it and
///                                        the hash of every byte before it (replayChecksum())
///
/// A file without a valid end line is refused as incomplete. Version 1 had no end line: a file of
/// that version is read when its last line is the E of a frame (where a kept replay ends).
///
/// Floats are written with nine significant digits, which read back to the same float.
struct Replay {
    /// The format this build writes and reads.
    static constexpr int kFormatVersion = 2;
    /// The oldest format this build still reads.
    static constexpr int kOldestFormatVersion = 1;
    static constexpr std::string_view kMagic = "deepdeck-replay";

    /// What a replay may ask of the game: no more than the recorder writes (it gives up a recording
    /// past any of them, as past its 1 MB), so that no file plays for long or takes much memory.
    /// A file larger than a recording ever is, refused before it is read.
    static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMaxSessions = 64;
    /// Frames in all the sessions: 2.4 hours at 60 a second, about what the recorder's 1 MB holds
    /// in the window (where a frame's time takes one to three characters).
    static constexpr std::uint64_t kMaxFrames = std::uint64_t{1} << 19;
    /// Draws the sessions skip to reach where their seeds stood (see skippedDraws()).
    static constexpr std::uint64_t kMaxSkippedDraws = std::uint64_t{1} << 24;
    /// Store entries a session opens on: the game keeps about a hundred.
    static constexpr std::size_t kMaxStoreEntries = 4096;
    /// The clock: a session's start (us, 31 years) and one frame's delta on a real clock (11 days).
    static constexpr std::int64_t kMaxTime = 1'000'000'000'000'000;
    static constexpr std::int64_t kMaxDelta = 1'000'000'000'000;

    /// One item: its type, the letter that picks its kind where it has one (P d|m|u, G b|m|e,
    /// A l|o|c|f|x|e, K and W i|f|s; d for a B with a delta; 0 otherwise), and its fields after that
    /// letter, from `first` on in fields.
    struct Item {
        char type = 0;
        char word = 0;
        std::uint32_t first = 0;
    };

    struct Session {
        std::uint64_t seed = 0;
        std::uint64_t used = 0;
        std::string language;  // "en" or "ko"
        int virtualFps = 0;    // 0: a real clock, whose frames carry their deltas
        std::uint64_t frame = 0;
        std::int64_t time = 0;
        std::vector<int> rolls;
        /// Its items in Replay::items: the store it opened on (K) in [storeBegin, itemsBegin), then
        /// the rest in order to itemsEnd.
        std::size_t storeBegin = 0;
        std::size_t itemsBegin = 0;
        std::size_t itemsEnd = 0;
    };

    std::string fingerprint;
    /// The balance table the game played on, as deepdeck-sim's JSON, when it was not the game's own;
    /// empty otherwise.
    std::string table;
    std::vector<Session> sessions;
    std::vector<Item> items;
    /// The items' fields, 8 bytes each: an integer, a float's or double's bits, or a text of texts
    /// (its offset in the high half, its length in the low). Read them with integer(), real(),
    /// text().
    std::vector<std::uint64_t> fields;
    std::string texts;

    /// Reads the text form. nullopt and a message naming the line and what is wrong with it when the
    /// text is not a replay, is incomplete, is cut short inside a line's fields, holds an item this
    /// version cannot read or asks for more than a recording can (sessions, frames, draws to skip); an
    /// older or newer format version says so by itself.
    static std::optional<Replay> parse(std::string_view text, std::string& error);

    /// The number of frames the replay plays.
    std::uint64_t frameCount() const { return frames; }
    std::uint64_t frames = 0;

    /// Field i of an item: an integer (counts, a frame's delta, kills), a float (points, notches,
    /// values, K and W's f), a double (an ad reward's amount), or a text (paths, keys, messages,
    /// hashes, and the raw T and r runs).
    std::int64_t integer(const Item& item, std::size_t i) const {
        return static_cast<std::int64_t>(fields[item.first + i]);
    }
    float real(const Item& item, std::size_t i) const;
    double amount(const Item& item, std::size_t i) const;
    std::string_view text(const Item& item, std::size_t i) const {
        const std::uint64_t f = fields[item.first + i];
        return std::string_view(texts).substr(f >> 32, f & 0xFFFFFFFFu);
    }
    /// The store a session opened on.
    std::vector<platform::StoredEntry> storeOf(const Session& session) const;
    /// The value of a K or W item.
    platform::StoredValue storedValue(const Item& item) const;
};

/// The draws a session skips to reach where its seed stood: all of `used` on a seed of its own, only
/// the difference on the seed of the session before (the player moves that seed on, as the game did).
std::uint64_t skippedDraws(const Replay::Session* before, const Replay::Session& session);

/// The text form of a byte string: bytes outside '!'..'~' and '%', '~' and '@' as %XX; the empty
/// text as "~". Never holds a space or a line break, nor starts with '@' (a path already named).
std::string escapeReplayText(std::string_view text);
/// The inverse of escapeReplayText(); nullopt for a malformed escape.
std::optional<std::string> unescapeReplayText(std::string_view text);
/// The checksum of an end line: the 64-bit FNV-1a hash of the bytes.
std::uint64_t replayChecksum(std::string_view bytes);
/// The text with its end line added: what a file or a kept replay holds.
std::string sealReplay(std::string text);
/// A float with nine significant digits.
std::string replayFloat(float value);

/// Appends a frame's delta (us) to a "T" run: its difference from the previous delta of the run (0
/// before the first), zigzag-coded, in base 32 with the low digits first, each digit but the last one
/// of a number from "ABCDEFGHIJKLMNOPQRSTUVWXYZwxyz!#" and the last from "0123456789abcdefghijklmnopqrstuv".
/// A steady frame rate costs one or two characters a frame.
void appendFrameDelta(std::string& run, std::int64_t previous, std::int64_t delta);
/// The deltas of a "T" run; nullopt for a malformed one.
std::optional<std::vector<std::int64_t>> frameDeltas(std::string_view run);

/// A 64-bit FNV-1a hash of the store's entries (keys, types and values, in key order), leaving out
/// the replays' own "replay." keys: what a replay checks it has reached the same state by.
std::uint64_t storeHash(const platform::PreferenceStore& store);
/// The hash as 16 hex digits.
std::string hexHash(std::uint64_t hash);

/// Whether a store key belongs to the replays ("replay." prefix), not to the game.
bool isReplayKey(std::string_view key);

/// The message for a replay that no longer plays the same run.
inline constexpr std::string_view kReplayOtherVersion =
    "this replay was made by another version of the game and no longer plays the same run";

}  // namespace deepdeck

namespace deepdeck {

/// A replay file's bytes, read as the store reads its files (a regular file, opened without
/// waiting) and refused above Replay::kMaxFileBytes before reading; nullopt and the reason.
std::optional<std::string> readReplayText(const std::string& path, std::string& error);
/// Reads and checks a replay file: nullopt and one line for the player ("replay: FILE is damaged
/// (line 3: ...) and cannot be played") when it cannot be read or is not a whole replay.
std::optional<Replay> readReplayFile(const std::string& path, std::string& error);
/// The file name of an exported replay: "replay-<kills>-<date digits>.ddr".
std::string replayFileName(int killCount, std::string_view recordDate);
/// Writes a replay's text to the file, whole or not at all (platform::writeFileAtomically()); false
/// with the reason.
bool writeReplayFile(const std::string& path, std::string_view text, std::string& error);

}  // namespace deepdeck
