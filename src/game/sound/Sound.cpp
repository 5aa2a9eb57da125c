/*
 * Defines the shared sound hub pointer, null until something assigns it.
 */
#include "game/sound/Sound.h"

namespace deepdeck {

SoundRequests* SoundRequests::instance = nullptr;

}  // namespace deepdeck
