#pragma once

// What the scene renderer's two halves share: the drawing (SceneRenderer.cpp) and the kept picture
// redrawn where it changed (SceneRendererKept.cpp). Private to the renderer.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "backends/sdl/OffscreenCanvas.h"
#include "backends/sdl/SceneRenderer.h"

namespace deepdeck::sdl {

namespace renderparts {

inline constexpr float kPi = 3.14159265358979f;

inline platform::Color multiply(platform::Color a, platform::Color b) {
    return {static_cast<std::uint8_t>(a.r * b.r / 255), static_cast<std::uint8_t>(a.g * b.g / 255),
            static_cast<std::uint8_t>(a.b * b.b / 255), static_cast<std::uint8_t>(a.a * b.a / 255)};
}

inline platform::Color withAlpha(platform::Color c, float alpha) {
    c.a = static_cast<std::uint8_t>(std::clamp(static_cast<float>(c.a) * alpha, 0.0f, 255.0f));
    return c;
}

using Box = SceneRenderer::Box;

// A pixel coordinate held where an int holds it (far-off or broken coordinates, NaN included).
inline float held(float v) {
    return std::fmin(std::fmax(v, -1e6f), 1e6f);
}

// The whole pixels that a shape spanning x0..x1, y0..y1 may touch, with a margin for the rounding
// of each renderer.
inline Box pixelsAround(float x0, float y0, float x1, float y1, int margin) {
    return {static_cast<int>(std::floor(held(x0))) - margin, static_cast<int>(std::floor(held(y0))) - margin,
            static_cast<int>(std::ceil(held(x1))) + margin, static_cast<int>(std::ceil(held(y1))) + margin};
}

// The whole pixels surely inside x0..x1, y0..y1 however a renderer rounds its edges: a GPU fills
// the pixels whose centres are inside, the software renderer cuts position and size to whole pixels.
// `margin` more on every side for the rounding of a triangle's edges.
inline Box pixelsInside(float x0, float y0, float x1, float y1, int margin) {
    const float left = held(x0);
    const float top = held(y0);
    const auto cut = [](float v) { return static_cast<int>(v); };
    return {static_cast<int>(std::ceil(left)) + margin, static_cast<int>(std::ceil(top)) + margin,
            std::min(static_cast<int>(std::floor(held(x1))), cut(left) + cut(held(x1 - x0))) - margin,
            std::min(static_cast<int>(std::floor(held(y1))), cut(top) + cut(held(y1 - y0))) - margin};
}

inline SDL_Rect sdlRect(const Box& b) { return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}; }

// Joins rectangles whose union costs hardly more to redraw than the two apart, and all of them
// when they are many (each costs a pass over the list).
inline void mergeRects(std::vector<Box>& rects) {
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
inline Uint32 keptFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        if (SDL_Window* window = SDL_RenderGetWindow(renderer)) {
            return SDL_GetWindowPixelFormat(window);
        }
        return OffscreenCanvas::kPixelFormat;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace renderparts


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
    platform::Color color;    // fill and shape colour; a copy's colour and alpha mods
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

    platform::Vec2 apply(platform::Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }

    // This frame, moved by an offset in reference units.
    Frame shifted(platform::Vec2 by) const {
        Frame f = *this;
        f.tx = a * by.x + b * by.y + tx;
        f.ty = c * by.x + d * by.y + ty;
        return f;
    }

    // This frame, then a rotation by degrees and a horizontal squeeze about a pivot.
    Frame around(platform::Vec2 pivot, float degrees, float sx) const {
        const float r = degrees * renderparts::kPi / 180;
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

}  // namespace deepdeck::sdl
