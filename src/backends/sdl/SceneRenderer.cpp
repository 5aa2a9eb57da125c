#include "backends/sdl/SceneRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "backends/sdl/OffscreenCanvas.h"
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

using Box = SceneRenderer::Box;

// A pixel coordinate held where an int holds it (far-off or broken coordinates, NaN included).
float held(float v) {
    return std::fmin(std::fmax(v, -1e6f), 1e6f);
}

// The whole pixels that a shape spanning x0..x1, y0..y1 may touch, with a margin for the rounding
// of each renderer.
Box pixelsAround(float x0, float y0, float x1, float y1, int margin) {
    return {static_cast<int>(std::floor(held(x0))) - margin, static_cast<int>(std::floor(held(y0))) - margin,
            static_cast<int>(std::ceil(held(x1))) + margin, static_cast<int>(std::ceil(held(y1))) + margin};
}

// The whole pixels surely inside x0..x1, y0..y1 however a renderer rounds its edges: a GPU fills
// the pixels whose centres are inside, the software renderer cuts position and size to whole pixels.
// `margin` more on every side for the rounding of a triangle's edges.
Box pixelsInside(float x0, float y0, float x1, float y1, int margin) {
    const float left = held(x0);
    const float top = held(y0);
    const auto cut = [](float v) { return static_cast<int>(v); };
    return {static_cast<int>(std::ceil(left)) + margin, static_cast<int>(std::ceil(top)) + margin,
            std::min(static_cast<int>(std::floor(held(x1))), cut(left) + cut(held(x1 - x0))) - margin,
            std::min(static_cast<int>(std::floor(held(y1))), cut(top) + cut(held(y1 - y0))) - margin};
}

SDL_Rect sdlRect(const Box& b) { return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}; }

// Joins rectangles whose union costs hardly more to redraw than the two apart, and all of them
// when they are many (each costs a pass over the list).
void mergeRects(std::vector<Box>& rects) {
    std::erase_if(rects, [](const Box& b) { return b.empty(); });
    constexpr long long kSlack = 32 * 32;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
                const Box u = rects[i].unite(rects[j]);
                if (u.area() <= rects[i].area() + rects[j].area() + kSlack) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
        }
    }
    constexpr std::size_t kMostRects = 12;
    if (rects.size() > kMostRects) {
        Box all;
        for (const Box& b : rects) {
            all = all.unite(b);
        }
        rects.assign(1, all);
    }
}

// The format of the kept picture. A software renderer blends each format with code of its own, so
// it keeps the picture in its output's format (a window's, or the offscreen canvas's); a GPU blends
// every format alike.
Uint32 keptFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        if (SDL_Window* window = SDL_RenderGetWindow(renderer)) {
            return SDL_GetWindowPixelFormat(window);
        }
        return OffscreenCanvas::kPixelFormat;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

struct SceneRenderer::Command {
    enum class Kind : std::uint8_t { clear, fill, shape, copy };
    Kind kind = Kind::fill;
    // A scaled or turned copy: a redrawn rectangle that cuts into it takes it whole, as a software
    // renderer samples a clipped, scaled copy a little differently from the whole one.
    bool whole = false;
    int clip = -1;  // the clipping nodes' rectangle it is drawn in (clips_), or -1
    Box bounds;     // the pixels it may touch, within its clip and the output
    // Pixels it paints over whole with an opaque colour (two boxes: a rounded rectangle's cross),
    // within its clip: a rectangle inside one of them shows nothing drawn before.
    Box cover;
    Box cover2;
    Color color;    // fill and shape colour; a copy's colour and alpha mods
    SDL_FRect rect{};  // fill: the rectangle; copy: where
    float angle = 0;   // copy: degrees clockwise
    SDL_Texture* texture = nullptr;
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0;
};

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
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer_, &mode);
    blendMode_ = static_cast<int>(mode);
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
        fontBytes_ = readFile(fontFile_, why).value_or(std::string());
    }
    TTF_Font* f = fontBytes_->empty()
                      ? nullptr
                      : TTF_OpenFontRW(SDL_RWFromConstMem(fontBytes_->data(), static_cast<int>(fontBytes_->size())),
                                       /*freesrc=*/1, pixels);
    if (!f) {
        log_.once("font:" + fontFile_, Log::Level::error,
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

void SceneRenderer::setRedrawChangesOnly(bool on) {
    changesOnly_ = on;
    kept_ = false;
    if (!on && target_) {
        SDL_DestroyTexture(target_);
        target_ = nullptr;
    }
}

void SceneRenderer::setOutputKeepsPicture(bool keeps) {
    outputKeeps_ = keeps;
    kept_ = false;
    if (keeps && target_) {
        SDL_DestroyTexture(target_);
        target_ = nullptr;
    }
}

bool SceneRenderer::ensureTarget(int width, int height) {
    if (outputKeeps_) {
        // The output is the kept picture; a new size leaves nothing of it.
        const bool same = targetW_ == width && targetH_ == height;
        targetW_ = width;
        targetH_ = height;
        kept_ = kept_ && same;
        return width > 0 && height > 0;
    }
    if (target_ && targetW_ == width && targetH_ == height) {
        return true;
    }
    if (target_) {
        SDL_DestroyTexture(target_);
        target_ = nullptr;
    }
    kept_ = false;
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (SDL_RenderTargetSupported(renderer_) == SDL_TRUE) {
        target_ = SDL_CreateTexture(renderer_, keptFormat(renderer_), SDL_TEXTUREACCESS_TARGET, width, height);
    }
    if (!target_) {
        log_.warning(std::string("cannot keep the picture in a texture (") +
                     (SDL_RenderTargetSupported(renderer_) == SDL_TRUE ? SDL_GetError() : "the renderer draws into none") +
                     "); every frame is drawn whole");
        changesOnly_ = false;
        return false;
    }
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
    targetW_ = width;
    targetH_ = height;
    return true;
}

void SceneRenderer::list(const Scene& scene, bool background, bool recording) {
    // Texts change every frame (the stat texts): the cache is bounded, emptied only between two
    // lists, which point into it.
    if (texts_.size() > 800) {
        texts_.clear();
    }
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    clips_.clear();
    clip_ = -1;
    box_ = {};
    focusId_ = 0;
    recording_ = recording;
    if (recording) {
        drawn_.clear();
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    output_ = {0, 0, w, h};
    const Vec2 layout = scene.layoutSize();
    const Frame base = fit(layout);
    textScale_ = scene.textScale();
    if (background) {
        // The layout's own background: a dark dungeon stone, the letterbox around it darker still.
        Command clear;
        clear.kind = Command::Kind::clear;
        clear.color = {10, 9, 14, 255};
        clear.cover = output_;
        add(clear, output_);
        roundedRect(base, {layout.x / 2, layout.y / 2}, layout, 0, {34, 30, 42, 255});
    }
    // Panels that run past the layout's edges (the header band, a card flying off) are cut there: a
    // window or a phone of another shape shows the letterbox, not the ends of boxes the layout hides.
    const Vec2 a = base.apply({0, layout.y});
    const Vec2 b = base.apply({layout.x, 0});
    clips_.push_back(Box{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                         static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y))});
    clip_ = static_cast<int>(clips_.size()) - 1;
    drawNode(scene.root(), base);
    clip_ = -1;
}

void SceneRenderer::add(Command c, Box box) {
    box = box.meet(output_);
    if (clip_ >= 0) {
        box = box.meet(clips_[static_cast<std::size_t>(clip_)]);
    }
    if (box.empty()) {
        return;  // draws no pixel
    }
    c.clip = clip_;
    c.bounds = box;
    for (Box* cover : {&c.cover, &c.cover2}) {
        *cover = cover->meet(box);
    }
    commands_.push_back(c);
    box_ = box_.unite(box);
}

void SceneRenderer::setClip(const Box* clip) {
    if (!clip) {
        if (clipState_ != -1) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipState_ = -1;
        }
        return;
    }
    if (clipState_ == 1 && clipNow_.x0 == clip->x0 && clipNow_.y0 == clip->y0 && clipNow_.x1 == clip->x1 &&
        clipNow_.y1 == clip->y1) {
        return;
    }
    const SDL_Rect r = sdlRect(*clip);
    SDL_RenderSetClipRect(renderer_, &r);
    clipNow_ = *clip;
    clipState_ = 1;
}

void SceneRenderer::replay(const Command& c, const Box* damage) {
    const Box* own = c.clip >= 0 ? &clips_[static_cast<std::size_t>(c.clip)] : nullptr;
    Box both;
    if (damage) {
        both = own ? own->meet(*damage) : *damage;
        setClip(&both);
    } else {
        setClip(own);
    }
    switch (c.kind) {
        case Command::Kind::clear:
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
            if (damage) {
                // A clear ignores the clip: the rectangle is filled instead, replacing what it held.
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                const SDL_Rect r = sdlRect(*damage);
                SDL_RenderFillRect(renderer_, &r);
                SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(blendMode_));
            } else {
                SDL_RenderClear(renderer_);
            }
            break;
        case Command::Kind::fill:
        case Command::Kind::shape:
            // An opaque colour replaces what is under it, blended or not: unblended, a software
            // GL need not read the pixels under it (the same picture, for less).
            if (c.color.a == 255) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            }
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
            if (c.kind == Command::Kind::fill) {
                SDL_RenderFillRectF(renderer_, &c.rect);
            } else {
                SDL_RenderGeometry(renderer_, nullptr, vertices_.data() + c.firstVertex, c.vertexCount,
                                   indices_.data() + c.firstIndex, c.indexCount);
            }
            if (c.color.a == 255) {
                SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(blendMode_));
            }
            break;
        case Command::Kind::copy:
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            SDL_RenderCopyExF(renderer_, c.texture, nullptr, &c.rect, c.angle, nullptr, SDL_FLIP_NONE);
            break;
    }
}

std::size_t SceneRenderer::firstShown(const Box& d) const {
    for (std::size_t i = commands_.size(); i-- > 0;) {
        if (commands_[i].cover.contains(d) || commands_[i].cover2.contains(d)) {
            return i;
        }
    }
    return 0;
}

bool SceneRenderer::damage(const Scene::Changes& changes, std::vector<Box>& rects) const {
    // A changed node's subtree is redrawn where it was and where it is.
    for (const std::uint64_t id : changes.nodes) {
        if (auto it = previous_.find(id); it != previous_.end()) {
            rects.push_back(it->second);
        }
        if (auto it = drawn_.find(id); it != drawn_.end()) {
            rects.push_back(it->second);
        }
    }
    mergeRects(rects);
    for (bool grown = true; grown;) {
        grown = false;
        for (Box& d : rects) {
            for (const Command& c : commands_) {
                if (c.whole && c.bounds.overlaps(d) && !d.contains(c.bounds)) {
                    d = d.unite(c.bounds);
                    grown = true;
                }
            }
        }
        if (grown) {
            mergeRects(rects);
        }
    }
    long long pixels = 0;
    for (const Box& d : rects) {
        pixels += d.area();
    }
    // Past this share of the picture, one whole redraw costs less than the rectangles.
    return pixels * 10 <= output_.area() * 6;
}

void SceneRenderer::draw(Scene& scene, const FrameClock&) {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const bool keep = changesOnly_ && ensureTarget(w, h);
    list(scene, /*background=*/true, /*recording=*/keep);
    if (!keep) {
        clipState_ = -2;
        for (const Command& c : commands_) {
            replay(c, nullptr);
        }
        setClip(nullptr);
        redrawn_ = {true, 1, output_.area(), {output_}};
        return;
    }
    Scene::Changes changes = scene.takeChanges();
    if (focusId_ != keptFocus_) {
        changes.nodes.push_back(keptFocus_);
        changes.nodes.push_back(focusId_);
    }
    std::vector<Box> rects;
    const bool whole = !kept_ || changes.all || &scene != keptScene_ || changes.take != keptTake_ + 1 ||
                       scene.textScale() != keptTextScale_ || !damage(changes, rects);
    if (!outputKeeps_) {
        SDL_SetRenderTarget(renderer_, target_);
    }
    clipState_ = -2;
    if (whole) {
        for (const Command& c : commands_) {
            replay(c, nullptr);
        }
        redrawn_ = {true, 1, output_.area(), {output_}};
    } else {
        redrawn_ = {false, static_cast<int>(rects.size()), 0, rects};
        for (const Box& d : rects) {
            redrawn_.pixels += d.area();
            for (std::size_t i = firstShown(d); i < commands_.size(); ++i) {
                if (commands_[i].bounds.overlaps(d)) {
                    replay(commands_[i], &d);
                }
            }
        }
    }
    setClip(nullptr);
    if (!outputKeeps_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    }
    kept_ = true;
    keptScene_ = &scene;
    keptTake_ = changes.take;
    keptFocus_ = focusId_;
    keptTextScale_ = scene.textScale();
    std::swap(previous_, drawn_);
}

void SceneRenderer::drawOver(const Scene& scene, const FrameClock&) {
    list(scene, /*background=*/false, /*recording=*/false);
    clipState_ = -2;
    for (const Command& c : commands_) {
        replay(c, nullptr);
    }
    setClip(nullptr);
    if (outputKeeps_) {
        kept_ = false;  // the overlay is in the picture now
    }
    // Whatever the overlay covers is new on the output.
    redrawn_ = {true, 1, output_.area(), {output_}};
}

void SceneRenderer::drawNode(const Node& node, const Frame& parent) {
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

void SceneRenderer::drawContent(const Node& node, const Frame& parent) {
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
    const int outerClip = clip_;
    if (node.style().clip) {
        const Vec2 size = node.size();
        const Vec2 a = f.apply({centre.x - size.x / 2, centre.y + size.y / 2});
        const Vec2 b = f.apply({centre.x + size.x / 2, centre.y - size.y / 2});
        const int x = static_cast<int>(std::floor(held(std::min(a.x, b.x))));
        const int y = static_cast<int>(std::floor(held(std::min(a.y, b.y))));
        const Box mine{x, y, x + static_cast<int>(std::ceil(held(std::abs(b.x - a.x)))),
                       y + static_cast<int>(std::ceil(held(std::abs(b.y - a.y))))};
        clips_.push_back(outerClip >= 0 ? clips_[static_cast<std::size_t>(outerClip)].meet(mine) : mine);
        clip_ = static_cast<int>(clips_.size()) - 1;
    }
    for (const Node* child : node.children()) {
        drawNode(*child, f);
    }
    clip_ = outerClip;
    if (&node == focus_) {
        focusId_ = node.id();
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
    Command c;
    c.kind = Command::Kind::shape;
    c.color = color;
    c.firstVertex = static_cast<int>(vertices_.size());
    c.firstIndex = static_cast<int>(indices_.size());
    const SDL_Color sc{color.r, color.g, color.b, color.a};
    const Vec2 mid = f.apply(centre);
    float x0 = mid.x, y0 = mid.y, x1 = mid.x, y1 = mid.y;
    vertices_.push_back({{mid.x, mid.y}, sc, {0, 0}});
    for (const Vec2& p : ring) {
        const Vec2 q = f.apply(p);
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
        for (const Vec2& k : corners) {
            const Vec2 q = f.apply(k);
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

void SceneRenderer::copy(Texture* t, Color color, float x, float y, float w, float h, float angle) {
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
    copy(t, c, mid.x + dx * std::cos(r) - w / 2, mid.y + dx * std::sin(r) - h / 2, w, h, -f.angle);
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
    const Vec2 mid = f.apply(node.screenPosition());
    copy(t, c, mid.x - side * f.squeeze / 2, mid.y - side / 2, side * f.squeeze, side, -f.angle);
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
