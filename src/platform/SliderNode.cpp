#include "platform/SliderNode.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace deepdeck::platform {

float SliderNode::clamped(float value) const {
    // NaN would slip through std::clamp and stick; a slider cannot show it, so it reads as min.
    return std::isnan(value) ? min_ : std::clamp(value, min_, max_);
}

void SliderNode::setValue(float value) {
    const float next = clamped(value);
    if (next == value_) {
        return;
    }
    value_ = next;
    markChanged();
    changed_.raise(value_);
}

void SliderNode::setValueWithoutNotify(float value) {
    const float next = clamped(value);
    if (next != value_) {
        value_ = next;
        markChanged();
    }
}

void SliderNode::setRange(float min, float max) {
    if (min > max) {
        std::swap(min, max);
    }
    if (min != min_ || max != max_) {
        min_ = min;
        max_ = max;
        markChanged();
    }
    setValue(value_);
}

float SliderNode::valueAtScreenX(float x) const {
    const float width = size().x;
    const float left = screenPosition().x - width / 2;
    const float t = width > 0 ? (x - left) / width : 0;
    return clamped(min_ + t * (max_ - min_));
}

void SliderNode::step(int direction) {
    if (direction == 0) {
        return;
    }
    const float unit = (max_ - min_) / 10;
    if (unit <= 0) {
        return;
    }
    // The tolerance keeps a value that is a tenth up to float noise (0.699999988) on its grid point.
    constexpr float kOnGrid = 1e-3f;
    const float steps = (value_ - min_) / unit;
    const float next = direction > 0 ? std::floor(steps + kOnGrid) + 1 : std::ceil(steps - kOnGrid) - 1;
    setValue(min_ + next * unit);
}

std::unique_ptr<Node> SliderNode::cloneSelf() const {
    return std::unique_ptr<Node>(new SliderNode(*this));
}

void SliderNode::writeJson(nlohmann::json& out) const {
    out["value"] = value_;
}

}  // namespace deepdeck::platform
