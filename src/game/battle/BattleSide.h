#pragma once

#include "game/rules/BattleSide.h"

namespace deepdeck {

/// One side's effects on the battle under way: the rules' own (game/rules/BattleSide.h).
using BattleSide = rules::BattleSide;

}  // namespace deepdeck
