#include "platform/PointerRouter.h"

#include "platform/ButtonNode.h"

namespace deepdeck::platform {

namespace {

bool interactive(const Node& n) {
    if (n.draggable() || n.tappable()) {
        return true;
    }
    const auto* button = dynamic_cast<const ButtonNode*>(&n);
    return button && button->interactable();
}

// Depth first, later children last, so the last match is the one drawn on top. A node with a
// filled background is a surface: it hides what lies under it from the pointer too, so a press on
// an open box or page never reaches a card or button beneath it. A surface inside a card or button
// (its title band, a badge) is part of it: a press there goes to that card or button. `owner` is
// the nearest interactive ancestor.
void hitWalk(Node& node, Vec2 at, Node* owner, Node*& best) {
    if (!node.visible()) {
        return;
    }
    if (interactive(node)) {
        owner = &node;
    }
    if ((interactive(node) || node.style().fill) && node.contains(at)) {
        best = owner ? owner : &node;
    }
    for (Node* child : node.children()) {
        hitWalk(*child, at, owner, best);
    }
}

}  // namespace

Node* PointerRouter::hit(Vec2 at) const {
    Node* best = nullptr;
    hitWalk(root_, at, nullptr, best);
    return best && interactive(*best) ? best : nullptr;
}

Node* PointerRouter::resolve(const std::string& path) const {
    if (path.empty()) {
        return nullptr;
    }
    Node* node = root_.find(path);
    return node && node->visible() ? node : nullptr;
}

void PointerRouter::pointerDown(Vec2 at) {
    Node* node = hit(at);
    pressed_ = node ? node->path() : std::string();
    dragged_.clear();
    if (node && node->draggable()) {
        dragged_ = pressed_;
        node->beginDrag(at);
    }
}

void PointerRouter::pointerMove(Vec2 at) {
    // A card hidden or destroyed mid-drag stops receiving the drag: it is gone from play.
    if (Node* node = resolve(dragged_)) {
        node->dragTo(at);
    }
}

void PointerRouter::pointerUp(Vec2 at) {
    Node* pressed = resolve(pressed_);
    const bool wasDrag = !dragged_.empty();
    pressed_.clear();
    dragged_.clear();
    if (!pressed) {
        return;
    }
    if (wasDrag) {
        pressed->endDrag(at);
        return;
    }
    if (hit(at) != pressed) {
        return;
    }
    if (auto* button = dynamic_cast<ButtonNode*>(pressed)) {
        button->press();
    } else if (pressed->tappable()) {
        pressed->tap(at);
    }
}

}  // namespace deepdeck::platform
