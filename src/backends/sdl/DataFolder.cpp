#include "backends/sdl/DataFolder.h"

#include <SDL.h>

namespace deepdeck::sdl {

std::optional<std::string> userDataFolder() {
    char* path = SDL_GetPrefPath("Deepdeck", "deepdeck");
    if (!path) {
        return std::nullopt;
    }
    std::string out(path);
    SDL_free(path);
    return out;
}

std::optional<std::string> programFolder() {
    char* path = SDL_GetBasePath();
    if (!path) {
        return std::nullopt;
    }
    std::string out(path);
    SDL_free(path);
    return out;
}

}  // namespace deepdeck::sdl
