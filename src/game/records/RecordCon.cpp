/*
 * Turns a defeat into a dated kill record, files it through the rules and saves the list if it
 * changed. Placements made directly by listValueCheck() are not saved at once: they set a flag
 * that makes the next InsertRecord() sort and save them too.
 */
#include "game/records/RecordCon.h"

#include <algorithm>

#include "game/records/DbController.h"
#include "game/rules/Records.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

RecordCon* RecordCon::instance = nullptr;

RecordCon::RecordCon(const platform::Services& services) : services_(services) {}

void RecordCon::InsertRecord() {
    Record record{instanceOf<Player>().killCount(), services_.dateTime.format("yyyy/MM/dd HH:mm:ss")};
    // A copy is filed: the listeners hear of the record itself.
    const rules::Filing filed = rules::fileRecord(instanceOf<Player>().recordList, record);
    // Only ever raised here, so a later filing that is no best can't erase one not yet announced.
    highestScore = highestScore || filed.highest;
    if (filed.changed || insertRecordCheck) {
        if (!filed.changed) {
            // A placement made by listValueCheck alone is sorted and saved with this filing.
            std::vector<Record>& list = instanceOf<Player>().recordList;
            // fileRecord() sorts only a list it changed itself, so the sort is repeated here.
            std::stable_sort(list.begin(), list.end(),
                             [](const Record& x, const Record& y) { return y.killCount < x.killCount; });
        }
        instanceOf<DbController>().SaveRecord();
        insertRecordCheck = false;
    }
    // Raised after any save, so listeners run once the stored list is up to date.
    recordFiled.raise(record);
}

void RecordCon::listValueCheck(int _id, Record _record) {
    // A negative start counts as 0; one past the end changes nothing.
    const rules::Filing filed = rules::insertIntoFull(instanceOf<Player>().recordList,
                                                      _id < 0 ? 0 : static_cast<std::size_t>(_id), std::move(_record));
    highestScore = highestScore || filed.highest;
    insertRecordCheck = insertRecordCheck || filed.changed;
}

}  // namespace deepdeck
