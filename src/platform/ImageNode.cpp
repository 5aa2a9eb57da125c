/*
 * Copies an image node and dumps its sprite path and tint.
 */
#include "platform/ImageNode.h"

#include <nlohmann/json.hpp>

namespace deepdeck::platform {

std::unique_ptr<Node> ImageNode::cloneSelf() const {
    return std::unique_ptr<Node>(new ImageNode(*this));
}

void ImageNode::writeJson(nlohmann::json& out) const {
    // An image without a sprite dumps null, not a path.
    out["sprite"] = sprite_.empty() ? nlohmann::json(nullptr) : nlohmann::json(sprite_.path());
    out["color"] = {color_.r, color_.g, color_.b, color_.a};
}

}  // namespace deepdeck::platform
