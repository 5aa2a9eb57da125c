/*
 * Opens or closes the settings box through MenuFrame::toggle, bringing the sliders up to date on
 * the way to opening.
 */
#include "ui/hud/SetBtn.h"

#include "audio/AudioController.h"
#include "audio/SoundSetDisplay.h"
#include "platform/Instance.h"
#include "ui/hud/MenuFrame.h"

namespace deepdeck {

using platform::instanceOf;

void SetBtn::SetBoxToggle() {
    if (!MenuFrame::toggle(SetBox, SettingBtn, {ItemBox, SkillBox, RecordGridBox},
                           {ItemBtn, SkillBtn, RecordBtn}, instanceOf<AudioController>().inventory2)) {
        return;
    }
    // Done before the box shows, so it does not appear with old slider positions.
    instanceOf<SoundSetDisplay>().SetSlider();
    SetBox->setShown(true);
}

}  // namespace deepdeck
