#include "ui/hud/ExitBtn.h"

#include "audio/BgAudioController.h"
#include "game/flow/IntroPage.h"

namespace deepdeck {

void ExitBtn::Exit() {
    IntroPage::instance->SetNewGame();
    IntroPage::instance->ResetPanel();
    MainPagePanel->setShown(true);
    BgAudioController::instance->RandomBgm();
}

}  // namespace deepdeck
