#pragma once

#include <functional>
#include <string>

#include "platform/Node.h"

namespace deepdeck::platform {

/// A horizontal slider over [min, max]; the value always lies in that range.
class SliderNode : public Node {
public:
    /// The kind typed lookups want.
    static constexpr NodeKind kKind = NodeKind::slider;

    /// A slider over [0, 1] at 0.
    explicit SliderNode(std::string name) : Node(std::move(name), kKind) {}

    /// The current value, within [min(), max()].
    float value() const { return value_; }
    /// The lower end of the range.
    float min() const { return min_; }
    /// The upper end of the range.
    float max() const { return max_; }

    /// Clamps the value into the range and, only when that changes the value, calls the change
    /// listeners with the new value. Setting the value it already has raises nothing, so a listener
    /// that stores the value cannot loop.
    void setValue(float value);
    /// Sets the value (clamped) without calling the listeners: for showing a stored setting.
    void setValueWithoutNotify(float value);
    /// Sets the range (swapped if given backwards) and clamps the value into it, raising the change
    /// event if the clamp moved it.
    void setRange(float min, float max);

    /// Adds a change listener, given the new value.
    void onValueChanged(std::function<void(float)> listener) { changed_.add(std::move(listener)); }
    /// Whether anyone listens for changes: only then does the input layer let the player move it (a
    /// slider that merely shows a quantity, like a health bar, is not a control).
    bool adjustable() const { return !changed_.empty(); }

    /// The value under a screen x on the track, clamped into the range. The track spans the node's
    /// width, min at its left edge, as the renderer draws it.
    float valueAtScreenX(float x) const;
    /// Moves to the next tenth of the range in the direction's sign (a keyboard step), so repeated
    /// steps land on round values; raises the change event as setValue() does.
    void step(int direction);

protected:
    SliderNode(const SliderNode& other)
        : Node(other), value_(other.value_), min_(other.min_), max_(other.max_) {}
    std::unique_ptr<Node> cloneSelf() const override;
    void writeJson(nlohmann::json& out) const override;

private:
    float clamped(float value) const;

    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
    Event<float> changed_;
};

}  // namespace deepdeck::platform
