#include "ui/hud/RecordListBtn.h"

#include <string>

#include "audio/AudioController.h"
#include "game/records/DbController.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "ui/hud/MenuFrame.h"
#include "ui/hud/RecordSlot.h"

namespace deepdeck {

using platform::instanceOf;

void RecordListBtn::OnClick() {
    if (!menus_.toggle(RecordGridBox, instanceOf<AudioController>().inventory1)) {
        return;
    }
    RecordGrid->destroyChildren(1);
    // A defeat since the last opening filed its record in the store: read them all again.
    instanceOf<DbController>().LoadRecord();
    RecordGridBox->setShown(true);
    const std::vector<Record>& records = instanceOf<Player>().recordList;
    platform::setShown(NoRecordsText, records.empty());
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto slot = MenuFrame::addRow<RecordSlot>(*RecordSlotTemplate, *RecordGrid, services_.log);
        if (!slot) {
            continue;
        }
        slot->KillCount->setText(std::to_string(records[i].killCount));
        slot->RecordDate->setText(records[i].recordDate);
        const bool kept = replayAvailable && replayAvailable(i);
        const bool outdated = kept && replayOutdated && replayOutdated(i);
        slot->WatchBtn->setShown(kept && !outdated);
        slot->ReplayNote->setShown(outdated);
        slot->WatchBtn->onPress([this, i] { watchRequested.raise(i); });
    }
}

}  // namespace deepdeck
