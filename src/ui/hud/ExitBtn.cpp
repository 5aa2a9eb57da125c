#include "ui/hud/ExitBtn.h"

#include "audio/BgAudioController.h"
#include "game/flow/IntroPage.h"
#include "platform/Instance.h"
#include "ui/hud/MenuFrame.h"

namespace deepdeck {

using platform::instanceOf;

void ExitBtn::Ask() { platform::setShown(ExitConfirm, true); }

void ExitBtn::Stay() { platform::setShown(ExitConfirm, false); }

void ExitBtn::Exit() {
    platform::setShown(ExitConfirm, false);
    if (Button && !Button->interactable()) {
        return;
    }
    instanceOf<IntroPage>().SetNewGame();
    instanceOf<IntroPage>().ResetPanel();
    MainPagePanel->setShown(true);
    // The reset hides the settings box without its button's handler: its tint is put back here.
    MenuFrame::tint(SettingBtn, MenuFrame::kNotSelected);
    instanceOf<BgAudioController>().RandomBgm();
}

}  // namespace deepdeck
