#pragma once

#include "platform/SpriteLibrary.h"

namespace deepdeck {

/// A card of the deck: content data, authored with the game, holding only the picture it shows.
struct Card {
    platform::Sprite image;
};

}  // namespace deepdeck
