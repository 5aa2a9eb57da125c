#include "game/flow/PanelController.h"

namespace deepdeck {

PanelController* PanelController::instance = nullptr;

PanelController::PanelController(const platform::Services& services) : services_(services) { instance = this; }

PanelController::~PanelController() {
    if (instance == this) {
        instance = nullptr;
    }
}

}  // namespace deepdeck
