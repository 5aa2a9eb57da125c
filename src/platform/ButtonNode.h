#pragma once

#include <functional>
#include <string>

#include "platform/Node.h"

namespace deepdeck::platform {

class TextNode;

/// A button. Its caption, when it has one, is a text child (label()).
class ButtonNode : public Node {
public:
    /// The kind typed lookups want.
    static constexpr NodeKind kKind = NodeKind::button;

    /// An interactable button with no listeners.
    explicit ButtonNode(std::string name) : Node(std::move(name), kKind) {}

    /// Adds a press listener; listeners run in the order they were added.
    void onPress(std::function<void()> listener) { pressed_.add(std::move(listener)); }
    /// What a click does: calls the press listeners and returns true, but only while the button is
    /// interactable and visible; otherwise it does nothing and returns false, as a click on a greyed
    /// out or hidden button would.
    bool press() const;
    /// How many press listeners are wired.
    std::size_t pressListenerCount() const { return pressed_.size(); }

    /// False while the button is greyed out.
    bool interactable() const { return interactable_; }
    /// Greys the button out (false) or enables it.
    void setInteractable(bool interactable) {
        if (interactable != interactable_) {
            interactable_ = interactable;
            markChanged();
        }
    }

    /// A greyed-out button is drawn at 45 % of its alpha, caption and all.
    float drawnAlpha() const override { return interactable_ ? alpha() : alpha() * 0.45f; }

    /// The first text child, or null.
    TextNode* label() const;

protected:
    ButtonNode(const ButtonNode& other) : Node(other), interactable_(other.interactable_) {}
    std::unique_ptr<Node> cloneSelf() const override;
    void writeJson(nlohmann::json& out) const override;

private:
    Event<> pressed_;
    bool interactable_ = true;
};

}  // namespace deepdeck::platform
