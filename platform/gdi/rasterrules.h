// The integer rules the raster device and its regions share: the world
// bounds that keep QRegion's int arithmetic from overflowing, exact divisions,
// and the spans of an inscribed ellipse. Internal to platform/gdi.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include <QRect>
#include <QRegion>

namespace nocturo::gdi::raster {

__extension__ typedef __int128 Wide;  // products of two 33-bit differences

using std::int32_t;
using std::int64_t;

// Region coordinates stay within this bound so that QRegion's int arithmetic
// never overflows.
constexpr int64_t kWorld = int64_t{1} << 29;
// The largest ellipse box side drawn; bigger boxes report failure.
constexpr int64_t kMaxEllipseSide = 65535;
constexpr int kMaxPenWidth = 64;

constexpr std::uint32_t kOpaque = 0xFF000000u;

inline int64_t clampWorld(int64_t v) { return std::clamp(v, -kWorld, kWorld); }

inline int32_t saturate32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

inline Wide floorDiv(Wide a, Wide b) {  // b > 0
    Wide q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}

inline Wide ceilDiv(Wide a, Wide b) {  // b > 0
    Wide q = a / b;
    if ((a % b) != 0 && a > 0) ++q;
    return q;
}

// A rectangle in 64 bits, right and bottom exclusive.
struct Box {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// QRect of a 64-bit box after clamping it to the world bounds.
inline QRect worldRect(int64_t l, int64_t t, int64_t r, int64_t b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    l = clampWorld(l);
    r = clampWorld(r);
    t = clampWorld(t);
    b = clampWorld(b);
    if (r <= l || b <= t) return {};
    return QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                 static_cast<int>(b - t));
}

// Moves a region whose coordinates lie within the world bounds by (dx, dy),
// cutting off what would leave them.
inline QRegion translateInWorld(const QRegion& region, int64_t dx, int64_t dy) {
    if (region.isEmpty()) return region;
    const QRect keep = worldRect(-kWorld - dx, -kWorld - dy, kWorld - dx, kWorld - dy);
    QRegion part = region.intersected(keep);
    if (part.isEmpty()) return {};
    part.translate(static_cast<int>(dx), static_cast<int>(dy));
    return part;
}

// The rows of the ellipse inscribed in a w x h box (both 1..kMaxEllipseSide):
// the pixels whose centres lie inside it, widened where needed so that the
// shape touches all four sides of its box.
class EllipseSpans {
public:
    EllipseSpans(int64_t w, int64_t h)
        : w_(w), h_(h), hh_(static_cast<std::uint64_t>(h) * static_cast<std::uint64_t>(h)),
          ww_(static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(w)),
          widthOverHeight_(static_cast<double>(w) / static_cast<double>(h)) {}

    // Half-extent m of row y (0 <= y < h): the row covers box columns
    // (w-1-m)/2 .. (w-1+m)/2. Pixel centres inside satisfy
    // (2x+1-w)^2 h^2 + (2y+1-h)^2 w^2 <= w^2 h^2.
    int64_t halfExtent(int64_t y) const {
        const int64_t dy = 2 * y + 1 - h_;
        // With both sides at most 65535 every product below fits 64 unsigned bits:
        // k < w^2 h^2 and (m + 1)^2 h^2 <= (w + 1)^2 h^2 < 2^64.
        const std::uint64_t rest = hh_ - static_cast<std::uint64_t>(dy * dy);
        const std::uint64_t k = ww_ * rest;
        // The largest m with m^2 h^2 <= k: a floating estimate, made exact by
        // the integer steps (which find it from any start of at least 0).
        int64_t m = static_cast<int64_t>(widthOverHeight_ * std::sqrt(static_cast<double>(rest)));
        m = std::clamp<int64_t>(m, 0, w_);
        while (squareTimesHh(m + 1) <= k) ++m;
        while (m > 0 && squareTimesHh(m) > k) --m;
        if ((m - (w_ + 1)) % 2 != 0) --m;  // same parity as w + 1
        const int64_t thinnest = (w_ + 1) % 2;
        if (dy >= -1 && dy <= 1) m = std::max(m, w_ - 1);  // the middle row(s) span the box
        return std::max(m, thinnest);
    }

    // Columns [first, last] of row y relative to the box, or false outside.
    bool row(int64_t y, int64_t& first, int64_t& last) const {
        if (y < 0 || y >= h_) return false;
        const int64_t m = halfExtent(y);
        first = (w_ - 1 - m) / 2;
        last = (w_ - 1 + m) / 2;
        return true;
    }

private:
    std::uint64_t squareTimesHh(int64_t v) const {
        return static_cast<std::uint64_t>(v) * static_cast<std::uint64_t>(v) * hh_;
    }

    int64_t w_, h_;
    std::uint64_t hh_, ww_;
    double widthOverHeight_;
};

inline bool ellipseSides(int64_t& l, int64_t& t, int64_t& r, int64_t& b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    const int64_t w = r - l, h = b - t;
    return w > 0 && h > 0 && w <= kMaxEllipseSide && h <= kMaxEllipseSide;
}


}  // namespace nocturo::gdi::raster
