#include "backends/sdl/SdlClipboard.h"

#include <SDL.h>

namespace deepdeck::sdl {

bool SdlClipboard::setText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        log_.warning(std::string("clipboard: the text was not copied: ") + SDL_GetError() +
                     " (the battle log is still saved beside the store)");
        return false;
    }
    return true;
}

}  // namespace deepdeck::sdl
