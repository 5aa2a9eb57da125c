/*
 * Splits a stored text at its dots and appends the usable entries to the caller's vectors, handing
 * each rejected piece to the skip callback with a reason. Both parsers start from the ids already
 * in the vector, so a second call on the same vector also rejects repeats of earlier entries.
 */
#include "game/state/StoredIdList.h"

#include <optional>
#include <unordered_set>

#include "game/state/StoredNumbers.h"

namespace deepdeck {

namespace {

// The pieces between "." separators; "1.5" gives "1" and "5", "" gives one empty piece.
template <typename Visit>
void forEachPiece(std::string_view text, Visit visit) {
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        visit(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) {
            return;
        }
        // After a trailing dot, start equals the text's size, which find and substr accept: "1."
        // gives "1" and then an empty piece.
        start = dot + 1;
    }
}

std::unordered_set<int> seenIn(const std::vector<int>& ids) {
    return std::unordered_set<int>(ids.begin(), ids.end());
}

}  // namespace

void parseIdList(std::string_view text, std::vector<int>& ids, const SkipPiece& skip) {
    std::unordered_set<int> seen = seenIn(ids);
    forEachPiece(text, [&](std::string_view piece) {
        const std::optional<int> id = parseInt(piece);
        if (!id) {
            skip(piece, SkippedPiece::malformed);
        } else if (!seen.insert(*id).second) {
            skip(piece, SkippedPiece::duplicate);
        } else {
            ids.push_back(*id);
        }
    });
}

void parseUpgradeList(std::string_view text, std::vector<int>& ids, std::vector<int>& levels,
                      const SkipPiece& skip) {
    std::unordered_set<int> seen = seenIn(ids);
    forEachPiece(text, [&](std::string_view piece) {
        const std::size_t u = piece.find('u');
        const std::optional<int> id =
            u == std::string_view::npos ? std::nullopt : parseInt(piece.substr(0, u));
        const std::optional<int> level =
            u == std::string_view::npos ? std::nullopt : parseInt(piece.substr(u + 1));
        // The id enters seen only once both checks pass: in "3u0.3u2" the first piece is skipped
        // for its level without claiming 3, so the second is kept.
        if (!id || !level) {
            skip(piece, SkippedPiece::malformed);
        } else if (*level < 1) {
            skip(piece, SkippedPiece::levelBelowOne);
        } else if (!seen.insert(*id).second) {
            skip(piece, SkippedPiece::duplicate);
        } else {
            ids.push_back(*id);
            levels.push_back(*level);
        }
    });
}

}  // namespace deepdeck
