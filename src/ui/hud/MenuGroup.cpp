#include "ui/hud/MenuGroup.h"

#include "audio/AudioController.h"
#include "game/flow/IntroPage.h"
#include "platform/Instance.h"
#include "ui/hud/MenuFrame.h"

namespace deepdeck {

MenuGroup::MenuGroup(IntroPage& intro) : intro_(intro) {
    subscription_ = intro_.runShown.add([this] { platform::setShown(MenuBar, true); });
}

MenuGroup::~MenuGroup() { intro_.runShown.remove(subscription_); }

void MenuGroup::addBox(platform::Node* box, platform::ButtonNode* button) {
    if (box && button) {
        boxes_.push_back({box, button});
    }
}

void MenuGroup::addPanel(platform::Node* panel) {
    if (panel) {
        panels_.push_back(panel);
    }
}

bool MenuGroup::toggle(platform::Node* box, const std::string& clip) {
    if (!box) {
        return false;
    }
    platform::ButtonNode* button = nullptr;
    for (const Box& member : boxes_) {
        if (member.box == box) {
            button = member.button;
        } else {
            member.box->setShown(false);
        }
    }
    for (const Box& member : boxes_) {
        if (member.box != box) {
            MenuFrame::tint(member.button, MenuFrame::kNotSelected);
        }
    }
    for (platform::Node* panel : panels_) {
        panel->setShown(false);
    }
    platform::instanceOf<AudioController>().play(clip);
    if (box->shown()) {
        box->setShown(false);
        MenuFrame::tint(button, MenuFrame::kNotSelected);
        return false;
    }
    MenuFrame::tint(button, MenuFrame::kSelected);
    return true;
}

}  // namespace deepdeck
