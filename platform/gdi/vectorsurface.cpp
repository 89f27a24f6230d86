// Vector surfaces: the recording a bitmap keeps while it stands in for a
// vector device, and the surface over a QPainter (SVG, PDF, printers).
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QColor>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "platform/gdi/rasterrules.h"
#include "platform/gdi/vectorrecording.h"

namespace nocturo::gdi {

using namespace raster;


// Shapes drawn by a context over a bitmap while it stands in for a vector
// device; copying the bitmap onto a vector context draws them there.
QImage keyOutBlack(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((row[x] & 0xFFFFFFu) == 0) row[x] = 0;
        }
    }
    return out;
}

namespace {
QColor opaque(std::uint32_t colour) { return QColor::fromRgb(kOpaque | (colour & 0xFFFFFFu)); }

// A Qt pen for a drawing pen; the pattern starts at place along the line.
QPen qtPen(const Pen& pen, double place) {
    QPen out(opaque(pen.colour), pen.width);
    out.setCapStyle(Qt::FlatCap);
    const std::vector<int> lengths = dashLengths(pen.dash);
    if (!lengths.empty()) {
        // Qt counts dashes in pen widths.
        const double w = std::max(pen.width, 1);
        QList<qreal> pattern;
        for (int n : lengths) pattern << n / w;
        out.setDashPattern(pattern);
        out.setDashOffset(place / w);
    }
    return out;
}
}  // namespace

double dashPlace(QPointF from, QPointF to) {
    // The raster rule's place: the coordinate on the longer axis, counted the
    // way the line runs.
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    if (std::fabs(dx) >= std::fabs(dy)) return dx >= 0 ? from.x() : -from.x();
    return dy >= 0 ? from.y() : -from.y();
}

void PainterSurface::setClip(const ClipShapes& clip) {
    if (clip.empty()) {
        painter_.setClipping(false);
        return;
    }
    painter_.setClipPath(clip.front(), Qt::ReplaceClip);
    for (std::size_t k = 1; k < clip.size(); ++k) painter_.setClipPath(clip[k], Qt::IntersectClip);
}

void PainterSurface::line(QPointF from, QPointF to, const Pen& pen) {
    const bool smooth = painter_.testRenderHint(QPainter::Antialiasing);
    if (crispStrokes_ && smooth) painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setPen(qtPen(pen, dashPlace(from, to)));
    painter_.drawLine(from, to);
    if (crispStrokes_ && smooth) painter_.setRenderHint(QPainter::Antialiasing, true);
}

void PainterSurface::ellipse(const QRectF& box, const Pen& pen, const Brush& brush) {
    if (!brush.null) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(opaque(brush.colour));
        painter_.drawEllipse(box);
    }
    if (!pen.null) {
        const bool smooth = painter_.testRenderHint(QPainter::Antialiasing);
        if (crispStrokes_ && smooth) painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setPen(qtPen(pen, 0.0));
        painter_.setBrush(Qt::NoBrush);
        // The outline's pixels lie just inside the box.
        const QRectF outline = box.adjusted(0.5, 0.5, -0.5, -0.5);
        if (crispStrokes_ && painter_.device() != nullptr) {
            strokeVisibleArcs(outline, pen.width);
        } else {
            painter_.drawEllipse(outline);
        }
        if (crispStrokes_ && smooth) painter_.setRenderHint(QPainter::Antialiasing, true);
    }
}

void PainterSurface::strokeVisibleArcs(const QRectF& outline, int width) {
    // The area the device shows, in drawing coordinates, with room for the pen.
    const QPaintDevice* device = painter_.device();
    const QRectF pixels(0, 0, device->width(), device->height());
    // Whether the pixel ratio is in the device transform or not, the view is
    // within the larger of the two.
    const QRectF shown = painter_.deviceTransform()
                             .inverted()
                             .mapRect(pixels)
                             .united(painter_.worldTransform().inverted().mapRect(pixels))
                             .adjusted(-width - 1.0, -width - 1.0, width + 1.0, width + 1.0);
    const double a = outline.width() / 2, b = outline.height() / 2;
    const double radius = std::max(a, b);
    // A circle many times the picture's size costs the stroker its whole
    // length: follow only the parts in view, as chords within a tenth of a pixel.
    if (radius <= 2.0 * std::max(shown.width(), shown.height())) {
        painter_.drawEllipse(outline);
        return;
    }
    const QPointF centre = outline.center();
    const double step = std::sqrt(0.8 / radius);
    const int count = static_cast<int>(std::min(2e6, std::ceil(2 * 3.141592653589793 / step)));
    QPolygonF run;
    const auto flush = [&] {
        if (run.size() >= 2) painter_.drawPolyline(run);
        run.clear();
    };
    QPointF previous(centre.x() + a, centre.y());
    for (int k = 1; k <= count; ++k) {
        const double t = 2 * 3.141592653589793 * k / count;
        const QPointF p(centre.x() + a * std::cos(t), centre.y() + b * std::sin(t));
        if (QRectF(previous, p).normalized().adjusted(-1, -1, 1, 1).intersects(shown)) {
            if (run.isEmpty()) run << previous;
            run << p;
        } else {
            flush();
        }
        previous = p;
    }
    flush();
}

void PainterSurface::fillRect(const QRectF& box, std::uint32_t colour) {
    painter_.fillRect(box, opaque(colour));
}

void PainterSurface::polygon(const QPolygonF& points, std::uint32_t colour) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(opaque(colour));
    painter_.drawPolygon(points, Qt::OddEvenFill);
    painter_.setBrush(Qt::NoBrush);
}

void PainterSurface::image(QPointF at, const QImage& image, bool keyBlack) {
    painter_.drawImage(at, keyBlack ? keyOutBlack(image) : image);
}

void PainterSurface::text(QPointF baseline, const QString& text, const QFont& font,
                          std::uint32_t colour) {
    // Sized in device pixels so that the page's scale, not the printer's
    // resolution, sets the size.
    QFont sized(font);
    if (font.pixelSize() <= 0) {
        sized.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0))));
    }
    painter_.setFont(sized);
    painter_.setPen(opaque(colour));
    painter_.drawText(baseline, text);
}

}  // namespace nocturo::gdi
