#include "backends/sdl/FontMetrics.h"

#include <SDL_ttf.h>

#include <cmath>

namespace deepdeck::sdl {

namespace {

// Decodes UTF-8; a malformed byte becomes U+FFFD so it shows up as a missing glyph.
std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length, and a stray continuation byte gives 0. A
        // sequence cut off by the end yields one U+FFFD for each leftover byte, since only one
        // byte is skipped at a time.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: for EA B0 80 that is 0xA, which grows to 0x2B0 and
        // then 0xAC00.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace

std::unique_ptr<FontMetrics> FontMetrics::open(const std::string& fontFile, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start the font system: ") + TTF_GetError();
        return nullptr;
    }
    std::unique_ptr<FontMetrics> m(new FontMetrics());
    m->file_ = fontFile;
    // The trial size stays in the table, so missingGlyphs, which asks for 32 too, gets a font that
    // did open.
    if (!m->font(32)) {
        error = "cannot open the font " + fontFile + ": " + TTF_GetError();
        return nullptr;
    }
    return m;
}

FontMetrics::~FontMetrics() {
    for (auto& [size, f] : fonts_) {
        if (f) {
            TTF_CloseFont(f);
        }
    }
}

TTF_Font* FontMetrics::font(int pixels) {
    auto it = fonts_.find(pixels);
    if (it != fonts_.end()) {
        return it->second;
    }
    TTF_Font* f = TTF_OpenFont(file_.c_str(), pixels);
    // A failed opening is stored as null, so it is not tried again.
    fonts_[pixels] = f;
    return f;
}

std::vector<char32_t> FontMetrics::missingGlyphs(std::string_view utf8) {
    std::vector<char32_t> missing;
    TTF_Font* f = font(32);
    for (char32_t cp : decode(utf8)) {
        if (cp == U'\n' || cp == U'\r') {
            continue;
        }
        if (cp == 0xFFFD || !TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) {
            missing.push_back(cp);
        }
    }
    return missing;
}

platform::Vec2 FontMetrics::measure(std::string_view utf8, float fontSize, float wrapWidth) {
    if (utf8.empty()) {
        return {0, 0};
    }
    TTF_Font* f = font(std::max(6, static_cast<int>(std::lround(fontSize))));
    if (!f) {
        return {0, 0};
    }
    const std::string text(utf8);
    // Measure the way the renderer draws: a wrapped surface gives the same line breaks.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0.0f, wrapWidth)));
    if (!s) {
        return {0, 0};
    }
    const platform::Vec2 size{static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
    return size;
}

}  // namespace deepdeck::sdl
