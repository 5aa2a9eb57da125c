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
    changed_.raise(value_);
}

void SliderNode::setValueWithoutNotify(float value) {
    value_ = clamped(value);
}

void SliderNode::setRange(float min, float max) {
    if (min > max) {
        std::swap(min, max);
    }
    min_ = min;
    max_ = max;
    setValue(value_);
}

std::unique_ptr<Node> SliderNode::cloneSelf() const {
    return std::unique_ptr<Node>(new SliderNode(*this));
}

void SliderNode::writeJson(nlohmann::json& out) const {
    out["value"] = value_;
}

}  // namespace deepdeck::platform
