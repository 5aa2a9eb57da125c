/*
 * Turns a label's alignment into its name and back, and adds the text node's share of cloning and
 * JSON output.
 */
#include "platform/TextNode.h"

#include <nlohmann/json.hpp>

namespace deepdeck::platform {

std::string_view alignName(TextAlign align) {
    switch (align) {
        case TextAlign::left:
            return "left";
        case TextAlign::center:
            return "center";
        case TextAlign::right:
            return "right";
    }
    return "center";
}

std::optional<TextAlign> parseAlign(std::string_view name) {
    // Compares against alignName, so both directions share one spelling; an unknown name gives
    // nullopt.
    for (TextAlign align : {TextAlign::left, TextAlign::center, TextAlign::right}) {
        if (alignName(align) == name) {
            return align;
        }
    }
    return std::nullopt;
}

std::unique_ptr<Node> TextNode::cloneSelf() const {
    // make_unique could not reach the protected copy constructor.
    return std::unique_ptr<Node>(new TextNode(*this));
}

void TextNode::writeJson(nlohmann::json& out) const {
    out["text"] = text_;
    out["color"] = {color_.r, color_.g, color_.b, color_.a};
}

}  // namespace deepdeck::platform
