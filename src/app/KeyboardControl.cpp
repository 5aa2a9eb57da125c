#include "app/KeyboardControl.h"

#include <algorithm>
#include <array>

#include "app/GameScene.h"
#include "platform/ButtonNode.h"
#include "platform/GridNode.h"
#include "platform/PointerRouter.h"
#include "platform/SliderNode.h"

namespace deepdeck {

using platform::Node;
using platform::Vec2;

namespace {

// The button Escape presses: it opens and closes the settings box.
constexpr std::string_view kSettingsButton = "MenuBar/SettingBtn";

// Escape closes the panels that open over a page where there is no settings box to toggle: each
// with the button that closes it, pressed as a finger would.
struct Closing {
    std::string_view panel;
    std::string_view button;
};
constexpr std::array<Closing, 2> kClosings{{
    {"IntroPagePanel/SoundPanel", "IntroPagePanel/SoundBtn"},
    {"LegendBox", "LegendBox/LegendCloseBtn"},
}};

// What Close (the page's Back) closes, top-most first: the surfaces drawn over the others come
// before them (the exit question over the settings box, a box over the battle log), each with the
// button that closes it.
constexpr std::array<Closing, 9> kBackClosings{{
    {"ExitConfirm", "ExitConfirm/ExitStayBtn"},
    {"LegendBox", "LegendBox/LegendCloseBtn"},
    {"HeroBox", "MenuBar/HeroBtn"},
    {"SetBox", "MenuBar/SettingBtn"},
    {"RecordGridBox", "MenuBar/RecordBtn"},
    {"ItemBox", "MenuBar/ItemBtn"},
    {"SkillBox", "MenuBar/SkillBtn"},
    {"IntroPagePanel/SoundPanel", "IntroPagePanel/SoundBtn"},
    {"SecondPagePanel/BattleLogPanel", "BattleLogBtn/LogButton"},
}};

// A list the scroll keys move (its drags scroll it; it is no card to swipe), or null.
platform::GridNode* scrollGrid(Node* node) {
    auto* grid = dynamic_cast<platform::GridNode*>(node);
    return grid && grid->scrollable() ? grid : nullptr;
}

// The reachable controls under node, in drawing order; a list that scrolls goes to lists instead
// (the scroll keys move it; Tab has nothing to do on it).
void collectReachable(Node& node, Node& root, std::vector<Node*>& out, std::vector<Node*>* lists = nullptr) {
    if (!node.visible()) {
        return;
    }
    if (platform::PointerRouter::isControl(node) && platform::PointerRouter::reaches(root, node)) {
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

KeyboardControl::KeyboardControl(GameScene& scene) : scene_(scene), routines_(scene.services().routines) {}

KeyboardControl::~KeyboardControl() { routines_.stopAll(this); }

bool KeyboardControl::swiping() const { return routines_.countFor(this) > 0; }

std::vector<Node*> KeyboardControl::ring() const { return layer(nullptr); }

std::vector<Node*> KeyboardControl::layer(std::vector<Node*>* lists) const {
    Node& root = scene_.scene().root();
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

Node* KeyboardControl::focus() {
    if (focusPath_.empty()) {
        return nullptr;
    }
    Node* node = scene_.scene().find(focusPath_);
    const std::vector<Node*> controls = ring();
    if (node && std::find(controls.begin(), controls.end(), node) != controls.end()) {
        return node;
    }
    // Out of reach now: were it kept, it would come back to life and take the keys again later.
    focusPath_.clear();
    return nullptr;
}

void KeyboardControl::press(Key key) {
    switch (key) {
        case Key::next:
            moveFocus(1);
            return;
        case Key::previous:
            moveFocus(-1);
            return;
        case Key::back:
            back();
            return;
        case Key::close:
            close();
            return;
        case Key::confirm:
            confirm();
            return;
        case Key::left:
            sideways(-1);
            return;
        case Key::right:
            sideways(1);
            return;
        case Key::up:
        case Key::down:
        case Key::pageUp:
        case Key::pageDown:
        case Key::home:
        case Key::end:
            scroll(key);
            return;
        case Key::none:
            return;
    }
}

void KeyboardControl::moveFocus(int step) {
    const std::vector<Node*> controls = ring();
    if (controls.empty()) {
        focusPath_.clear();
        return;
    }
    const std::size_t n = controls.size();
    // With no focus, Tab starts at the first control and Shift+Tab at the last.
    std::size_t next = step > 0 ? 0 : n - 1;
    if (Node* current = focus()) {
        const auto at = static_cast<std::size_t>(std::find(controls.begin(), controls.end(), current) - controls.begin());
        next = step > 0 ? (at + 1) % n : (at + n - 1) % n;
    }
    focusPath_ = controls[next]->path();
}

void KeyboardControl::confirm() {
    Node* focused = focus();
    if (auto* button = dynamic_cast<platform::ButtonNode*>(focused)) {
        button->press();
        return;
    }
    if (focused && focused->tappable()) {
        focused->tap(focused->screenPosition());
        return;
    }
    // No focused control takes the press: the face-down card, if a finger could tap it now.
    const std::vector<Node*> controls = ring();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        if ((*it)->tappable()) {
            (*it)->tap((*it)->screenPosition());
            return;
        }
    }
}

void KeyboardControl::back() {
    clearFocus();
    const std::vector<Node*> controls = ring();
    const auto reachable = [&controls](Node* n) {
        return n && std::find(controls.begin(), controls.end(), n) != controls.end();
    };
    for (const Closing& c : kClosings) {
        Node* panel = scene_.scene().find(c.panel);
        Node* button = scene_.scene().find(c.button);
        if (panel && panel->visible() && reachable(button)) {
            if (auto* b = dynamic_cast<platform::ButtonNode*>(button)) {
                b->press();
                return;
            }
        }
    }
    Node* settings = scene_.scene().find(kSettingsButton);
    if (settings && std::find(controls.begin(), controls.end(), settings) != controls.end()) {
        static_cast<platform::ButtonNode*>(settings)->press();
    }
}

std::string_view KeyboardControl::closable() const {
    for (const Closing& c : kBackClosings) {
        if (const Node* panel = scene_.scene().find(c.panel); panel && panel->visible()) {
            return c.panel;
        }
    }
    return {};
}

void KeyboardControl::close() {
    clearFocus();
    const std::string_view panel = closable();
    for (const Closing& c : kBackClosings) {
        if (c.panel == panel && !panel.empty()) {
            if (auto* button = scene_.scene().findAs<platform::ButtonNode>(c.button)) {
                button->press();  // a greyed-out or hidden one does nothing, as under a finger
            }
            return;
        }
    }
}

void KeyboardControl::sideways(int direction) {
    if (auto* slider = dynamic_cast<platform::SliderNode*>(focus())) {
        slider->step(direction);
        return;
    }
    // A second swipe now would grab the card that is already flying out, and its dispatch would
    // take away the next card before the player sees it.
    if (swiping() || scene_.swipeInFlight()) {
        return;
    }
    Node* card = nullptr;
    for (Node* node : ring()) {
        if (node->draggable()) {
            card = node;  // the last one is drawn on top
        }
    }
    if (!card) {
        return;
    }
    const Vec2 from = card->screenPosition();
    const float width = scene_.scene().layoutSize().x;
    const Vec2 to{(direction < 0 ? 0.05f : 0.95f) * width, from.y};
    card->beginDrag(from);
    routines_.start(this, Swipe(card->path(), from, to));
}

void KeyboardControl::scroll(Key key) {
    std::vector<Node*> lists;
    layer(&lists);
    if (lists.empty()) {
        return;
    }
    platform::GridNode* grid = scrollGrid(lists.back());  // the last one is drawn on top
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

platform::Routine KeyboardControl::Swipe(std::string path, Vec2 from, Vec2 to) {
    for (int step = 1; step <= kSwipeSteps; ++step) {
        co_await platform::NextFrame();
        Node* card = scene_.scene().find(path);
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

}  // namespace deepdeck
