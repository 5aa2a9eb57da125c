#pragma once

#include "game/state/Record.h"
#include "platform/Event.h"
#include "platform/Services.h"

namespace deepdeck {

/// Files a kill record on each defeat and keeps the ten best, highest kill count first, in
/// `Player::recordList`; saves the list whenever an insertion changed it.
class RecordCon {
public:
    static RecordCon* instance;

    explicit RecordCon(const platform::Services& services);
    RecordCon(const RecordCon&) = delete;
    RecordCon& operator=(const RecordCon&) = delete;

    /// Files the present kill count with the present local time.
    void InsertRecord();
    /// Places a record in a full list: it enters before the first record with a strictly lower kill
    /// count, the records below move down one and the last drops out.
    void listValueCheck(int _id, Record _record);

    /// Set when an inserted record beats every earlier one; the defeat message reads and clears it.
    bool highestScore = false;
    /// Raised after each filing with the record filed, whether the list kept it or not (the replay
    /// of the run is kept with its record).
    platform::Event<const Record&> recordFiled;

private:
    const platform::Services& services_;
    /// Set by a placement of listValueCheck, which the next filing saves.
    bool insertRecordCheck = false;
};

}  // namespace deepdeck
