#include "platform/PointerRouter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ButtonNode.h"
#include "platform/GridNode.h"
#include "platform/SliderNode.h"

namespace deepdeck::platform {

namespace {

// What one walk found: the topmost node whose own rectangle holds the point, and the control
// nearest the point among those drawn after it whose finger-sized area holds it.
struct Hits {
    Node* exact = nullptr;
    Node* near = nullptr;  // drawn after the exact one, or none
    float nearDistance = 0;
};

// Whether the point lies within the control's finger-sized area: its rectangle grown, about its
// centre, to at least PointerRouter::kFingerSize each way.
bool withinReach(const Node& node, Vec2 at, float& distance) {
    const Vec2 c = node.screenPosition();
    const float w = std::max(node.size().x, PointerRouter::kFingerSize) / 2;
    const float h = std::max(node.size().y, PointerRouter::kFingerSize) / 2;
    const float dx = std::abs(at.x - c.x);
    const float dy = std::abs(at.y - c.y);
    // The distance to the control's own rectangle: 0 inside, growing outside.
    const float ox = std::max(0.0f, dx - node.size().x / 2);
    const float oy = std::max(0.0f, dy - node.size().y / 2);
    distance = std::hypot(ox, oy);
    return dx <= w && dy <= h;
}

// Depth first, later children last, so the last match is the one drawn on top. `owner` is the
// nearest control among the ancestors: a surface inside it answers for it.
void hitWalk(Node& node, Vec2 at, Node* owner, Hits& hits) {
    if (!node.visible()) {
        return;
    }
    const bool control = PointerRouter::isControl(node);
    if (control) {
        owner = &node;
    }
    if ((control || node.style().fill) && node.contains(at)) {
        hits.exact = owner ? owner : &node;
        hits.near = nullptr;  // what was drawn before lies under this
    }
    float distance = 0;
    if (control && withinReach(node, at, distance) && (!hits.near || distance <= hits.nearDistance)) {
        hits.near = &node;
        hits.nearDistance = distance;
    }
    for (Node* child : node.children()) {
        hitWalk(*child, at, owner, hits);
    }
}

}  // namespace

bool PointerRouter::isControl(const Node& n) {
    if (n.draggable() || n.tappable()) {
        return true;
    }
    if (const auto* button = dynamic_cast<const ButtonNode*>(&n)) {
        return button->interactable();
    }
    const auto* slider = dynamic_cast<const SliderNode*>(&n);
    return slider && slider->adjustable();
}

Node* PointerRouter::hitAt(Node& root, Vec2 at) {
    Hits hits;
    hitWalk(root, at, nullptr, hits);
    // A control under the finger wins. Failing that, the nearest control whose finger-sized area
    // holds the point, unless a surface drawn over it covers the point.
    if (hits.exact && isControl(*hits.exact)) {
        return hits.exact;
    }
    return hits.near;
}

bool PointerRouter::reaches(Node& root, const Node& control) {
    if (!control.visible() || !isControl(control)) {
        return false;
    }
    // A grid of points over the rectangle, the centre first: a control half covered by a box is
    // still within a finger's reach where it shows.
    constexpr std::array<float, 5> kAt{0.5f, 0.1f, 0.3f, 0.7f, 0.9f};
    const Vec2 centre = control.screenPosition();
    const Vec2 size = control.size();
    for (float fx : kAt) {
        for (float fy : kAt) {
            const Vec2 p{centre.x + (fx - 0.5f) * size.x, centre.y + (fy - 0.5f) * size.y};
            if (root.contains(p) && hitAt(root, p) == &control) {
                return true;
            }
        }
    }
    return false;
}

Node* PointerRouter::resolve(const std::string& path) const {
    if (path.empty()) {
        return nullptr;
    }
    Node* node = root_.find(path);
    return node && node->visible() ? node : nullptr;
}

Node* PointerRouter::pointerDown(Vec2 at) {
    // A press while a drag is held (its release was lost: a finger taken over by the system, a
    // button let go outside the window) ends that drag where it was last, so no card is left
    // tilted mid-swipe. A second finger never gets here: the window follows one finger only.
    if (Node* held = resolve(dragged_)) {
        held->endDrag(lastAt_);
    }
    lastAt_ = at;
    Node* node = hit(at);
    pressed_ = node ? node->path() : std::string();
    dragged_.clear();
    slid_.clear();
    if (!node) {
        return nullptr;
    }
    if (node->draggable()) {
        dragged_ = pressed_;
        node->beginDrag(at);
    } else if (auto* slider = dynamic_cast<SliderNode*>(node)) {
        // A press anywhere on the track puts the knob under the pointer at once, as a click there should.
        slid_ = pressed_;
        slider->setValue(slider->valueAtScreenX(at.x));
    }
    return node;
}

void PointerRouter::pointerMove(Vec2 at) {
    lastAt_ = at;
    // A card hidden or destroyed mid-drag stops receiving the drag: it is gone from play. The same
    // holds for a slider whose box closed under the finger.
    if (Node* node = resolve(dragged_)) {
        node->dragTo(at);
    } else if (auto* slider = dynamic_cast<SliderNode*>(resolve(slid_))) {
        slider->setValue(slider->valueAtScreenX(at.x));
    }
}

Node* PointerRouter::wheel(Vec2 at, float notches) {
    auto* grid = dynamic_cast<GridNode*>(hit(at));
    if (!grid || !grid->scrollable()) {
        return nullptr;
    }
    grid->wheel(notches);
    return grid;
}

void PointerRouter::pointerUp(Vec2 at) {
    Node* pressed = resolve(pressed_);
    const bool wasDrag = !dragged_.empty();
    const bool wasSlide = !slid_.empty();
    pressed_.clear();
    dragged_.clear();
    slid_.clear();
    if (!pressed) {
        return;
    }
    if (wasDrag) {
        pressed->endDrag(at);
        return;
    }
    if (wasSlide) {
        if (auto* slider = dynamic_cast<SliderNode*>(pressed)) {
            slider->setValue(slider->valueAtScreenX(at.x));
        }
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
