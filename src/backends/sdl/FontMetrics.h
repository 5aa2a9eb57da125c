#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

struct _TTF_Font;  // SDL_ttf's TTF_Font

namespace deepdeck::sdl {

/// What a text needs of the font it is drawn in: whether every character has a glyph, and how
/// much room it takes, measured as the renderer lays it out (a reference unit is one pixel here).
class FontMetrics {
public:
    /// Null with a one-line error when the font cannot be opened.
    static std::unique_ptr<FontMetrics> open(const std::string& fontFile, std::string& error);
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    /// The characters of a UTF-8 text that the font has no glyph for (newlines aside), in order.
    std::vector<char32_t> missingGlyphs(std::string_view utf8);
    /// The size of the text at a font size, wrapped at wrapWidth as the renderer wraps it (0: no
    /// wrapping, newlines still break lines).
    platform::Vec2 measure(std::string_view utf8, float fontSize, float wrapWidth);

private:
    FontMetrics() = default;
    _TTF_Font* font(int pixels);

    std::string file_;
    std::map<int, _TTF_Font*> fonts_;
};

}  // namespace deepdeck::sdl
