#include "ui/hud/MenuFrame.h"

#include "platform/ImageNode.h"

namespace deepdeck {

void MenuFrame::tint(platform::ButtonNode* button, platform::Color color) {
    if (!button) {
        return;
    }
    for (platform::Node* child : button->children()) {
        if (auto* image = dynamic_cast<platform::ImageNode*>(child)) {
            image->setColor(color);
            return;
        }
    }
}

}  // namespace deepdeck
