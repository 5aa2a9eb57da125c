#include "backends/sdl/SceneRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ButtonNode.h"
#include "platform/FileContents.h"
#include "platform/ImageNode.h"
#include "platform/SliderNode.h"
#include "platform/TextFit.h"
#include "platform/TextNode.h"

namespace deepdeck::platform {

namespace {

constexpr float kPi = 3.14159265358979f;

Color multiply(Color a, Color b) {
    return {static_cast<std::uint8_t>(a.r * b.r / 255), static_cast<std::uint8_t>(a.g * b.g / 255),
            static_cast<std::uint8_t>(a.b * b.b / 255), static_cast<std::uint8_t>(a.a * b.a / 255)};
}

Color withAlpha(Color c, float alpha) {
    c.a = static_cast<std::uint8_t>(std::clamp(static_cast<float>(c.a) * alpha, 0.0f, 255.0f));
    return c;
}

}  // namespace

struct SceneRenderer::Texture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    ~Texture() {
        if (texture) {
            SDL_DestroyTexture(texture);
        }
    }
};

/// Reference units to output pixels: out = (a x + b y + tx, c x + d y + ty). `angle` is the sum of
/// the rotations on the way down (degrees, counter-clockwise), `squeeze` the product of the
/// horizontal scales, `alpha` the product of the opacities.
struct SceneRenderer::Frame {
    float a = 1, b = 0, c = 0, d = -1, tx = 0, ty = 0;
    float scale = 1;
    float angle = 0;
    float squeeze = 1;
    float alpha = 1;

    Vec2 apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }

    // This frame, moved by an offset in reference units.
    Frame shifted(Vec2 by) const {
        Frame f = *this;
        f.tx = a * by.x + b * by.y + tx;
        f.ty = c * by.x + d * by.y + ty;
        return f;
    }

    // This frame, then a rotation by degrees and a horizontal squeeze about a pivot.
    Frame around(Vec2 pivot, float degrees, float sx) const {
        const float r = degrees * kPi / 180;
        const float cs = std::cos(r);
        const float sn = std::sin(r);
        // Local: p -> pivot + R * S * (p - pivot)
        const float m00 = cs * sx, m01 = -sn, m10 = sn * sx, m11 = cs;
        const float lx = pivot.x - (m00 * pivot.x + m01 * pivot.y);
        const float ly = pivot.y - (m10 * pivot.x + m11 * pivot.y);
        Frame f = *this;
        f.a = a * m00 + b * m10;
        f.b = a * m01 + b * m11;
        f.c = c * m00 + d * m10;
        f.d = c * m01 + d * m11;
        f.tx = a * lx + b * ly + tx;
        f.ty = c * lx + d * ly + ty;
        f.angle = angle + degrees;
        f.squeeze = squeeze * sx;
        return f;
    }
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::string& fontFile, const std::string& iconsFile, Log& log)
    : renderer_(renderer), log_(log), fontFile_(fontFile) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log_.error(std::string("cannot start the font system: ") + TTF_GetError() + "; texts are not drawn");
    }
    std::string why = "not JSON with an \"icons\" object";
    const std::optional<std::string> text = readFile(iconsFile, why);
    nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!doc.is_object() || !doc.contains("icons") || !doc["icons"].is_object()) {
        log_.error("cannot read the icon set " + iconsFile + " (" + why +
                   "); pictures are not drawn. The build makes it beside the program (make play)");
        return;
    }
    for (const auto& [name, entry] : doc["icons"].items()) {
        if (entry.is_object() && entry.contains("body") && entry["body"].is_string()) {
            iconBodies_.emplace(name, entry["body"].get<std::string>());
        }
    }
}

SceneRenderer::~SceneRenderer() {
    icons_.clear();
    texts_.clear();
    for (auto& [size, f] : fonts_) {
        if (f) {
            TTF_CloseFont(f);
        }
    }
}

TTF_Font* SceneRenderer::font(int pixels) {
    auto it = fonts_.find(pixels);
    if (it != fonts_.end()) {
        return it->second;
    }
    TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), pixels);
    if (!f) {
        log_.once("font:" + fontFile_, Log::Level::error,
                  "cannot open the font " + fontFile_ + " (" + TTF_GetError() +
                      "); texts are not drawn. The build makes it beside the program (make play)");
    }
    fonts_[pixels] = f;
    return f;
}

SceneRenderer::Texture* SceneRenderer::icon(const std::string& name, int pixels) {
    // Rasterise at the size drawn, in steps of 8 pixels so a sliding card does not re-rasterise.
    pixels = std::max(8, (pixels + 7) / 8 * 8);
    auto key = std::make_pair(name, pixels);
    if (auto it = icons_.find(key); it != icons_.end()) {
        return it->second.get();
    }
    auto& slot = icons_[key];
    auto body = iconBodies_.find(name);
    if (body == iconBodies_.end()) {
        log_.once("icon:" + name, Log::Level::warning, "no icon \"" + name + "\" in the icon set");
        return nullptr;
    }
    // White glyphs, so the sprite's tint colours them.
    std::string svg = body->second;
    for (std::size_t at = svg.find("currentColor"); at != std::string::npos; at = svg.find("currentColor", at)) {
        svg.replace(at, 12, "#ffffff");
    }
    svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">" + svg +
          "</svg>";
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, pixels, pixels);
    SDL_RWclose(rw);
    if (!surface) {
        log_.once("icon:" + name, Log::Level::warning, "cannot draw the icon \"" + name + "\": " + IMG_GetError());
        return nullptr;
    }
    slot = std::make_unique<Texture>();
    slot->texture = SDL_CreateTextureFromSurface(renderer_, surface);
    slot->width = surface->w;
    slot->height = surface->h;
    SDL_FreeSurface(surface);
    return slot.get();
}

SceneRenderer::Texture* SceneRenderer::text(const std::string& s, int pixels, int wrapPixels, int align) {
    auto key = std::make_tuple(s, pixels, wrapPixels, align);
    if (auto it = texts_.find(key); it != texts_.end()) {
        return it->second.get();
    }
    if (texts_.size() > 800) {  // texts change every frame (the stat texts); keep the cache bounded
        texts_.clear();
    }
    TTF_Font* f = font(pixels);
    if (!f || s.empty()) {
        return nullptr;
    }
    TTF_SetFontWrappedAlign(f, align == 0 ? TTF_WRAPPED_ALIGN_LEFT
                               : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_CENTER);
    // Wrapped rendering with no width still breaks lines at newlines (the skill descriptions have them).
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), {255, 255, 255, 255},
                                                          static_cast<Uint32>(std::max(0, wrapPixels)));
    if (!surface) {
        return nullptr;
    }
    auto& slot = texts_[key];
    slot = std::make_unique<Texture>();
    slot->texture = SDL_CreateTextureFromSurface(renderer_, surface);
    slot->width = surface->w;
    slot->height = surface->h;
    SDL_FreeSurface(surface);
    return slot.get();
}

SceneRenderer::Frame SceneRenderer::fit(Vec2 layout) const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const float s = std::min(static_cast<float>(w) / layout.x, static_cast<float>(h) / layout.y);
    Frame base;
    base.scale = s;
    base.a = s;
    base.d = -s;
    base.tx = (static_cast<float>(w) - layout.x * s) / 2;
    base.ty = (static_cast<float>(h) - layout.y * s) / 2 + layout.y * s;
    return base;
}

void SceneRenderer::draw(const Scene& scene, const FrameClock&) {
    const Vec2 layout = scene.layoutSize();
    const Frame base = fit(layout);
    textScale_ = scene.textScale();
    // The layout's own background: a dark dungeon stone, the letterbox around it darker still.
    SDL_SetRenderDrawColor(renderer_, 10, 9, 14, 255);
    SDL_RenderClear(renderer_);
    roundedRect(base, {layout.x / 2, layout.y / 2}, layout, 0, {34, 30, 42, 255});
    drawNode(scene.root(), base);
}

void SceneRenderer::drawOver(const Scene& scene, const FrameClock&) {
    textScale_ = scene.textScale();
    drawNode(scene.root(), fit(scene.layoutSize()));
}

void SceneRenderer::drawNode(const Node& node, const Frame& parent) {
    if (!node.shown() || node.isTemplate() || node.drawnAlpha() <= 0) {
        return;
    }
    Frame f = parent;
    const Vec2 centre = node.screenPosition();
    if (node.rotation() != 0 || node.scaleX() != 1) {
        f = parent.around(centre, node.rotation(), node.scaleX());
    }
    if (const float alpha = node.drawnAlpha(); alpha != 1) {
        f.alpha *= alpha;
    }
    if (const Node* cover = node.cover()) {
        // Drawn in the node's place, centred on it, with its turn and scale.
        drawNode(*cover, f.shifted(centre - cover->screenPosition()));
        return;
    }
    drawStyle(node, f);
    switch (node.kind()) {
        case NodeKind::text:
            drawText(node, f);
            break;
        case NodeKind::image:
            drawImage(node, f);
            break;
        case NodeKind::button:
            drawButton(node, f);
            break;
        case NodeKind::slider:
            drawSlider(node, f);
            break;
        default:
            break;
    }
    // A clipping node keeps its children inside its rectangle (a log scrolled to its newest rows).
    SDL_Rect previous{};
    const bool hadClip = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    const bool clip = node.style().clip;
    if (clip) {
        SDL_RenderGetClipRect(renderer_, &previous);
        const Vec2 size = node.size();
        const Vec2 a = f.apply({centre.x - size.x / 2, centre.y + size.y / 2});
        const Vec2 b = f.apply({centre.x + size.x / 2, centre.y - size.y / 2});
        SDL_Rect mine{static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
                      static_cast<int>(std::ceil(std::abs(b.x - a.x))), static_cast<int>(std::ceil(std::abs(b.y - a.y)))};
        SDL_Rect both = mine;
        if (hadClip) {
            SDL_IntersectRect(&previous, &mine, &both);
        }
        SDL_RenderSetClipRect(renderer_, &both);
    }
    for (const Node* child : node.children()) {
        drawNode(*child, f);
    }
    if (clip) {
        SDL_RenderSetClipRect(renderer_, hadClip ? &previous : nullptr);
    }
    if (&node == focus_) {
        // A frame just outside the node, over everything it draws: the keyboard's mark must not
        // hide a slider's knob or a button's caption, nor tint them.
        constexpr float kMargin = 9;
        constexpr float kLine = 4;
        constexpr Color kFocus{255, 220, 120, 255};
        const Vec2 size = node.size();
        // A slider's knob reaches half its height past either end of the track.
        const float w = size.x + 2 * (node.kind() == NodeKind::slider ? size.y / 2 + kLine : kMargin);
        const float h = size.y + 2 * kMargin;
        roundedRect(f, {centre.x, centre.y + h / 2}, {w + kLine, kLine}, kLine / 2, kFocus);
        roundedRect(f, {centre.x, centre.y - h / 2}, {w + kLine, kLine}, kLine / 2, kFocus);
        roundedRect(f, {centre.x - w / 2, centre.y}, {kLine, h + kLine}, kLine / 2, kFocus);
        roundedRect(f, {centre.x + w / 2, centre.y}, {kLine, h + kLine}, kLine / 2, kFocus);
    }
}

void SceneRenderer::roundedRect(const Frame& f, Vec2 centre, Vec2 size, float radius, Color color) {
    color = withAlpha(color, f.alpha);
    if (color.a == 0 || size.x <= 0 || size.y <= 0) {
        return;
    }
    radius = std::min({radius, size.x / 2, size.y / 2});
    // A square, unrotated rectangle (the backgrounds) is one fill: far cheaper than triangles on
    // the software renderer.
    if (radius <= 0 && f.b == 0 && f.c == 0) {
        const Vec2 p = f.apply({centre.x - size.x / 2, centre.y + size.y / 2});
        const Vec2 q = f.apply({centre.x + size.x / 2, centre.y - size.y / 2});
        const SDL_FRect rect{std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y)};
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &rect);
        return;
    }
    // A fan around the centre through the corner arcs, in reference units, then transformed.
    std::vector<Vec2> ring;
    const int arcSteps = radius > 0 ? 6 : 0;
    const Vec2 corners[4] = {{centre.x + size.x / 2 - radius, centre.y + size.y / 2 - radius},
                             {centre.x - size.x / 2 + radius, centre.y + size.y / 2 - radius},
                             {centre.x - size.x / 2 + radius, centre.y - size.y / 2 + radius},
                             {centre.x + size.x / 2 - radius, centre.y - size.y / 2 + radius}};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= arcSteps; ++i) {
            const float a = (static_cast<float>(k) + (arcSteps ? static_cast<float>(i) / arcSteps : 0)) * kPi / 2;
            ring.push_back({corners[k].x + radius * std::cos(a), corners[k].y + radius * std::sin(a)});
        }
    }
    std::vector<SDL_Vertex> v;
    v.reserve(ring.size() + 1);
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const Vec2 mid = f.apply(centre);
    v.push_back({{mid.x, mid.y}, c, {0, 0}});
    for (const Vec2& p : ring) {
        const Vec2 q = f.apply(p);
        v.push_back({{q.x, q.y}, c, {0, 0}});
    }
    std::vector<int> idx;
    const int n = static_cast<int>(ring.size());
    for (int i = 0; i < n; ++i) {
        idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

void SceneRenderer::drawStyle(const Node& node, const Frame& f) {
    const NodeStyle& st = node.style();
    const Vec2 centre = node.screenPosition();
    const Vec2 size = node.size();
    if (st.shadow) {
        roundedRect(f, {centre.x + 8, centre.y - 12}, size, st.radius, {0, 0, 0, 110});
    }
    if (st.border) {
        roundedRect(f, centre, size, st.radius, *st.border);
        if (st.fill) {
            const Vec2 inner{size.x - 2 * st.borderWidth, size.y - 2 * st.borderWidth};
            roundedRect(f, centre, inner, std::max(0.0f, st.radius - st.borderWidth), *st.fill);
        }
    } else if (st.fill) {
        roundedRect(f, centre, size, st.radius, *st.fill);
    }
}

void SceneRenderer::drawText(const Node& node, const Frame& f) {
    const auto& label = static_cast<const TextNode&>(node);
    if (label.text().empty()) {
        return;
    }
    const int px = std::max(6, static_cast<int>(std::lround(fittedSize(label) * f.scale)));
    const int wrap = label.wrap() ? std::max(1, static_cast<int>(node.size().x * f.scale)) : 0;
    const int align = label.align() == TextAlign::left ? 0 : label.align() == TextAlign::right ? 2 : 1;
    Texture* t = text(label.text(), px, wrap, align);
    if (!t) {
        return;
    }
    const Color c = withAlpha(label.color(), f.alpha);
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    // Lines sit in the box as aligned: horizontally by the alignment, vertically centred.
    const float boxW = node.size().x * f.scale;
    const float w = static_cast<float>(t->width) * f.squeeze;
    const float h = static_cast<float>(t->height);
    float dx = 0;
    if (align == 0) {
        dx = -(boxW * f.squeeze - w) / 2;
    } else if (align == 2) {
        dx = (boxW * f.squeeze - w) / 2;
    }
    // The offset runs along the rotated x axis.
    const float r = -f.angle * kPi / 180;
    const Vec2 mid = f.apply(node.screenPosition());
    const SDL_FRect dst{mid.x + dx * std::cos(r) - w / 2, mid.y + dx * std::sin(r) - h / 2, w, h};
    SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, -f.angle, nullptr, SDL_FLIP_NONE);
}

float SceneRenderer::fittedSize(const TextNode& label) {
    if (textScale_ <= 1) {
        return label.fontSize();
    }
    if (!metrics_) {
        std::string error;
        metrics_ = FontMetrics::open(fontFile_, error);
        if (!metrics_) {
            return label.fontSize();  // the font is missing: nothing is drawn anyway
        }
    }
    const Vec2 box = label.size();
    auto key = std::make_tuple(label.text(), label.fontSize(), textScale_, box.x, box.y, label.wrap());
    if (auto it = fitted_.find(key); it != fitted_.end()) {
        return it->second;
    }
    // Changing texts (the hit points, the damage numbers) would grow the table without end.
    if (fitted_.size() > 4096) {
        fitted_.clear();
    }
    const float size = fittedFontSize(label.fontSize(), textScale_, box, label.wrap(), [this, &label](float s, float w) {
        return metrics_->measure(label.text(), s, w);
    });
    fitted_.emplace(std::move(key), size);
    return size;
}

void SceneRenderer::drawImage(const Node& node, const Frame& f) {
    const auto& image = static_cast<const ImageNode&>(node);
    const SpriteArt* art = image.sprite().art();
    if (!art) {
        return;
    }
    const float side = std::min(node.size().x, node.size().y) * f.scale;
    Texture* t = icon(art->icon, static_cast<int>(side));
    if (!t) {
        return;
    }
    const Color c = withAlpha(multiply(art->tint, image.color()), f.alpha);
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    const Vec2 mid = f.apply(node.screenPosition());
    const SDL_FRect dst{mid.x - side * f.squeeze / 2, mid.y - side / 2, side * f.squeeze, side};
    SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, -f.angle, nullptr, SDL_FLIP_NONE);
}

void SceneRenderer::drawButton(const Node& node, const Frame& f) {
    if (node.style().fill || node.style().border) {
        return;  // the scene styled it
    }
    const Vec2 centre = node.screenPosition();
    roundedRect(f, {centre.x, centre.y - 6}, node.size(), 22, {40, 24, 14, 255});
    roundedRect(f, centre, node.size(), 22, {150, 92, 46, 255});
    roundedRect(f, centre, {node.size().x - 10, node.size().y - 10}, 18, {196, 128, 62, 255});
}

void SceneRenderer::drawSlider(const Node& node, const Frame& f) {
    const auto& slider = static_cast<const SliderNode&>(node);
    const Vec2 c = node.screenPosition();
    const Vec2 size = node.size();
    const float range = slider.max() - slider.min();
    const float t = range > 0 ? (slider.value() - slider.min()) / range : 0;
    const float left = c.x - size.x / 2;
    roundedRect(f, c, {size.x, 14}, 7, {20, 18, 26, 255});
    roundedRect(f, {left + size.x * t / 2, c.y}, {size.x * t, 14}, 7, {230, 170, 70, 255});
    roundedRect(f, {left + size.x * t, c.y}, {size.y, size.y}, size.y / 2, {250, 236, 200, 255});
}

}  // namespace deepdeck::platform
