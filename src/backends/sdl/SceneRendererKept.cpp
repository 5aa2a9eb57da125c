#include "backends/sdl/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "backends/sdl/SceneRendererParts.h"

// The kept picture: what a scene draws is listed first, then replayed whole, or only in the
// rectangles its changed nodes touched.
namespace deepdeck::sdl {

using namespace renderparts;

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

void SceneRenderer::list(const platform::Scene& scene, bool background, bool recording) {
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
    const platform::Vec2 layout = scene.layoutSize();
    const float stretch = scene.stretch();
    const Frame base = fit(layout, stretch);
    textScale_ = scene.textScale();
    if (background) {
        // The layout's own background, stretch and all: a dark dungeon stone, the letterbox around
        // it (a screen wider than the layout, or taller than it stretches) darker still.
        Command clear;
        clear.kind = Command::Kind::clear;
        clear.color = {10, 9, 14, 255};
        clear.cover = output_;
        add(clear, output_);
        roundedRect(base, {layout.x / 2, layout.y / 2}, scene.shownSize(), 0, {34, 30, 42, 255});
    }
    // Panels that run past the edges shown (the header band, a card flying off) are cut there: a
    // window or a phone of another shape shows the letterbox, not the ends of boxes the layout hides.
    const platform::Vec2 a = base.apply({0, layout.y + stretch});
    const platform::Vec2 b = base.apply({layout.x, -stretch});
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

bool SceneRenderer::damage(const platform::Scene::Changes& changes, std::vector<Box>& rects) const {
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

void SceneRenderer::draw(platform::Scene& scene, const platform::FrameClock&) {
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
    platform::Scene::Changes changes = scene.takeChanges();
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

void SceneRenderer::drawOver(const platform::Scene& scene, const platform::FrameClock&) {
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

}  // namespace deepdeck::sdl
