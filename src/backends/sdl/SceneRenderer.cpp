#include "backends/sdl/SceneRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/sdl/SceneRendererParts.h"
#include "platform/ButtonNode.h"
#include "platform/FileContents.h"
#include "platform/ImageNode.h"
#include "platform/SliderNode.h"
#include "platform/TextFit.h"
#include "platform/TextNode.h"

namespace deepdeck::sdl {

using namespace renderparts;

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::string& fontFile, const std::string& iconsFile, platform::Log& log)
    : SceneRenderer(renderer, fontFile, readIcons(iconsFile, log), log) {}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::string& fontFile, IconBodies icons, platform::Log& log)
    : renderer_(renderer), log_(log), fontFile_(fontFile), iconBodies_(std::move(icons)) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer_, &mode);
    blendMode_ = static_cast<int>(mode);
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log_.error(std::string("cannot start the font system: ") + TTF_GetError() + "; texts are not drawn");
    }
}

SceneRenderer::IconBodies SceneRenderer::readIcons(const std::string& iconsFile, platform::Log& log) {
    std::string why = "not JSON with an \"icons\" object";
    const std::optional<std::string> text = platform::readFile(iconsFile, why);
    nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    IconBodies bodies;
    if (!doc.is_object() || !doc.contains("icons") || !doc["icons"].is_object()) {
        log.error("cannot read the icon set " + iconsFile + " (" + why +
                  "); pictures are not drawn. The build makes it beside the program (make play)");
        return bodies;
    }
    for (const auto& [name, entry] : doc["icons"].items()) {
        if (entry.is_object() && entry.contains("body") && entry["body"].is_string()) {
            bodies.emplace(name, entry["body"].get<std::string>());
        }
    }
    return bodies;
}

SceneRenderer::~SceneRenderer() {
    if (target_) {
        SDL_DestroyTexture(target_);
    }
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
    // Read once and opened from memory at every size: opened from the file, the font engine seeks and
    // reads the file for every glyph it loads.
    std::string why;
    if (!fontBytes_) {
        fontBytes_ = platform::readFile(fontFile_, why).value_or(std::string());
    }
    TTF_Font* f = fontBytes_->empty()
                      ? nullptr
                      : TTF_OpenFontRW(SDL_RWFromConstMem(fontBytes_->data(), static_cast<int>(fontBytes_->size())),
                                       /*freesrc=*/1, pixels);
    if (!f) {
        log_.once("font:" + fontFile_, platform::Log::Level::error,
                  "cannot open the font " + fontFile_ + " (" + (why.empty() ? TTF_GetError() : why) +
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
        log_.once("icon:" + name, platform::Log::Level::warning, "no icon \"" + name + "\" in the icon set");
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
        log_.once("icon:" + name, platform::Log::Level::warning, "cannot draw the icon \"" + name + "\": " + IMG_GetError());
        return nullptr;
    }
    slot = std::make_unique<Texture>();
    slot->texture = SDL_CreateTextureFromSurface(renderer_, surface);
    slot->width = surface->w;
    slot->height = surface->h;
    SDL_FreeSurface(surface);
    return slot.get();
}

// The text is rendered white and tinted when copied, so colour is not part of the key; alignment
// is, because it moves the wrapped lines. Empty text and a missing font give null and add no
// entry.
SceneRenderer::Texture* SceneRenderer::text(const std::string& s, int pixels, int wrapPixels, int align) {
    auto key = std::make_tuple(s, pixels, wrapPixels, align);
    if (auto it = texts_.find(key); it != texts_.end()) {
        return it->second.get();
    }
    TTF_Font* f = font(pixels);
    if (!f || s.empty()) {
        return nullptr;
    }
    // Alignment is a setting of the font object, which texts of the same size share, so it is set
    // before each rendering.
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

SceneRenderer::Frame SceneRenderer::fit(platform::Vec2 layout, float stretch) const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const float shown = layout.y + 2 * stretch;
    const float s = std::min(static_cast<float>(w) / layout.x, static_cast<float>(h) / shown);
    Frame base;
    base.scale = s;
    base.a = s;
    base.d = -s;
    base.tx = (static_cast<float>(w) - layout.x * s) / 2;
    base.ty = (static_cast<float>(h) - shown * s) / 2 + (layout.y + stretch) * s;
    return base;
}

void SceneRenderer::drawNode(const platform::Node& node, const Frame& parent) {
    if (!node.shown() || node.isTemplate() || node.drawnAlpha() <= 0) {
        return;
    }
    // What the subtree draws, for the next draws' rectangles.
    const Box outer = std::exchange(box_, Box{});
    drawContent(node, parent);
    if (recording_ && !box_.empty()) {
        Box& mine = drawn_[node.id()];
        mine = mine.unite(box_);
    }
    box_ = outer.unite(box_);
}

void SceneRenderer::drawContent(const platform::Node& node, const Frame& parent) {
    Frame f = parent;
    const platform::Vec2 centre = node.screenPosition();
    if (node.rotation() != 0 || node.scaleX() != 1) {
        f = parent.around(centre, node.rotation(), node.scaleX());
    }
    if (const float alpha = node.drawnAlpha(); alpha != 1) {
        f.alpha *= alpha;
    }
    if (const platform::Node* cover = node.cover()) {
        // Drawn in the node's place, centred on it, with its turn and scale.
        drawNode(*cover, f.shifted(centre - cover->screenPosition()));
        return;
    }
    drawStyle(node, f);
    switch (node.kind()) {
        case platform::NodeKind::text:
            drawText(node, f);
            break;
        case platform::NodeKind::image:
            drawImage(node, f);
            break;
        case platform::NodeKind::button:
            drawButton(node, f);
            break;
        case platform::NodeKind::slider:
            drawSlider(node, f);
            break;
        default:
            break;
    }
    // A clipping node keeps its children inside its rectangle (a log scrolled to its newest rows).
    const int outerClip = clip_;
    if (node.style().clip) {
        const platform::Vec2 size = node.size();
        const platform::Vec2 a = f.apply({centre.x - size.x / 2, centre.y + size.y / 2});
        const platform::Vec2 b = f.apply({centre.x + size.x / 2, centre.y - size.y / 2});
        const int x = static_cast<int>(std::floor(held(std::min(a.x, b.x))));
        const int y = static_cast<int>(std::floor(held(std::min(a.y, b.y))));
        const Box mine{x, y, x + static_cast<int>(std::ceil(held(std::abs(b.x - a.x)))),
                       y + static_cast<int>(std::ceil(held(std::abs(b.y - a.y))))};
        clips_.push_back(outerClip >= 0 ? clips_[static_cast<std::size_t>(outerClip)].meet(mine) : mine);
        clip_ = static_cast<int>(clips_.size()) - 1;
    }
    for (const platform::Node* child : node.children()) {
        drawNode(*child, f);
    }
    clip_ = outerClip;
    if (&node == focus_) {
        focusId_ = node.id();
        // A frame just outside the node, over everything it draws: the keyboard's mark must not
        // hide a slider's knob or a button's caption, nor tint them.
        constexpr float kMargin = 9;
        constexpr float kLine = 4;
        constexpr platform::Color kFocus{255, 220, 120, 255};
        const platform::Vec2 size = node.size();
        // A slider's knob reaches half its height past either end of the track.
        const float w = size.x + 2 * (node.kind() == platform::NodeKind::slider ? size.y / 2 + kLine : kMargin);
        const float h = size.y + 2 * kMargin;
        roundedRect(f, {centre.x, centre.y + h / 2}, {w + kLine, kLine}, kLine / 2, kFocus);
        roundedRect(f, {centre.x, centre.y - h / 2}, {w + kLine, kLine}, kLine / 2, kFocus);
        roundedRect(f, {centre.x - w / 2, centre.y}, {kLine, h + kLine}, kLine / 2, kFocus);
        roundedRect(f, {centre.x + w / 2, centre.y}, {kLine, h + kLine}, kLine / 2, kFocus);
    }
}

void SceneRenderer::roundedRect(const Frame& f, platform::Vec2 centre, platform::Vec2 size, float radius, platform::Color color) {
    color = withAlpha(color, f.alpha);
    if (color.a == 0 || size.x <= 0 || size.y <= 0) {
        return;
    }
    radius = std::min({radius, size.x / 2, size.y / 2});
    // A square, unrotated rectangle (the backgrounds) is one fill: far cheaper than triangles on
    // the software renderer.
    if (radius <= 0 && f.b == 0 && f.c == 0) {
        const platform::Vec2 p = f.apply({centre.x - size.x / 2, centre.y + size.y / 2});
        const platform::Vec2 q = f.apply({centre.x + size.x / 2, centre.y - size.y / 2});
        Command c;
        c.kind = Command::Kind::fill;
        c.color = color;
        c.rect = {std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y)};
        if (color.a == 255) {
            c.cover = pixelsInside(c.rect.x, c.rect.y, c.rect.x + c.rect.w, c.rect.y + c.rect.h, 0);
        }
        add(c, pixelsAround(c.rect.x, c.rect.y, c.rect.x + c.rect.w, c.rect.y + c.rect.h, 2));
        return;
    }
    // The outline through the corner arcs, in reference units, then transformed. The inside is the
    // rectangle between the arcs' centres, a strip along each side and a fan in each corner: large
    // triangles, which a software GL fills a block at a time, where a fan from the middle gives thin
    // ones it fills pixel by pixel.
    std::vector<platform::Vec2> ring;
    const int arcSteps = radius > 0 ? 6 : 0;
    const platform::Vec2 corners[4] = {{centre.x + size.x / 2 - radius, centre.y + size.y / 2 - radius},
                             {centre.x - size.x / 2 + radius, centre.y + size.y / 2 - radius},
                             {centre.x - size.x / 2 + radius, centre.y - size.y / 2 + radius},
                             {centre.x + size.x / 2 - radius, centre.y - size.y / 2 + radius}};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= arcSteps; ++i) {
            const float a = (static_cast<float>(k) + (arcSteps ? static_cast<float>(i) / arcSteps : 0)) * kPi / 2;
            ring.push_back({corners[k].x + radius * std::cos(a), corners[k].y + radius * std::sin(a)});
        }
    }
    Command c;
    c.kind = Command::Kind::shape;
    c.color = color;
    c.firstVertex = static_cast<int>(vertices_.size());
    c.firstIndex = static_cast<int>(indices_.size());
    const SDL_Color sc{color.r, color.g, color.b, color.a};
    const platform::Vec2 mid = f.apply(centre);
    float x0 = mid.x, y0 = mid.y, x1 = mid.x, y1 = mid.y;
    vertices_.push_back({{mid.x, mid.y}, sc, {0, 0}});
    for (const platform::Vec2& p : ring) {
        const platform::Vec2 q = f.apply(p);
        vertices_.push_back({{q.x, q.y}, sc, {0, 0}});
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    const int n = static_cast<int>(ring.size());
    if (arcSteps == 0) {
        indices_.insert(indices_.end(), {1, 2, 3, 1, 3, 4});  // a turned rectangle
    } else {
        float cx0 = x1, cy0 = y1, cx1 = x0, cy1 = y0;  // the arcs' centres, in pixels
        for (const platform::Vec2& k : corners) {
            const platform::Vec2 q = f.apply(k);
            vertices_.push_back({{q.x, q.y}, sc, {0, 0}});
            cx0 = std::min(cx0, q.x);
            cy0 = std::min(cy0, q.y);
            cx1 = std::max(cx1, q.x);
            cy1 = std::max(cy1, q.y);
        }
        if (color.a == 255 && f.b == 0 && f.c == 0) {
            // Unturned, the bands between the arcs reach the sides: the shape's cross.
            c.cover = pixelsInside(x0, cy0, x1, cy1, 1);
            c.cover2 = pixelsInside(cx0, y0, cx1, y1, 1);
        }
        auto onRing = [arcSteps](int corner, int step) { return 1 + (corner % 4) * (arcSteps + 1) + step; };
        auto arcCentre = [n](int corner) { return n + 1 + corner % 4; };
        indices_.insert(indices_.end(),
                        {arcCentre(0), arcCentre(1), arcCentre(2), arcCentre(0), arcCentre(2), arcCentre(3)});
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < arcSteps; ++i) {
                indices_.insert(indices_.end(), {arcCentre(k), onRing(k, i), onRing(k, i + 1)});
            }
            // The side from this corner's arc to the next one's.
            indices_.insert(indices_.end(), {arcCentre(k), onRing(k, arcSteps), onRing(k + 1, 0), arcCentre(k),
                                             onRing(k + 1, 0), arcCentre(k + 1)});
        }
    }
    c.vertexCount = static_cast<int>(vertices_.size()) - c.firstVertex;
    c.indexCount = static_cast<int>(indices_.size()) - c.firstIndex;
    add(c, pixelsAround(x0, y0, x1, y1, 2));
}

void SceneRenderer::copy(Texture* t, platform::Color color, float x, float y, float w, float h, float angle) {
    Command c;
    c.kind = Command::Kind::copy;
    c.texture = t->texture;
    c.color = color;
    c.rect = {x, y, w, h};
    c.angle = angle;
    c.whole = angle != 0 || w != static_cast<float>(t->width) || h != static_cast<float>(t->height);
    if (angle == 0) {
        add(c, pixelsAround(x, y, x + w, y + h, 2));
        return;
    }
    // Turned about its centre: the box around the turned rectangle.
    const float r = angle * kPi / 180;
    const float halfW = (std::abs(w * std::cos(r)) + std::abs(h * std::sin(r))) / 2;
    const float halfH = (std::abs(w * std::sin(r)) + std::abs(h * std::cos(r))) / 2;
    const float cx = x + w / 2;
    const float cy = y + h / 2;
    add(c, pixelsAround(cx - halfW, cy - halfH, cx + halfW, cy + halfH, 3));
}

void SceneRenderer::drawStyle(const platform::Node& node, const Frame& f) {
    const platform::NodeStyle& st = node.style();
    const platform::Vec2 centre = node.screenPosition();
    const platform::Vec2 size = node.size();
    if (st.shadow) {
        roundedRect(f, {centre.x + 8, centre.y - 12}, size, st.radius, {0, 0, 0, 110});
    }
    if (st.border) {
        roundedRect(f, centre, size, st.radius, *st.border);
        if (st.fill) {
            const platform::Vec2 inner{size.x - 2 * st.borderWidth, size.y - 2 * st.borderWidth};
            roundedRect(f, centre, inner, std::max(0.0f, st.radius - st.borderWidth), *st.fill);
        }
    } else if (st.fill) {
        roundedRect(f, centre, size, st.radius, *st.fill);
    }
}

void SceneRenderer::drawText(const platform::Node& node, const Frame& f) {
    const auto& label = static_cast<const platform::TextNode&>(node);
    if (label.text().empty()) {
        return;
    }
    const int px = std::max(6, static_cast<int>(std::lround(fittedSize(label) * f.scale)));
    const int wrap = label.wrap() ? std::max(1, static_cast<int>(node.size().x * f.scale)) : 0;
    const int align = label.align() == platform::TextAlign::left ? 0 : label.align() == platform::TextAlign::right ? 2 : 1;
    Texture* t = text(label.text(), px, wrap, align);
    if (!t) {
        return;
    }
    const platform::Color c = withAlpha(label.color(), f.alpha);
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
    const platform::Vec2 mid = f.apply(node.screenPosition());
    const float x = mid.x + dx * std::cos(r) - w / 2;
    const float y = mid.y + dx * std::sin(r) - h / 2;
    if (const std::optional<platform::Color> outline = label.outline()) {
        // The glyphs in the outline's colour, a little off in eight directions, under the text.
        const float d = std::max(1.0f, 2.5f * f.scale);
        const platform::Color o = withAlpha(*outline, f.alpha);
        for (const auto& [ox, oy] : {std::pair{-d, 0.0f}, {d, 0.0f}, {0.0f, -d}, {0.0f, d}, {-d, -d}, {d, -d}, {-d, d}, {d, d}}) {
            copy(t, o, x + ox, y + oy, w, h, -f.angle);
        }
    }
    copy(t, c, x, y, w, h, -f.angle);
}

float SceneRenderer::fittedSize(const platform::TextNode& label) {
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
    const platform::Vec2 box = label.size();
    auto key = std::make_tuple(label.text(), label.fontSize(), textScale_, box.x, box.y, label.wrap());
    if (auto it = fitted_.find(key); it != fitted_.end()) {
        return it->second;
    }
    // Changing texts (the hit points, the damage numbers) would grow the table without end.
    if (fitted_.size() > 4096) {
        fitted_.clear();
    }
    const float size = platform::fittedFontSize(label.fontSize(), textScale_, box, label.wrap(), [this, &label](float s, float w) {
        return metrics_->measure(label.text(), s, w);
    });
    fitted_.emplace(std::move(key), size);
    return size;
}

void SceneRenderer::drawImage(const platform::Node& node, const Frame& f) {
    const auto& image = static_cast<const platform::ImageNode&>(node);
    const platform::SpriteArt* art = image.sprite().art();
    if (!art) {
        return;
    }
    const float side = std::min(node.size().x, node.size().y) * f.scale;
    Texture* t = icon(art->icon, static_cast<int>(side));
    if (!t) {
        return;
    }
    const platform::Color c = withAlpha(multiply(art->tint, image.color()), f.alpha);
    const platform::Vec2 mid = f.apply(node.screenPosition());
    copy(t, c, mid.x - side * f.squeeze / 2, mid.y - side / 2, side * f.squeeze, side, -f.angle);
}

void SceneRenderer::drawButton(const platform::Node& node, const Frame& f) {
    if (node.style().fill || node.style().border) {
        return;  // the scene styled it
    }
    const platform::Vec2 centre = node.screenPosition();
    roundedRect(f, {centre.x, centre.y - 6}, node.size(), 22, {40, 24, 14, 255});
    roundedRect(f, centre, node.size(), 22, {150, 92, 46, 255});
    roundedRect(f, centre, {node.size().x - 10, node.size().y - 10}, 18, {196, 128, 62, 255});
}

void SceneRenderer::drawSlider(const platform::Node& node, const Frame& f) {
    const auto& slider = static_cast<const platform::SliderNode&>(node);
    const platform::Vec2 c = node.screenPosition();
    const platform::Vec2 size = node.size();
    const float range = slider.max() - slider.min();
    const float t = range > 0 ? (slider.value() - slider.min()) / range : 0;
    const float left = c.x - size.x / 2;
    roundedRect(f, c, {size.x, 14}, 7, {20, 18, 26, 255});
    roundedRect(f, {left + size.x * t / 2, c.y}, {size.x * t, 14}, 7, {230, 170, 70, 255});
    // A knob only where a finger can move it: a bar that only shows a value (the monster's hit
    // points) must not look draggable.
    if (slider.adjustable()) {
        roundedRect(f, {left + size.x * t, c.y}, {size.y, size.y}, size.y / 2, {250, 236, 200, 255});
    }
}

}  // namespace deepdeck::sdl
