#pragma once

#include <string>

#include "platform/ButtonNode.h"
#include "platform/SceneBinder.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// One row of the records box: a run's kill count and the date of its defeat.
struct RecordSlot {
    platform::TextNode* KillCount = nullptr;
    platform::TextNode* RecordDate = nullptr;
    /// Plays the run's replay; shown only for a record that has one.
    platform::ButtonNode* WatchBtn = nullptr;
    /// Shown instead of Watch when the record's replay does not play on this version of the game.
    platform::TextNode* ReplayNote = nullptr;

    /// Binds the fields at prefix + "/" + field name (the field name alone for an empty prefix);
    /// each failure is recorded in the binder and leaves its field null.
    static RecordSlot bind(platform::SceneBinder& binder, const std::string& prefix = {});
};

}  // namespace deepdeck
