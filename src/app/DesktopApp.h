#pragma once

#include "app/Runtime.h"

namespace deepdeck {

/// Runs the game in a window until the player closes it; returns the exit status.
int runDesktop(Runtime& runtime);

}  // namespace deepdeck
