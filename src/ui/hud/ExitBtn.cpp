/*
 * Abandons the run through the intro page, then changes the music.
 */
#include "ui/hud/ExitBtn.h"

#include "audio/BgAudioController.h"
#include "game/flow/IntroPage.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

void ExitBtn::Exit() {
    instanceOf<IntroPage>().SetNewGame();
    instanceOf<IntroPage>().ResetPanel();
    // Has to follow ResetPanel, which hides the screens.
    MainPagePanel->setShown(true);
    instanceOf<BgAudioController>().RandomBgm();
}

}  // namespace deepdeck
