#pragma once

#include <algorithm>

namespace deepdeck::rules {

// The run's draws, as every rule makes them (see Rules.h for the run `r`).

template <typename R>
int draw(R& r, int min, int max) {
    return r.random().range(min, max);
}

/// An index in [0, count), clamped: a source that answers outside its range cannot index past a list.
template <typename R>
int drawIndex(R& r, int count) {
    return std::clamp(draw(r, 0, count), 0, count - 1);
}

}  // namespace deepdeck::rules
