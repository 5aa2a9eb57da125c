/*
 * Carries out a button's click, finds its caption, and supplies the copy and dump steps particular
 * to buttons.
 */
#include "platform/ButtonNode.h"

#include <nlohmann/json.hpp>

#include "platform/TextNode.h"

namespace deepdeck::platform {

bool ButtonNode::press() const {
    if (!interactable_ || !visible()) {
        return false;
    }
    // Nothing of the button is touched after this, because a listener may destroy it.
    pressed_.raise();
    return true;
}

TextNode* ButtonNode::label() const {
    for (Node* c : children()) {
        if (auto* text = dynamic_cast<TextNode*>(c)) {
            return text;
        }
    }
    return nullptr;
}

std::unique_ptr<Node> ButtonNode::cloneSelf() const {
    // The copy starts with no listeners.
    return std::unique_ptr<Node>(new ButtonNode(*this));
}

void ButtonNode::writeJson(nlohmann::json& out) const {
    out["interactable"] = interactable_;
}

}  // namespace deepdeck::platform
