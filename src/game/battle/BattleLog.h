#pragma once

#include <functional>
#include <string>

#include "game/battle/Screens.h"
#include "platform/GridNode.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The battle-log panel: empties the log before each battle and switches between the result card
/// and the log when the log button is pressed.
class BattleLog {
public:
    static BattleLog* instance;

    /// The log button's sound goes through AudioController; the services give the log for exports.
    BattleLog(const platform::Services& services, const Screens& shared);
    BattleLog(const BattleLog&) = delete;
    BattleLog& operator=(const BattleLog&) = delete;

    /// Removes every row of the log.
    void BattleLogDestory();
    /// The log button: plays `menuSelect` and shows the log in place of the result card, or the
    /// result card in place of the log.
    void OnClick();

    /// What the front end did with an exported log.
    struct Exported {
        bool copied = false;  ///< it is on the clipboard
        bool saved = false;   ///< it was written to a file
    };
    /// The log button's neighbour on the log panel: puts the whole battle's log, as text, on the
    /// clipboard and (on the desktop) in a file, through `exportLog`, and says on the panel what
    /// happened. Plays `menuSelect`.
    void ExportLog();
    /// The whole log as text: one line per row in the order of the battle, in the game's language.
    /// A line reads "3. Hero: Attack 2 Combo | Hero 5 ( 1 ) | Red Dragon 1 ( 0 )": the row's number,
    /// who acted (the hero, or the monster by name), the action, its number, the combo mark, and
    /// both sides' status after it. Empty for an empty log.
    std::string logText() const;
    /// Set by the front end: takes the text and returns what became of it. Unset, the export only
    /// logs that there is nowhere to put the text.
    std::function<Exported(const std::string&)> exportLog;

    /// The scene's screens: the log panel and the result card it takes turns with.
    const Screens& screens;
    platform::Node* const& BattleLogPanel = screens.BattleLogPanel;
    /// The result card (SecondCardPanel).
    platform::Node* const& SecondCard = screens.SecondCardPanel;
    /// The rows' grid; DataCenter::tf names the same node.
    platform::GridNode* battleLogGrid = nullptr;
    /// The line beside the export button that says what the last export did; emptied with the log.
    platform::TextNode* exportStatus = nullptr;
    /// The export button's caption.
    platform::TextNode* exportCaption = nullptr;
    /// The name the monster's rows are labelled with; the battle card's title.
    platform::TextNode* monsterTitle = nullptr;

private:
    const platform::Services& services_;
};

}  // namespace deepdeck
