#include "game/records/RecordCon.h"

#include <algorithm>

#include "game/records/DbController.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

RecordCon* RecordCon::instance = nullptr;

RecordCon::RecordCon(const platform::Services& services) : services_(services) {}

void RecordCon::InsertRecord() {
    Record record{instanceOf<Player>().killCount(), services_.dateTime.format("yyyy/MM/dd HH:mm:ss")};
    std::vector<Record>& list = instanceOf<Player>().recordList;
    if (list.size() > 9) {
        listValueCheck(0, record);
    } else {
        appendRecord(record);
    }
    if (insertRecordCheck) {
        std::stable_sort(list.begin(), list.end(),
                         [](const Record& x, const Record& y) { return y.killCount < x.killCount; });
        instanceOf<DbController>().SaveRecord();
        insertRecordCheck = false;
    }
    recordFiled.raise(record);
}

void RecordCon::appendRecord(Record record) {
    std::vector<Record>& list = instanceOf<Player>().recordList;
    for (const Record& stored : list) {
        if (stored.killCount >= record.killCount) {
            lowerScore = true;
            break;
        }
    }
    if (!lowerScore) {
        highestScore = true;
    }
    lowerScore = false;
    insertRecordCheck = true;
    list.push_back(std::move(record));
}

void RecordCon::listValueCheck(int _id, Record _record) {
    std::vector<Record>& list = instanceOf<Player>().recordList;
    std::size_t i = _id < 0 ? 0 : static_cast<std::size_t>(_id);
    while (i < list.size()) {
        if (list[i].killCount >= _record.killCount) {
            ++i;
            continue;
        }
        if (i == 0) {
            highestScore = true;
        }
        insertRecordCheck = true;
        std::swap(list[i], _record);  // the displaced record moves on down the list
    }
}

}  // namespace deepdeck
