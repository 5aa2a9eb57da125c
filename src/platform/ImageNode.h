#pragma once

#include <string>

#include "platform/Node.h"
#include "platform/SpriteLibrary.h"

namespace deepdeck::platform {

/// An image: a sprite drawn at the node's size, multiplied by a tint. An empty sprite draws nothing.
class ImageNode : public Node {
public:
    /// The kind typed lookups want.
    static constexpr NodeKind kKind = NodeKind::image;

    /// An image with an empty sprite and a white tint.
    explicit ImageNode(std::string name) : Node(std::move(name), kKind) {}

    /// The sprite drawn; empty until one is set.
    const Sprite& sprite() const { return sprite_; }
    /// Changes the sprite drawn.
    void setSprite(Sprite sprite) {
        if (sprite != sprite_) {
            sprite_ = sprite;
            markChanged();
        }
    }
    /// The tint, bytes; white leaves the sprite as it is.
    Color color() const { return color_; }
    /// Changes the tint.
    void setColor(Color color) {
        if (color != color_) {
            color_ = color;
            markChanged();
        }
    }

protected:
    ImageNode(const ImageNode&) = default;
    std::unique_ptr<Node> cloneSelf() const override;
    void writeJson(nlohmann::json& out) const override;

private:
    Sprite sprite_;
    Color color_ = Color::white();
};

}  // namespace deepdeck::platform
