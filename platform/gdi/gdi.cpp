// Device context over QImage. Pixels are written straight into the image's
// scanlines: lines (Bresenham), ellipses (exact integer scanline spans),
// pixels and block transfers never go through QPainter, so their pixels are
// exact and a shape far larger than the image costs only its visible part.
// Only text is drawn by QPainter.
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include <QColor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <QString>

#include "platform/gdi/rasterrules.h"
#include "platform/gdi/vectorrecording.h"

namespace nocturo::gdi {

using namespace raster;

// ---------------------------------------------------------------- Impl

struct DeviceContext::Impl {
    struct Span {
        int32_t x0, x1;  // device columns, x1 exclusive
    };

    // The effective clip (clip region within the image), rebuilt on change.
    bool dirty = true;
    int imageWidth = -1, imageHeight = -1;
    Box box;                       // its bounding box
    bool simple = true;            // the clip is exactly the box
    std::vector<int32_t> rowStart; // for each row of box, first span; one extra at the end
    std::vector<Span> spans;
    QRegion region;                // for QPainter (text)

    std::optional<QFontMetrics> metrics;

    // Pixel access of the current operation.
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;

    std::uint32_t* line(int64_t y) const {
        return reinterpret_cast<std::uint32_t*>(bits + y * bytesPerLine);
    }

    bool visible(int64_t x, int64_t y) const {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return false;
        if (simple) return true;
        const auto row = static_cast<std::size_t>(y - box.top);
        for (int32_t k = rowStart[row]; k < rowStart[row + 1]; ++k) {
            if (x >= spans[static_cast<std::size_t>(k)].x0 &&
                x < spans[static_cast<std::size_t>(k)].x1) {
                return true;
            }
        }
        return false;
    }

    void plot(int64_t x, int64_t y, std::uint32_t pixel) const {
        if (visible(x, y)) line(y)[x] = pixel;
    }

    // Calls f(a, b) for every visible part [a, b) of the row y between x0 and x1.
    template <typename F>
    void forEachRun(int64_t y, int64_t x0, int64_t x1, F&& f) const {
        if (y < box.top || y >= box.bottom) return;
        x0 = std::max(x0, box.left);
        x1 = std::min(x1, box.right);
        if (x1 <= x0) return;
        if (simple) {
            f(static_cast<int32_t>(x0), static_cast<int32_t>(x1));
            return;
        }
        const auto row = static_cast<std::size_t>(y - box.top);
        for (int32_t k = rowStart[row]; k < rowStart[row + 1]; ++k) {
            const Span& s = spans[static_cast<std::size_t>(k)];
            const int64_t a = std::max<int64_t>(x0, s.x0), b = std::min<int64_t>(x1, s.x1);
            if (a < b) f(static_cast<int32_t>(a), static_cast<int32_t>(b));
        }
    }

    void fillRun(int64_t y, int64_t x0, int64_t x1, std::uint32_t pixel) const {
        forEachRun(y, x0, x1, [&](int32_t a, int32_t b) {
            std::uint32_t* p = line(y);
            std::fill(p + a, p + b, pixel);
        });
    }

    // A pen of width w paints the w x w square at (x - (w-1)/2, y - (w-1)/2)
    // for each pixel of its one-pixel path.
    void plotPen(int64_t x, int64_t y, int width, std::uint32_t pixel) const {
        if (width == 1) {
            plot(x, y, pixel);
            return;
        }
        const int lo = -(width - 1) / 2;
        for (int dy = 0; dy < width; ++dy) fillRun(y + lo + dy, x + lo, x + lo + width, pixel);
    }

    void penRun(int64_t y, int64_t x0, int64_t x1, int width, std::uint32_t pixel) const {
        if (width == 1) {
            fillRun(y, x0, x1 + 1, pixel);
            return;
        }
        const int lo = -(width - 1) / 2;
        for (int dy = 0; dy < width; ++dy) fillRun(y + lo + dy, x0 + lo, x1 + 1 + lo + width - 1, pixel);
    }

    void rebuild(const QImage& image, bool clipped, const QRegion& clip) {
        dirty = false;
        imageWidth = image.width();
        imageHeight = image.height();
        const QRect bounds(0, 0, imageWidth, imageHeight);
        rowStart.clear();
        spans.clear();
        simple = true;
        region = clipped ? clip.intersected(bounds) : QRegion(bounds);
        if (region.isEmpty()) {
            box = Box{};
            return;
        }
        const QRect r = region.boundingRect();
        box = Box{r.left(), r.top(), int64_t{r.left()} + r.width(), int64_t{r.top()} + r.height()};
        if (region.rectCount() == 1) return;
        simple = false;
        const auto rows = static_cast<std::size_t>(box.bottom - box.top);
        std::vector<int32_t> counts(rows, 0);
        for (const QRect& q : region) {
            for (int y = q.top(); y <= q.bottom(); ++y) ++counts[static_cast<std::size_t>(y - box.top)];
        }
        rowStart.assign(rows + 1, 0);
        for (std::size_t k = 0; k < rows; ++k) rowStart[k + 1] = rowStart[k] + counts[k];
        spans.resize(static_cast<std::size_t>(rowStart[rows]));
        std::vector<int32_t> fill(rowStart.begin(), rowStart.end() - 1);
        // QRegion's rectangles come sorted by band, then by x, so each row's
        // spans come out in order.
        for (const QRect& q : region) {
            for (int y = q.top(); y <= q.bottom(); ++y) {
                const auto row = static_cast<std::size_t>(y - box.top);
                spans[static_cast<std::size_t>(fill[row]++)] = Span{q.left(), q.left() + q.width()};
            }
        }
    }
};

DeviceContext::Impl& DeviceContext::impl() const {
    Impl& d = *impl_;
    if (target_ != nullptr) {
        if (d.dirty || d.imageWidth != target_->width() || d.imageHeight != target_->height()) {
            d.rebuild(*target_, clipped_, clip_);
        }
        d.bits = target_->isNull() ? nullptr : target_->bits();
        d.bytesPerLine = target_->bytesPerLine();
    }
    return d;
}

// ---------------------------------------------------------------- DeviceContext

DeviceContext::DeviceContext(QImage* target) : impl_(std::make_unique<Impl>()), target_(target) {
    if (target_ != nullptr && !target_->isNull()) {
        const QImage::Format f = target_->format();
        if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
            f != QImage::Format_ARGB32_Premultiplied) {
            *target_ = target_->convertToFormat(QImage::Format_RGB32);
        }
    }
}

DeviceContext::DeviceContext(Bitmap* target)
    : DeviceContext(target != nullptr ? &target->image() : nullptr) {}

DeviceContext::DeviceContext(Bitmap* target, const DeviceContext& compatible)
    : DeviceContext(target) {
    if (target == nullptr) return;
    if (compatible.vector_ != nullptr) {
        ownRecording_ = std::make_shared<VectorRecording>();
        target->setRecording(ownRecording_);
        vector_ = ownRecording_.get();
    } else {
        target->setRecording(nullptr);
    }
}

DeviceContext::DeviceContext(VectorSurface* surface, int width, int height)
    : impl_(std::make_unique<Impl>()) {
    // Only its size is used: clip boxes are worked out as for pixels.
    sizeOnly_ = std::make_unique<QImage>(std::max(width, 1), std::max(height, 1),
                                         QImage::Format_Mono);
    target_ = sizeOnly_.get();
    vector_ = surface;
}

VectorSurface* DeviceContext::vectorOut() const {
    if (vectorClipDirty_) {
        vector_->setClip(vectorClip());
        vectorClipDirty_ = false;
    }
    return vector_;
}

ClipShapes DeviceContext::vectorClip() const { return clipped_ ? clipShapes_ : ClipShapes{}; }

DeviceContext::~DeviceContext() = default;

void DeviceContext::record(const char* op, std::initializer_list<int32_t> args, Colour colour,
                           int penWidth, bool succeeded, std::string text) const {
    if (trace_ == nullptr) return;
    TraceCall call;
    call.op = op;
    call.args.assign(args.begin(), args.end());
    call.text = std::move(text);
    call.colour = colour;
    call.penWidth = penWidth;
    call.succeeded = succeeded;
    trace_->push_back(std::move(call));
}

void DeviceContext::setViewportOrg(int x, int y) { origin_ = Point{x, y}; }

int DeviceContext::setBkMode(int mode) {
    const int previous = bkMode_;
    if (mode == TRANSPARENT || mode == OPAQUE) bkMode_ = mode;
    return previous;
}

Colour DeviceContext::setBkColor(Colour colour) {
    return std::exchange(bkColour_, colour & 0xFFFFFFu);
}

unsigned DeviceContext::setTextAlign(unsigned flags) { return std::exchange(align_, flags); }

Colour DeviceContext::setTextColor(Colour colour) {
    return std::exchange(textColour_, colour & 0xFFFFFFu);
}

Pen DeviceContext::selectPen(const Pen& pen) { return std::exchange(pen_, pen); }

Brush DeviceContext::selectBrush(const Brush& brush) { return std::exchange(brush_, brush); }

void DeviceContext::setFont(const QFont& font) {
    font_ = font;
    impl_->metrics.reset();
}

std::vector<int> dashLengths(Dash dash) {
    switch (dash) {
        case Dash::Dash: return {5, 3};
        case Dash::Dot: return {1, 2};
        case Dash::DashDot: return {6, 2, 1, 2};
        case Dash::Solid: break;
    }
    return {};
}

bool dashOn(Dash dash, std::int64_t place) {
    const std::vector<int> lengths = dashLengths(dash);
    if (lengths.empty()) return true;
    std::int64_t period = 0;
    for (int n : lengths) period += n;
    std::int64_t at = ((place % period) + period) % period;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        if (at < lengths[k]) return k % 2 == 0;
        at -= lengths[k];
    }
    return false;
}

void DeviceContext::moveTo(int32_t x, int32_t y) {
    record("moveTo", {x, y}, pen_.colour, pen_.null ? 0 : pen_.width);
    current_ = Point{x, y};
}

void DeviceContext::lineTo(int32_t x, int32_t y) {
    const int width = std::clamp(pen_.width, 1, kMaxPenWidth);
    record("lineTo", {x, y}, pen_.colour, pen_.null ? 0 : width);
    const int64_t x0 = int64_t{current_.x} + origin_.x, y0 = int64_t{current_.y} + origin_.y;
    const int64_t x1 = int64_t{x} + origin_.x, y1 = int64_t{y} + origin_.y;
    current_ = Point{x, y};
    if (pen_.null || target_ == nullptr || target_->isNull()) return;
    const Impl& d = impl();
    if (d.box.empty()) return;

    const int64_t dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) return;  // the only point is the last one
    if (vector_ != nullptr) {
        // Through the centres of the end pixels, as the pixel path runs.
        gdi::Pen pen = pen_;
        pen.width = width;
        vectorOut()->line(QPointF(static_cast<double>(x0) + 0.5, static_cast<double>(y0) + 0.5),
                          QPointF(static_cast<double>(x1) + 0.5, static_cast<double>(y1) + 0.5),
                          pen);
        return;
    }
    const std::uint32_t pixel = kOpaque | pen_.colour;
    const bool solid = pen_.dash == Dash::Solid;

    // Path pixels that can touch the clip box through the pen's square.
    const int64_t lo = -(width - 1) / 2, hi = lo + width - 1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    const int64_t lowMajor = (xMajor ? d.box.left : d.box.top) - hi;
    const int64_t highMajor = (xMajor ? d.box.right : d.box.bottom) - 1 - lo;
    const int64_t lowMinor = (xMajor ? d.box.top : d.box.left) - hi;
    const int64_t highMinor = (xMajor ? d.box.bottom : d.box.right) - 1 - lo;
    const int64_t n = std::llabs(dMajor), a = std::llabs(dMinor);
    const int64_t s = dMajor > 0 ? 1 : -1, t = dMinor > 0 ? 1 : (dMinor < 0 ? -1 : 0);

    // Step i (0 <= i < n; the last point, i = n, is not drawn) is at
    // major0 + s*i, minor0 + t*k(i) with k(i) = floor((2ia + n - 1) / 2n):
    // the exact line rounded to the nearest pixel, halves toward the start.
    Wide first = 0, last = n - 1;
    if (s > 0) {
        first = std::max<Wide>(first, Wide(lowMajor) - major0);
        last = std::min<Wide>(last, Wide(highMajor) - major0);
    } else {
        first = std::max<Wide>(first, Wide(major0) - highMajor);
        last = std::min<Wide>(last, Wide(major0) - lowMajor);
    }
    if (first > last) return;
    if (t == 0) {
        if (minor0 < lowMinor || minor0 > highMinor) return;
    } else {
        const Wide kMin = t > 0 ? Wide(lowMinor) - minor0 : Wide(minor0) - highMinor;
        const Wide kMax = t > 0 ? Wide(highMinor) - minor0 : Wide(minor0) - lowMinor;
        if (kMax < 0) return;
        // k(i) >= kMin  <=>  2ia + n - 1 >= 2n kMin
        first = std::max(first, ceilDiv(2 * Wide(n) * kMin - n + 1, 2 * Wide(a)));
        // k(i) <= kMax  <=>  2ia + n - 1 < 2n (kMax + 1)
        last = std::min(last, ceilDiv(2 * Wide(n) * (kMax + 1) - n + 1, 2 * Wide(a)) - 1);
        if (first > last) return;
    }

    const Wide numerator = 2 * first * a + n - 1;
    int64_t k = static_cast<int64_t>(floorDiv(numerator, 2 * Wide(n)));
    int64_t rest = static_cast<int64_t>(numerator - Wide(k) * 2 * n);
    const int64_t twoN = 2 * n, twoA = 2 * a;
    for (int64_t i = static_cast<int64_t>(first); i <= static_cast<int64_t>(last); ++i) {
        const int64_t major = major0 + s * i, minor = minor0 + t * k;
        if (!solid && !dashOn(pen_.dash, major)) {
            // a gap of the pattern
        } else if (xMajor) {
            d.plotPen(major, minor, width, pixel);
        } else {
            d.plotPen(minor, major, width, pixel);
        }
        rest += twoA;
        if (rest >= twoN) {
            rest -= twoN;
            ++k;
        }
    }
}

bool DeviceContext::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int64_t l = int64_t{left} + origin_.x, t = int64_t{top} + origin_.y;
    int64_t r = int64_t{right} + origin_.x, b = int64_t{bottom} + origin_.y;
    const bool ok = ellipseSides(l, t, r, b);
    const int width = std::clamp(pen_.width, 1, kMaxPenWidth);
    record("ellipse", {left, top, right, bottom}, pen_.colour, pen_.null ? 0 : width, ok);
    if (!ok) return false;
    if (target_ == nullptr || target_->isNull() || (pen_.null && brush_.null)) return true;
    const Impl& d = impl();
    if (d.box.empty()) return true;
    if (vector_ != nullptr) {
        gdi::Pen pen = pen_;
        pen.width = width;
        vectorOut()->ellipse(QRectF(static_cast<double>(l), static_cast<double>(t),
                                    static_cast<double>(r - l), static_cast<double>(b - t)),
                             pen, brush_);
        return true;
    }

    const EllipseSpans spans(r - l, b - t);
    const int64_t lo = -(width - 1) / 2, hi = lo + width - 1;
    const int64_t rowFirst = std::max(t, d.box.top - (pen_.null ? 0 : hi));
    const int64_t rowLast = std::min(b - 1, d.box.bottom - 1 - (pen_.null ? 0 : lo));

    if (!brush_.null) {
        const std::uint32_t fill = kOpaque | brush_.colour;
        for (int64_t y = std::max(t, d.box.top); y <= std::min(b - 1, d.box.bottom - 1); ++y) {
            int64_t first = 0, last = 0;
            spans.row(y - t, first, last);
            d.fillRun(y, l + first, l + last + 1, fill);
        }
    }
    if (pen_.null) return true;

    // The outline: the pixels of each row that have a neighbour above, below,
    // left or right outside the ellipse.
    const std::uint32_t pixel = kOpaque | pen_.colour;
    // A broken outline keeps the pixels whose place round the centre (the
    // angle times the mean radius) falls on the pattern.
    const double centreX = 0.5 * static_cast<double>(r - l), centreY = 0.5 * static_cast<double>(b - t);
    const double meanRadius = 0.25 * static_cast<double>((r - l) + (b - t));
    const auto run = [&](int64_t y, int64_t x0, int64_t x1) {
        if (pen_.dash == Dash::Solid) {
            d.penRun(y, x0, x1, width, pixel);
            return;
        }
        for (int64_t x = x0; x <= x1; ++x) {
            const double angle = std::atan2(static_cast<double>(y - t) + 0.5 - centreY,
                                            static_cast<double>(x - l) + 0.5 - centreX);
            const auto place = static_cast<int64_t>(std::floor((angle + 3.141592653589793) * meanRadius));
            if (dashOn(pen_.dash, place)) d.plotPen(x, y, width, pixel);
        }
    };
    int64_t aboveFirst = 0, aboveLast = -1, first = 0, last = -1, belowFirst = 0, belowLast = -1;
    bool hasAbove = spans.row(rowFirst - 1 - t, aboveFirst, aboveLast);
    bool hasRow = spans.row(rowFirst - t, first, last);
    for (int64_t y = rowFirst; y <= rowLast; ++y) {
        const bool hasBelow = spans.row(y + 1 - t, belowFirst, belowLast);
        if (hasRow) {
            if (!hasAbove || !hasBelow) {
                run(y, l + first, l + last);
            } else {
                // Spans are nested, so the left part ends where the narrower
                // neighbour begins, and alike on the right.
                const int64_t leftEnd = std::max(first, std::max(aboveFirst, belowFirst) - 1);
                const int64_t rightStart = std::min(last, std::min(aboveLast, belowLast) + 1);
                if (leftEnd + 1 >= rightStart) {
                    run(y, l + first, l + last);
                } else {
                    run(y, l + first, l + leftEnd);
                    run(y, l + rightStart, l + last);
                }
            }
        }
        hasAbove = hasRow;
        aboveFirst = first;
        aboveLast = last;
        hasRow = hasBelow;
        first = belowFirst;
        last = belowLast;
    }
    return true;
}

void DeviceContext::setPixel(int32_t x, int32_t y, Colour colour) {
    record("setPixel", {x, y}, colour & 0xFFFFFFu, 0);
    if (target_ == nullptr || target_->isNull()) return;
    if (vector_ != nullptr) {
        const int64_t px = int64_t{x} + origin_.x, py = int64_t{y} + origin_.y;
        if (impl().visible(px, py)) {
            vectorOut()->fillRect(QRectF(static_cast<double>(px), static_cast<double>(py), 1, 1),
                                  colour & 0xFFFFFFu);
        }
        return;
    }
    impl().plot(int64_t{x} + origin_.x, int64_t{y} + origin_.y, kOpaque | (colour & 0xFFFFFFu));
}

void DeviceContext::fillPolygon(const QPolygonF& points, Colour colour) {
    {
        std::vector<std::int32_t> args;
        for (const QPointF& p : points) {
            args.push_back(static_cast<std::int32_t>(std::floor(p.x())));
            args.push_back(static_cast<std::int32_t>(std::floor(p.y())));
        }
        if (trace_ != nullptr) {
            TraceCall call;
            call.op = "fillPolygon";
            call.args = std::move(args);
            call.colour = colour & 0xFFFFFFu;
            trace_->push_back(std::move(call));
        }
    }
    if (target_ == nullptr || target_->isNull() || points.size() < 3) return;
    for (const QPointF& p : points) {
        // Far-off or undefined points: nothing a screen could show.
        if (!(std::abs(p.x()) < 1e9) || !(std::abs(p.y()) < 1e9)) return;
    }
    const QPolygonF device = points.translated(origin_.x, origin_.y);
    if (vector_ != nullptr) {
        vectorOut()->polygon(device, colour & 0xFFFFFFu);
        return;
    }
    const Impl& d = impl();
    const QRectF bounds = device.boundingRect();
    const int64_t x0 = std::max<int64_t>(d.box.left, static_cast<int64_t>(std::floor(bounds.left())));
    const int64_t x1 = std::min<int64_t>(d.box.right, static_cast<int64_t>(std::ceil(bounds.right())) + 1);
    const int64_t y0 = std::max<int64_t>(d.box.top, static_cast<int64_t>(std::floor(bounds.top())));
    const int64_t y1 = std::min<int64_t>(d.box.bottom, static_cast<int64_t>(std::ceil(bounds.bottom())) + 1);
    const std::uint32_t pixel = kOpaque | (colour & 0xFFFFFFu);
    for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
            const QPointF centre(static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5);
            if (device.containsPoint(centre, Qt::OddEvenFill)) d.plot(x, y, pixel);
        }
    }
}

void DeviceContext::patBlt(int32_t x, int32_t y, int32_t w, int32_t h, Rop rop) {
    record("patBlt", {x, y, w, h, static_cast<int32_t>(rop)}, brush_.colour, 0);
    if (target_ == nullptr || target_->isNull()) return;
    std::uint32_t pixel = 0;
    switch (rop) {
    case Rop::Blackness: pixel = kOpaque; break;
    case Rop::Whiteness: pixel = 0xFFFFFFFFu; break;
    case Rop::PatCopy:
        if (brush_.null) return;
        pixel = kOpaque | brush_.colour;
        break;
    default: return;  // the other operations need a source
    }
    int64_t x0 = int64_t{x} + origin_.x, y0 = int64_t{y} + origin_.y;
    int64_t x1 = x0 + w, y1 = y0 + h;
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    const Impl& d = impl();
    if (vector_ != nullptr) {
        // Only the part that can show, so that a huge box stays a sane number.
        const int64_t l = std::max(x0, d.box.left), r = std::min(x1, d.box.right);
        const int64_t t = std::max(y0, d.box.top), b = std::min(y1, d.box.bottom);
        if (l < r && t < b) {
            vectorOut()->fillRect(QRectF(static_cast<double>(l), static_cast<double>(t),
                                         static_cast<double>(r - l), static_cast<double>(b - t)),
                                  pixel & 0xFFFFFFu);
        }
        return;
    }
    for (int64_t row = std::max(y0, d.box.top); row < std::min(y1, d.box.bottom); ++row) {
        d.fillRun(row, x0, x1, pixel);
    }
}

void DeviceContext::bitBlt(int32_t x, int32_t y, int32_t w, int32_t h, const Bitmap& source,
                           int32_t sx, int32_t sy, Rop rop) {
    record("bitBlt", {x, y, w, h, sx, sy, static_cast<int32_t>(rop)}, 0, 0);
    if (rop == Rop::Blackness || rop == Rop::Whiteness || rop == Rop::PatCopy) {
        // No source needed; recorded once, as the blit above.
        std::vector<TraceCall>* saved = std::exchange(trace_, nullptr);
        patBlt(x, y, w, h, rop);
        trace_ = saved;
        return;
    }
    if (rop != Rop::SrcCopy && rop != Rop::SrcPaint && rop != Rop::SrcKeyBlack) return;
    if (target_ == nullptr || target_->isNull() || source.isNull() || w <= 0 || h <= 0) return;
    if (vector_ != nullptr) {
        vectorBlit(x, y, w, h, source, sx, sy, rop);
        return;
    }

    // A copy when the source is the target itself, or is not in a 32-bit form.
    QImage converted;
    const QImage* src = &source.image();
    const QImage::Format f = src->format();
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
         f != QImage::Format_ARGB32_Premultiplied) ||
        src->constBits() == static_cast<const QImage*>(target_)->constBits()) {
        converted = src->convertToFormat(QImage::Format_RGB32);
        converted.detach();
        src = &converted;
    }
    const Impl& d = impl();
    const int64_t dx = int64_t{x} + origin_.x, dy = int64_t{y} + origin_.y;
    // Only the part of the source rectangle inside the source is copied.
    const int64_t sx0 = std::max<int64_t>(sx, 0), sy0 = std::max<int64_t>(sy, 0);
    const int64_t sx1 = std::min<int64_t>(int64_t{sx} + w, src->width());
    const int64_t sy1 = std::min<int64_t>(int64_t{sy} + h, src->height());
    if (sx1 <= sx0 || sy1 <= sy0) return;
    const int64_t shiftX = dx - sx, shiftY = dy - sy;  // destination = source + shift
    const int64_t rowFirst = std::max(sy0 + shiftY, d.box.top);
    const int64_t rowLast = std::min(sy1 + shiftY, d.box.bottom);
    const bool orIn = rop == Rop::SrcPaint;
    const bool keyBlack = rop == Rop::SrcKeyBlack;
    for (int64_t row = rowFirst; row < rowLast; ++row) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(src->constScanLine(
            static_cast<int>(row - shiftY)));
        std::uint32_t* out = d.line(row);
        d.forEachRun(row, sx0 + shiftX, sx1 + shiftX, [&](int32_t a, int32_t b) {
            const std::uint32_t* from = in + (a - shiftX);
            if (keyBlack) {
                for (int32_t k = a; k < b; ++k, ++from) {
                    if ((*from & 0xFFFFFFu) != 0) out[k] = *from | kOpaque;
                }
            } else if (orIn) {
                for (int32_t k = a; k < b; ++k) out[k] |= *from++ | kOpaque;
            } else {
                for (int32_t k = a; k < b; ++k) out[k] = *from++ | kOpaque;
            }
        });
    }
}

void DeviceContext::vectorBlit(int32_t x, int32_t y, int32_t w, int32_t h, const Bitmap& source,
                               int32_t sx, int32_t sy, Rop rop) {
    const Impl& d = impl();
    if (d.box.empty()) return;
    const int64_t dx = int64_t{x} + origin_.x, dy = int64_t{y} + origin_.y;
    const int64_t sx0 = std::max<int64_t>(sx, 0), sy0 = std::max<int64_t>(sy, 0);
    const int64_t sx1 = std::min<int64_t>(int64_t{sx} + w, source.width());
    const int64_t sy1 = std::min<int64_t>(int64_t{sy} + h, source.height());
    if (sx1 <= sx0 || sy1 <= sy0) return;
    const int64_t shiftX = dx - sx, shiftY = dy - sy;
    const QRectF part(static_cast<double>(sx0 + shiftX), static_cast<double>(sy0 + shiftY),
                      static_cast<double>(sx1 - sx0), static_cast<double>(sy1 - sy0));
    VectorSurface* out = vectorOut();
    if (source.recording() != nullptr) {
        if (rop == Rop::SrcCopy) out->fillRect(part, source.ground());
        ClipShapes base = vectorClip();
        QPainterPath bounds;
        bounds.addRect(part);
        base.push_back(bounds);
        source.recording()->replay(*out, static_cast<double>(shiftX),
                                   static_cast<double>(shiftY), base);
        vectorClipDirty_ = true;  // the replay left its own clip
        return;
    }
    // The whole picture as it is (an SVG writes each picture once), else the part.
    const bool whole = sx0 == 0 && sy0 == 0 && sx1 == source.width() && sy1 == source.height();
    const QImage piece = whole ? source.image()
                               : source.image().copy(static_cast<int>(sx0), static_cast<int>(sy0),
                                                     static_cast<int>(sx1 - sx0),
                                                     static_cast<int>(sy1 - sy0));
    out->image(part.topLeft(), piece, rop != Rop::SrcCopy);
}

void DeviceContext::textOut(int32_t x, int32_t y, const char* text, int length) {
    const bool valid = text != nullptr && length > 0;
    const bool updateCp = (align_ & TA_UPDATECP) != 0;
    const Point at = updateCp ? current_ : Point{x, y};
    record("textOut", {at.x, at.y}, textColour_, 0, true,
           valid ? std::string(text, static_cast<std::size_t>(length)) : std::string());
    if (!valid) return;

    const QString s = QString::fromUtf8(text, length);
    Impl& d = *impl_;
    if (!d.metrics) d.metrics.emplace(font_);
    const QFontMetrics& fm = *d.metrics;
    const int64_t width = fm.horizontalAdvance(s);
    const int64_t ascent = fm.ascent(), height = int64_t{fm.ascent()} + fm.descent();

    int64_t left = int64_t{at.x} + origin_.x;
    const unsigned horizontal = align_ & TA_CENTER;
    if (horizontal == TA_CENTER) {
        left -= width / 2;
    } else if (horizontal == TA_RIGHT) {
        left -= width;
    }
    int64_t top = int64_t{at.y} + origin_.y;
    if ((align_ & TA_BASELINE) == TA_BASELINE) {
        top -= ascent;
    } else if (align_ & TA_BOTTOM) {
        top -= height;
    }
    if (updateCp) {
        if (horizontal == TA_LEFT) current_.x = saturate32(int64_t{current_.x} + width);
        if (horizontal == TA_RIGHT) current_.x = saturate32(int64_t{current_.x} - width);
    }
    if (target_ == nullptr || target_->isNull()) return;
    const Impl& c = impl();
    // Glyphs may overhang their cell a little; a cell far from the clip
    // draws nothing.
    const int64_t margin = height + 8;
    if (c.box.empty() || left + width + margin <= c.box.left || left - margin >= c.box.right ||
        top + height + margin <= c.box.top || top - margin >= c.box.bottom) {
        return;
    }
    if (vector_ != nullptr) {
        VectorSurface* out = vectorOut();
        if (bkMode_ == OPAQUE) {
            out->fillRect(QRectF(static_cast<double>(left), static_cast<double>(top),
                                 static_cast<double>(width), static_cast<double>(height)),
                          bkColour_);
        }
        out->text(QPointF(static_cast<double>(left), static_cast<double>(top + ascent)), s, font_,
                  textColour_);
        return;
    }
    if (bkMode_ == OPAQUE) {
        const std::uint32_t pixel = kOpaque | bkColour_;
        for (int64_t row = std::max(top, c.box.top); row < std::min(top + height, c.box.bottom);
             ++row) {
            c.fillRun(row, left, left + width, pixel);
        }
    }
    QPainter painter(target_);
    if (c.simple) {
        painter.setClipRect(QRect(static_cast<int>(c.box.left), static_cast<int>(c.box.top),
                                  static_cast<int>(c.box.right - c.box.left),
                                  static_cast<int>(c.box.bottom - c.box.top)));
    } else {
        painter.setClipRegion(c.region);
    }
    painter.setFont(font_);
    painter.setPen(QColor::fromRgb(kOpaque | textColour_));
    painter.drawText(QPoint(static_cast<int>(left), static_cast<int>(top + ascent)), s);
}

void DeviceContext::selectClipRgn(const Region* region) {
    if (region == nullptr) {
        clipped_ = false;
        clip_ = QRegion();
        clipShapes_.clear();
    } else {
        clipped_ = true;
        clip_ = region->qregion();
        clipShapes_ = region->shapes();
        if (clipShapes_.empty()) clipShapes_.emplace_back();  // nothing shows
    }
    impl_->dirty = true;
    vectorClipDirty_ = true;
}

void DeviceContext::offsetClipRgn(int dx, int dy) {
    if (!clipped_) return;
    clip_ = translateInWorld(clip_, dx, dy);
    for (QPainterPath& path : clipShapes_) path.translate(dx, dy);
    impl_->dirty = true;
    vectorClipDirty_ = true;
}

void DeviceContext::intersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const QRect r = worldRect(int64_t{left} + origin_.x, int64_t{top} + origin_.y,
                              int64_t{right} + origin_.x, int64_t{bottom} + origin_.y);
    if (!clipped_) {
        clipped_ = true;
        clip_ = target_ != nullptr ? QRegion(target_->rect()) : QRegion();
        clipShapes_.clear();
    }
    clip_ = clip_.intersected(r);
    QPainterPath box;
    if (!r.isEmpty()) box.addRect(QRectF(r));
    clipShapes_.push_back(box);
    impl_->dirty = true;
    vectorClipDirty_ = true;
}

Rect DeviceContext::getClipBox() const {
    if (target_ == nullptr) return {};
    const Impl& d = impl();
    if (d.box.empty()) return {};
    return Rect{saturate32(d.box.left - origin_.x), saturate32(d.box.top - origin_.y),
                saturate32(d.box.right - origin_.x), saturate32(d.box.bottom - origin_.y)};
}

DeviceContext::TextMetrics DeviceContext::textMetrics() const {
    Impl& d = *impl_;
    if (!d.metrics) d.metrics.emplace(font_);
    TextMetrics m;
    m.height = d.metrics->ascent() + d.metrics->descent();
    m.externalLeading = std::max(0, d.metrics->leading());
    m.aveCharWidth = d.metrics->averageCharWidth();
    m.variablePitch = !QFontInfo(font_).fixedPitch();
    return m;
}

}  // namespace nocturo::gdi
