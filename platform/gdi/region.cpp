// Clip regions made of ellipses and rectangles: the pixels as the raster
// device clips, and the shapes a vector device clips to.
#include "platform/gdi/gdi.h"

#include <vector>

#include <QPainterPath>

#include "platform/gdi/rasterrules.h"

namespace nocturo::gdi {

using namespace raster;

// ---------------------------------------------------------------- Region

Region Region::ellipse(const Rect& box) {
    int64_t l = box.left, t = box.top, r = box.right, b = box.bottom;
    Region out;
    if (!ellipseSides(l, t, r, b)) return out;
    const EllipseSpans spans(r - l, b - t);
    std::vector<QRect> rects;
    rects.reserve(static_cast<std::size_t>(b - t));
    int64_t prevFirst = 0, prevLast = -1;
    for (int64_t y = 0; y < b - t; ++y) {
        int64_t first = 0, last = 0;
        spans.row(y, first, last);
        const int64_t top = t + y;
        if (top < -kWorld || top >= kWorld) continue;
        const int64_t x0 = clampWorld(l + first), x1 = clampWorld(l + last + 1);
        if (x1 <= x0) continue;
        // Rows with the same span make one band.
        if (!rects.empty() && first == prevFirst && last == prevLast &&
            rects.back().bottom() + 1 == top) {
            rects.back().setBottom(static_cast<int>(top));
        } else {
            rects.emplace_back(static_cast<int>(x0), static_cast<int>(top),
                               static_cast<int>(x1 - x0), 1);
        }
        prevFirst = first;
        prevLast = last;
    }
    if (!rects.empty()) out.region_.setRects(rects.data(), static_cast<int>(rects.size()));
    QPainterPath path;
    if (!out.region_.isEmpty()) {
        path.addEllipse(QRectF(static_cast<double>(l), static_cast<double>(t),
                               static_cast<double>(r - l), static_cast<double>(b - t)));
    }
    out.shapes_.push_back(path);
    return out;
}

Region Region::rect(const Rect& box) {
    Region out;
    const QRect r = worldRect(box.left, box.top, box.right, box.bottom);
    if (!r.isEmpty()) out.region_ = QRegion(r);
    QPainterPath path;
    if (!r.isEmpty()) path.addRect(QRectF(r));
    out.shapes_.push_back(path);
    return out;
}

Region Region::intersect(const Region& a, const Region& b) {
    Region out;
    out.region_ = a.region_.intersected(b.region_);
    out.shapes_ = a.shapes_;
    out.shapes_.insert(out.shapes_.end(), b.shapes_.begin(), b.shapes_.end());
    return out;
}

Region Region::offset(int dx, int dy) const {
    Region out;
    out.region_ = translateInWorld(region_, dx, dy);
    for (const QPainterPath& path : shapes_) out.shapes_.push_back(path.translated(dx, dy));
    return out;
}

Rect Region::box() const {
    if (region_.isEmpty()) return {};
    const QRect r = region_.boundingRect();
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace nocturo::gdi
