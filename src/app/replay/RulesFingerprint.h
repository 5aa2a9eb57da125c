#pragma once

#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "game/rules/Tables.h"

namespace deepdeck::platform {
class Scene;
}

namespace deepdeck {

/// One revision of the rules a replay is played on. The fingerprint a replay carries is made of what
/// decides a run: the balance table (as `deepdeck-sim --dump-table` writes it), the scene's layout
/// where presses land (sceneLayout()) and the version of this list's last entry. Comments, names
/// and code that leaves the rules alone change none of them, so a stored replay keeps playing after
/// such an update.
///
/// A change of a rule in code (an order of draws, a formula) needs a new entry by hand: the same
/// content hash under the next version. A change of the table or the layout needs one too; the
/// test RulesFingerprint.TableAndLayoutMatchTheLastRevision fails until it is added, and names it.
/// The play-through a replay gets before it is shown stays the real guard: a rule changed without a
/// new entry is still found there, with a message.
struct RulesRevision {
    int version;
    /// rulesContentHash() of the table and the layout the version was made with.
    std::string_view contentHash;
};
inline constexpr RulesRevision kRulesHistory[] = {
    {1, "d480c25290a146a7"},
};
inline constexpr int kRulesVersion = std::end(kRulesHistory)[-1].version;

/// The scene file's layout as far as it decides where a press lands: the node tree with every field
/// but the looks (texts, colours, fonts, alignment, sprites, styles), as compact JSON with sorted
/// keys, so that its spacing and the order of a node's fields do not count. nullopt with the reason
/// when the text is not JSON.
std::optional<std::string> sceneLayout(std::string_view sceneJson, std::string& error);

/// 16 hex digits over the table as `deepdeck-sim --dump-table` writes it and the layout.
std::string rulesContentHash(const rules::BalanceTable& table, std::string_view layout);

/// The fingerprint of a rules version on a content hash: "r<version>-<content hash>".
std::string rulesFingerprint(int version, std::string_view contentHash);

/// This build's fingerprint on the built-in table and the scene file of an asset folder (worked out
/// once per folder). Empty, with the reason, when the scene file cannot be read.
std::string rulesFingerprintOf(const std::string& assetsDir, std::string& error);

/// The edges the scene's nodes follow on a screen taller than the layout (Node::anchor()), as 16 hex
/// digits: what a replay recorded on such a screen played on, beside its fingerprint (which leaves
/// them out: at the layout's own shape they move nothing).
std::string stretchAnchors(const platform::Scene& scene);

/// The fingerprint a replay's text names (its first line's third field); empty for none.
std::string_view replayFingerprint(std::string_view text);

}  // namespace deepdeck
