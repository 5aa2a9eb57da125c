#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Math.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace deepdeck::sdl {

/// A picture in memory with a software renderer, for screenshots without a window or display.
class OffscreenCanvas {
public:
    /// The picture's pixel format (SDL_PIXELFORMAT_RGBA32).
    static const std::uint32_t kPixelFormat;

    /// Null with a one-line error when the renderer cannot be made.
    static std::unique_ptr<OffscreenCanvas> create(int width, int height, std::string& error);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    /// The SDL_Renderer* that draws into the picture.
    SDL_Renderer* renderer() const { return renderer_; }
    /// Writes the picture as a PNG file; false with the reason on failure.
    bool savePng(const std::string& file, std::string& error) const;

private:
    OffscreenCanvas() = default;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace deepdeck::sdl
