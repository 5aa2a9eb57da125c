#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Node.h"

namespace deepdeck::platform {

/// Horizontal alignment of a label's lines within its width.
enum class TextAlign { left, center, right };

/// "left", "center" or "right".
std::string_view alignName(TextAlign align);
std::optional<TextAlign> parseAlign(std::string_view name);

/// A text label. The text is UTF-8 (Korean included); lines wrap at the node's width unless wrapping
/// is turned off.
class TextNode : public Node {
public:
    /// The kind typed lookups want.
    static constexpr NodeKind kKind = NodeKind::text;

    /// An empty white label, centred, wrapping.
    explicit TextNode(std::string name) : Node(std::move(name), kKind) {}

    /// The UTF-8 text shown.
    const std::string& text() const { return text_; }
    /// Replaces the text shown. A view, not a string by value: GCC 12 at -O2 takes the empty
    /// temporary a literal "" makes for a by-value string, moved through the inlined free setText()
    /// below, for uninitialized memory (-Wmaybe-uninitialized); and a new string moved in, not
    /// assign(), whose inlined replace GCC 12 at -O3 takes for an overlapping copy (-Wrestrict).
    /// Either way a copy only happens on a change.
    void setText(std::string_view text) {
        if (text != text_) {
            text_ = std::string(text);
            markChanged();
        }
    }
    /// The colour of the glyphs, bytes.
    Color color() const { return color_; }
    /// Recolours the glyphs.
    void setColor(Color color) {
        if (color != color_) {
            color_ = color;
            markChanged();
        }
    }
    /// Font size in reference units (the height of a line's em box).
    float fontSize() const { return fontSize_; }
    /// Resizes the glyphs; the node's box stays.
    void setFontSize(float size) {
        if (size != fontSize_) {
            fontSize_ = size;
            markChanged();
        }
    }
    /// How lines sit within the width.
    TextAlign align() const { return align_; }
    /// Aligns lines left, centre or right.
    void setAlign(TextAlign align) {
        if (align != align_) {
            align_ = align;
            markChanged();
        }
    }
    /// The colour of a thin outline around every glyph, so that the text reads over a picture;
    /// none by default.
    std::optional<Color> outline() const { return outline_; }
    void setOutline(std::optional<Color> outline) {
        if (outline != outline_) {
            outline_ = outline;
            markChanged();
        }
    }
    /// True when lines wrap at the width (the default); false lets them run on.
    bool wrap() const { return wrap_; }
    /// Turns wrapping on or off.
    void setWrap(bool wrap) {
        if (wrap != wrap_) {
            wrap_ = wrap;
            markChanged();
        }
    }

protected:
    TextNode(const TextNode&) = default;
    std::unique_ptr<Node> cloneSelf() const override;
    void writeJson(nlohmann::json& out) const override;

private:
    std::string text_;
    std::optional<Color> outline_;
    Color color_ = Color::white();
    float fontSize_ = 32;
    TextAlign align_ = TextAlign::center;
    bool wrap_ = true;
};

/// Sets the text of a possibly unbound (null) label.
inline void setText(TextNode* label, std::string_view text) {
    if (label) {
        label->setText(text);
    }
}

}  // namespace deepdeck::platform
