#include "ui/hud/SetBtn.h"

#include "audio/AudioController.h"
#include "audio/SoundSetDisplay.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

void SetBtn::SetBoxToggle() {
    if (!menus_.toggle(SetBox, instanceOf<AudioController>().inventory2)) {
        return;
    }
    instanceOf<SoundSetDisplay>().SetSlider();
    SetBox->setShown(true);
}

}  // namespace deepdeck
