#include "game/flow/MainCardBack.h"

#include "game/flow/MainCard.h"
#include "game/flow/PanelController.h"

namespace deepdeck {

void MainCardBack::OnClick() {
    if (PanelController::instance != nullptr) {
        PanelController::instance->mainEvent();
    }
    if (MainCard::instance != nullptr) {
        MainCard::instance->MainCardFlip();
    }
}

}  // namespace deepdeck
