#include "ui/hud/SetBtn.h"

#include "audio/AudioController.h"
#include "audio/SoundSetDisplay.h"
#include "ui/hud/MenuFrame.h"

namespace deepdeck {

void SetBtn::SetBoxToggle() {
    if (!MenuFrame::toggle(SetBox, SettingBtn, {ItemBox, SkillBox, RecordGridBox},
                           {ItemBtn, SkillBtn, RecordBtn}, AudioController::instance->inventory2)) {
        return;
    }
    SoundSetDisplay::instance->SetSlider();
    SetBox->setShown(true);
}

}  // namespace deepdeck
