#include "app/KeyboardControl.h"

#include <vector>

#include "platform/ButtonNode.h"

namespace deepdeck {

namespace {

constexpr int kSwipeSteps = 12;  // frames a keyboard swipe takes, about 0.2 s

void collect(platform::Node& node, std::vector<platform::Node*>& buttons, std::vector<platform::Node*>& cards) {
    if (!node.visible()) {
        return;
    }
    if (auto* b = dynamic_cast<platform::ButtonNode*>(&node); b && b->interactable()) {
        buttons.push_back(&node);
    }
    if (node.draggable()) {
        cards.push_back(&node);
    }
    for (platform::Node* child : node.children()) {
        collect(*child, buttons, cards);
    }
}

}  // namespace

platform::Node* KeyboardControl::focus() const {
    if (focusPath_.empty()) {
        return nullptr;
    }
    platform::Node* n = scene_.find(focusPath_);
    return n && n->visible() ? n : nullptr;
}

platform::Node* KeyboardControl::showingCard() const {
    std::vector<platform::Node*> buttons;
    std::vector<platform::Node*> cards;
    collect(scene_.root(), buttons, cards);
    return cards.empty() ? nullptr : cards.back();  // the one drawn on top
}

void KeyboardControl::moveFocus() {
    std::vector<platform::Node*> buttons;
    std::vector<platform::Node*> cards;
    collect(scene_.root(), buttons, cards);
    if (buttons.empty()) {
        focusPath_.clear();
        return;
    }
    std::size_t next = 0;
    if (platform::Node* current = focus()) {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i] == current) {
                next = (i + 1) % buttons.size();
            }
        }
    }
    focusPath_ = buttons[next]->path();
}

void KeyboardControl::press(Key key) {
    switch (key) {
        case Key::next:
            moveFocus();
            return;
        case Key::back:
            if (auto* settings = scene_.findAs<platform::ButtonNode>("SettingBtn")) {
                settings->press();
            }
            return;
        case Key::confirm: {
            if (auto* focused = dynamic_cast<platform::ButtonNode*>(focus())) {
                focused->press();
                return;
            }
            platform::Node* back = scene_.find("BackCard");
            if (back && back->visible()) {
                back->tap(back->screenPosition());
            }
            return;
        }
        case Key::left:
        case Key::right: {
            if (swiping()) {
                return;
            }
            platform::Node* card = showingCard();
            if (!card) {
                return;
            }
            from_ = card->screenPosition();
            const float width = scene_.layoutSize().x;
            to_ = {(key == Key::left ? 0.05f : 0.95f) * width, from_.y};
            swipePath_ = card->path();
            step_ = 0;
            card->beginDrag(from_);
            return;
        }
    }
}

void KeyboardControl::frame() {
    if (!swiping()) {
        return;
    }
    platform::Node* card = scene_.find(swipePath_);
    if (!card || !card->visible()) {
        swipePath_.clear();
        return;
    }
    ++step_;
    const float f = static_cast<float>(step_) / kSwipeSteps;
    const platform::Vec2 at{from_.x + (to_.x - from_.x) * f, from_.y + (to_.y - from_.y) * f};
    card->dragTo(at);
    if (step_ >= kSwipeSteps) {
        swipePath_.clear();
        card->endDrag(at);
    }
}

}  // namespace deepdeck
