#pragma once

#include <functional>

#include "platform/Math.h"

namespace deepdeck::platform {

/// The size of a text at a font size, wrapped at a width (0: no wrapping), as the renderer lays it
/// out; a font's metrics answer it.
using MeasureText = std::function<Vec2(float fontSize, float wrapWidth)>;

/// The font size a label is drawn at under the player's text size: its own size times textScale,
/// or, when that would overflow its box, the largest whole size between the two that fits. A label
/// that does not fit even at its own size keeps its own size (the layout's fault, not the option's).
/// A textScale of 1 or less gives the label's own size without measuring.
float fittedFontSize(float fontSize, float textScale, Vec2 box, bool wrap, const MeasureText& measure);

}  // namespace deepdeck::platform
