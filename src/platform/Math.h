#pragma once

#include <cstdint>

namespace deepdeck::platform {

/// A position or offset in the layout's reference units (720 x 1280, y up, origin bottom-left).
struct Vec2 {
    float x = 0;
    float y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

/// Red, green, blue and alpha bytes (0..255).
struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color white() { return {255, 255, 255, 255}; }
    static constexpr Color clear() { return {255, 255, 255, 0}; }
};

}  // namespace deepdeck::platform
