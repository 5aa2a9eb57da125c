#pragma once

#include "game/flow/Screens.h"
#include "platform/GridNode.h"
#include "platform/Node.h"
#include "platform/Services.h"

namespace deepdeck {

/// The battle-log panel: empties the log before each battle and switches between the result card
/// and the log when the log button is pressed.
class BattleLog {
public:
    static BattleLog* instance;

    /// It needs no service of its own (the log button's sound goes through AudioController); the
    /// services parameter keeps the controllers' one way of being built.
    BattleLog(const platform::Services& services, const Screens& shared);
    BattleLog(const BattleLog&) = delete;
    BattleLog& operator=(const BattleLog&) = delete;

    /// Removes every row of the log.
    void BattleLogDestory();
    /// The log button: plays `menuSelect` and shows the log in place of the result card, or the
    /// result card in place of the log.
    void OnClick();

    /// The scene's screens: the log panel and the result card it takes turns with.
    const Screens& screens;
    platform::Node* const& BattleLogPanel = screens.BattleLogPanel;
    /// The result card (SecondCardPanel).
    platform::Node* const& SecondCard = screens.SecondCardPanel;
    /// The rows' grid; DataCenter::tf names the same node.
    platform::GridNode* battleLogGrid = nullptr;
};

}  // namespace deepdeck
