#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace deepdeck::fuzz {

/// Ends the run with the message when a property of a fuzz target does not hold; libFuzzer and the
/// corpus replay both report an abort as a failure and keep the input.
inline void check(bool holds, const char* property, const std::string& detail = {}) {
    if (!holds) {
        std::fprintf(stderr, "fuzz: property broken: %s%s%s\n", property, detail.empty() ? "" : ": ", detail.c_str());
        std::abort();
    }
}

}  // namespace deepdeck::fuzz
