#include "backends/sdl/OffscreenCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

namespace deepdeck::sdl {

const std::uint32_t OffscreenCanvas::kPixelFormat = SDL_PIXELFORMAT_RGBA32;

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::create(int width, int height, std::string& error) {
    std::unique_ptr<OffscreenCanvas> c(new OffscreenCanvas());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kPixelFormat);
    if (!surface) {
        error = std::string("cannot make an offscreen picture: ") + SDL_GetError();
        return nullptr;
    }
    c->surface_ = surface;
    c->renderer_ = SDL_CreateSoftwareRenderer(surface);
    if (!c->renderer_) {
        error = std::string("cannot draw offscreen: ") + SDL_GetError();
        return nullptr;
    }
    // SDL starts a renderer without blending, where a translucent fill would overwrite what lies
    // below.
    SDL_SetRenderDrawBlendMode(c->renderer_, SDL_BLENDMODE_BLEND);
    return c;
}

// The renderer goes first because it draws into the surface; a create that failed can leave null
// members here.
OffscreenCanvas::~OffscreenCanvas() {
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

bool OffscreenCanvas::savePng(const std::string& file, std::string& error) const {
    // SDL may still hold queued drawing; without the flush the file could lack the latest of it.
    SDL_RenderFlush(renderer_);
    if (IMG_SavePNG(surface_, file.c_str()) != 0) {
        error = "cannot write " + file + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace deepdeck::sdl
