#pragma once

namespace deepdeck::sdl {

/// A rectangle of output pixels, x0 <= x < x1 and y0 <= y < y1 (y down); empty when a side is 0 or
/// less. What the renderer redrew, and what a window presents of it.
struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    /// The smallest box holding both; an empty box adds nothing.
    PixelBox unite(const PixelBox& o) const {
        if (empty()) {
            return o;
        }
        if (o.empty()) {
            return *this;
        }
        return {x0 < o.x0 ? x0 : o.x0, y0 < o.y0 ? y0 : o.y0, x1 > o.x1 ? x1 : o.x1, y1 > o.y1 ? y1 : o.y1};
    }
    /// The pixels in both (possibly empty).
    PixelBox meet(const PixelBox& o) const {
        return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
    }
    bool contains(const PixelBox& o) const {
        return o.empty() || (o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1);
    }
    bool overlaps(const PixelBox& o) const { return !meet(o).empty(); }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

}  // namespace deepdeck::sdl
