/*
 * Turns a tap on the face-down card into a draw followed by the opening flip.
 */
#include "game/flow/MainCardBack.h"

#include "game/flow/MainCard.h"
#include "game/flow/PanelController.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

void MainCardBack::OnClick() {
    instanceOf<PanelController>().mainEvent();
    instanceOf<MainCard>().MainCardFlip();
}

}  // namespace deepdeck
