/*
 * Switches the menu between its boxes: the other boxes are put away first, then the own box's
 * shown flag decides between closing and opening. When toggle returns true the own box is still
 * hidden, so the caller can fill it before or after showing it.
 */
#include "ui/hud/MenuFrame.h"

#include "audio/AudioController.h"
#include "platform/ImageNode.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

bool MenuFrame::toggle(platform::Node* box, platform::ButtonNode* button,
                       std::initializer_list<platform::Node*> otherBoxes,
                       std::initializer_list<platform::ButtonNode*> otherButtons, const std::string& clip) {
    for (platform::Node* other : otherBoxes) {
        other->setShown(false);
    }
    for (platform::ButtonNode* other : otherButtons) {
        tint(other, kNotSelected);
    }
    instanceOf<AudioController>().play(clip);
    if (box->shown()) {
        box->setShown(false);
        tint(button, kNotSelected);
        return false;
    }
    tint(button, kSelected);
    return true;
}

void MenuFrame::tint(platform::ButtonNode* button, platform::Color color) {
    for (platform::Node* child : button->children()) {
        // Only the first image child is coloured; later images keep their colour, and a button
        // without an image is left as it is.
        if (auto* image = dynamic_cast<platform::ImageNode*>(child)) {
            image->setColor(color);
            return;
        }
    }
}

}  // namespace deepdeck
