#include "platform/FocusRing.h"

#include <algorithm>

#include "platform/ButtonNode.h"
#include "platform/GridNode.h"
#include "platform/PointerRouter.h"
#include "platform/SliderNode.h"

namespace deepdeck::platform {

namespace {

// A list the scroll keys move (its drags scroll it; it is no card to swipe), or null.
GridNode* scrollGrid(Node* node) {
    auto* grid = dynamic_cast<GridNode*>(node);
    return grid && grid->scrollable() ? grid : nullptr;
}

// The reachable controls under node, in drawing order; a list that scrolls goes to lists instead
// (the scroll keys move it; Tab has nothing to do on it).
void collectReachable(Node& node, Node& root, std::vector<Node*>& out, std::vector<Node*>* lists) {
    if (!node.visible()) {
        return;
    }
    if (PointerRouter::isControl(node) && PointerRouter::reaches(root, node)) {
        if (!scrollGrid(&node)) {
            out.push_back(&node);
        } else if (lists) {
            lists->push_back(&node);
        }
    }
    for (Node* child : node.children()) {
        collectReachable(*child, root, out, lists);
    }
}

// Puts the controls of one parent in reading order: rows from the top, each row left to right. A
// control whose centre lies within the height of a row's first control belongs to that row (a button
// beside a card is in the card's row). The scene's order of its children is the drawing order, which
// a later addition to a row need not follow.
void readingOrder(std::vector<Node*>::iterator first, std::vector<Node*>::iterator last) {
    const auto top = [](const Node* n) { return n->screenPosition().y + n->size().y / 2; };
    std::stable_sort(first, last, [&](const Node* a, const Node* b) { return top(a) > top(b); });
    while (first != last) {
        const float rowTop = top(*first);
        const float rowBottom = rowTop - (*first)->size().y;
        const auto rowEnd = std::find_if(first, last, [&](const Node* n) {
            const float y = n->screenPosition().y;
            return y > rowTop || y < rowBottom;
        });
        std::stable_sort(first, rowEnd,
                         [](const Node* a, const Node* b) { return a->screenPosition().x < b->screenPosition().x; });
        first = rowEnd;
    }
}

}  // namespace

FocusRing::~FocusRing() { routines_.stopAll(this); }

bool FocusRing::swiping() const { return routines_.countFor(this) > 0; }

std::vector<Node*> FocusRing::ring() const { return layer(nullptr); }

std::vector<Node*> FocusRing::layer(std::vector<Node*>* lists) const {
    Node& root = scene_.root();
    const std::vector<Node*> top = root.children();
    std::size_t first = 0;
    for (std::size_t i = top.size(); i-- > 0;) {
        if (top[i]->visible() && top[i]->style().fill) {
            first = i;
            break;
        }
    }
    std::vector<Node*> out;
    for (std::size_t i = first; i < top.size(); ++i) {
        collectReachable(*top[i], root, out, lists);
    }
    // Tab follows the screen among siblings; the tree decides between groups (a box's controls
    // before the menu bar's).
    for (auto run = out.begin(); run != out.end();) {
        const Node* parent = (*run)->parent();
        const auto end = std::find_if(run, out.end(), [parent](const Node* n) { return n->parent() != parent; });
        readingOrder(run, end);
        run = end;
    }
    return out;
}

bool FocusRing::reachable(const Node* node) const {
    const std::vector<Node*> controls = ring();
    return node && std::find(controls.begin(), controls.end(), node) != controls.end();
}

Node* FocusRing::focus() {
    if (focusPath_.empty()) {
        return nullptr;
    }
    Node* node = scene_.find(focusPath_);
    if (reachable(node)) {
        return node;
    }
    // Out of reach now: were it kept, it would come back to life and take the keys again later.
    focusPath_.clear();
    return nullptr;
}

void FocusRing::moveFocus(int step) {
    const std::vector<Node*> controls = ring();
    if (controls.empty()) {
        focusPath_.clear();
        return;
    }
    const std::size_t n = controls.size();
    std::size_t next = step > 0 ? 0 : n - 1;
    if (Node* current = focus()) {
        const auto at = static_cast<std::size_t>(std::find(controls.begin(), controls.end(), current) - controls.begin());
        next = step > 0 ? (at + 1) % n : (at + n - 1) % n;
    }
    focusPath_ = controls[next]->path();
}

void FocusRing::confirm() {
    Node* focused = focus();
    if (auto* button = dynamic_cast<ButtonNode*>(focused)) {
        button->press();
        return;
    }
    if (focused && focused->tappable()) {
        focused->tap(focused->screenPosition());
        return;
    }
    // No focused control takes the press: the top-most node a finger could tap now (in the game,
    // the face-down card).
    const std::vector<Node*> controls = ring();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        if ((*it)->tappable()) {
            (*it)->tap((*it)->screenPosition());
            return;
        }
    }
}

bool FocusRing::slide(int direction) {
    auto* slider = dynamic_cast<SliderNode*>(focus());
    if (!slider) {
        return false;
    }
    slider->step(direction);
    return true;
}

bool FocusRing::swipe(int direction) {
    if (swiping()) {
        return false;
    }
    Node* card = nullptr;
    for (Node* node : ring()) {
        if (node->draggable()) {
            card = node;  // the last one is drawn on top
        }
    }
    if (!card) {
        return false;
    }
    const Vec2 from = card->screenPosition();
    const float width = scene_.layoutSize().x;
    const Vec2 to{(direction < 0 ? 0.05f : 0.95f) * width, from.y};
    card->beginDrag(from);
    routines_.start(this, Swipe(card->path(), from, to));
    return true;
}

void FocusRing::scroll(WindowEvent::Key key) {
    using Key = WindowEvent::Key;
    std::vector<Node*> lists;
    layer(&lists);
    if (lists.empty()) {
        return;
    }
    GridNode* grid = scrollGrid(lists.back());  // the last one is drawn on top
    // A page keeps one row of the last page in view, so the reader does not lose the thread.
    const float page = std::max(grid->rowStep(), grid->size().y - grid->rowStep());
    switch (key) {
        case Key::up:
            grid->scrollBy(-grid->rowStep());
            break;
        case Key::down:
            grid->scrollBy(grid->rowStep());
            break;
        case Key::pageUp:
            grid->scrollBy(-page);
            break;
        case Key::pageDown:
            grid->scrollBy(page);
            break;
        case Key::home:
            grid->scrollToStart();
            break;
        case Key::end:
            grid->scrollToEnd();
            break;
        default:
            break;
    }
}

Routine FocusRing::Swipe(std::string path, Vec2 from, Vec2 to) {
    for (int step = 1; step <= kSwipeSteps; ++step) {
        co_await NextFrame();
        Node* card = scene_.find(path);
        if (!card || !card->visible()) {
            co_return;  // gone from play mid-swipe, as under a finger
        }
        const float f = static_cast<float>(step) / kSwipeSteps;
        const Vec2 at{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
        card->dragTo(at);
        if (step == kSwipeSteps) {
            card->endDrag(at);
        }
    }
}

}  // namespace deepdeck::platform
