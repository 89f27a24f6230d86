#include "render/gridlines.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "kernel/projection.h"
#include "kernel/transforms.h"

namespace nocturo {

namespace {

constexpr double kNearZero = 0.0001;
// The drawing layer outlines ellipses whose box is at most this many pixels a
// side (and takes 32-bit coordinates); larger image circles are followed by
// straight segments instead.
constexpr std::int64_t kLargestEllipseSide = 65535;
// How far a straight segment may stray from the circle it stands for: well
// under half a pixel, so that the segments cannot be told from the circle.
constexpr double kLargestSagitta = 0.25;
// The segments reach this far beyond the sky's rim, which the clip cuts off.
constexpr double kRimMargin = 2.0;
constexpr int kMostSegments = 4096;


// A point of the family's local frame: u across, w towards the image of the
// family's north pole (already negated by the caller when mirrored).
struct ScreenPoint {
    std::int32_t x;
    std::int32_t y;
};

ScreenPoint mapToScreen(double u, double w, const Angle& rotation) {
    const double x = u * rotation.cosine() + w * rotation.sine();
    const double y = u * rotation.sine() - w * rotation.cosine();
    return {toPixel(x), toPixel(y)};
}

// The part of the circle of radius r round (x, y) that lies within the disc
// of radius S + kRimMargin round the sky centre, as a broken line whose
// segments stray from the circle by at most kLargestSagitta: one straight
// segment when the whole visible arc is that flat. For circles too large
// for an ellipse (r well beyond the sky's radius).
void drawArcInSky(gdi::DeviceContext& dc, double x, double y, double r, double scale) {
    const double reach = scale + kRimMargin;
    const double centreDistance = std::hypot(x, y);
    const double gap = centreDistance - r;  // signed distance of the circle from the centre
    if (!(std::fabs(gap) < reach) || !(centreDistance > 0.0)) return;  // misses the sky
    // theta, half the angle (seen from the circle's centre) of the arc inside
    // the disc, from 1 - cos(theta) = (reach^2 - gap^2) / (2 dC r), written as
    // sin(theta / 2) so that nothing cancels when dC and r are both huge.
    const double sinHalf = std::sqrt((reach * reach - gap * gap) / (4.0 * centreDistance * r));
    const double theta = 2.0 * std::asin(std::min(1.0, sinHalf));
    const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - kLargestSagitta / r));
    const double wanted = std::ceil(2.0 * theta / step);  // clamped before it becomes an int
    const int segments =
        !(wanted < kMostSegments) ? kMostSegments : std::max(1, static_cast<int>(wanted));
    const double towardsCentre = std::atan2(-y, -x);
    for (int k = 0; k <= segments; ++k) {
        const double beta = towardsCentre - theta + 2.0 * theta * k / segments;
        const std::int32_t px = toPixel(x + r * std::cos(beta));
        const std::int32_t py = toPixel(y + r * std::sin(beta));
        if (k == 0) {
            dc.moveTo(px, py);
        } else {
            dc.lineTo(px, py);
        }
    }
}

// The circle of radius r round the local-frame point (u, w): an outline
// ellipse where the drawing layer can hold it, else the arc that crosses the
// sky as straight segments.
void drawImageCircle(gdi::DeviceContext& dc, double u, double w, double r,
                     const Angle& rotation, double scale) {
    const double x = u * rotation.cosine() + w * rotation.sine();
    const double y = u * rotation.sine() - w * rotation.cosine();
    const std::int64_t left = toPixel(x - r), top = toPixel(y - r);
    const std::int64_t right = toPixel(x + r), bottom = toPixel(y + r);
    const bool fits = right - left <= kLargestEllipseSide && bottom - top <= kLargestEllipseSide &&
                      left > INT32_MIN && top > INT32_MIN && right < INT32_MAX &&
                      bottom < INT32_MAX;
    if (fits && dc.ellipse(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                           static_cast<std::int32_t>(right),
                           static_cast<std::int32_t>(bottom))) {
        return;
    }
    drawArcInSky(dc, x, y, r, scale);
}

// The pens and hollow brush of one family, put back when it is done.
class FamilyPen {
public:
    FamilyPen(gdi::DeviceContext& dc, const gdi::Pen& pen)
        : dc_(dc), previousPen_(dc.selectPen(pen)), previousBrush_(dc.selectBrush(gdi::nullBrush())) {}
    ~FamilyPen() {
        dc_.selectBrush(previousBrush_);
        dc_.selectPen(previousPen_);
    }
    FamilyPen(const FamilyPen&) = delete;
    FamilyPen& operator=(const FamilyPen&) = delete;

private:
    gdi::DeviceContext& dc_;
    gdi::Pen previousPen_;
    gdi::Brush previousBrush_;
};

Angle degrees(double d) { return angleFromArcSeconds(d * 3600.0); }

AnglePair folded(AnglePair p) {
    p.foldOverPole();
    return p;
}

}  // namespace

std::int32_t toPixel(double v) { return toPixel32(v); }

GridFrame horizontalFrame(const ViewSettings& settings) {
    GridFrame frame;
    frame.centre = settings.horizonProjection != 0 ? AnglePair{Angle0, Angle0}
                                                   : AnglePair{Angle90, Angle0};
    frame.centre.foldOverPole();
    frame.rotation = Angle0;
    return frame;
}

GridFrame equatorialFrame(const ViewSettings& settings) {
    GridFrame frame;
    const Angle& latitude = settings.location.first;
    const Angle& longitude = settings.location.second;
    if (settings.horizonProjection == 0) {
        frame.centre = settings.location;
        frame.rotation = settings.viewAzimuth;
        return frame;
    }
    // The longitude stands in for the sidereal time, so right ascensions here
    // are counted from the Greenwich sidereal time.
    const AnglePair view = folded(AnglePair{Angle0, settings.viewAzimuth});
    frame.centre = horizontalToEquatorial(view, latitude, longitude);
    const AnglePair zenithSeen =
        equatorialToHorizontal(settings.location, frame.centre.first, frame.centre.second);
    frame.rotation = zenithSeen.second + Angle180;
    return frame;
}

GridFrame eclipticFrame(const ViewSettings& settings) {
    const Angle& latitude = settings.location.first;
    const Angle& longitude = settings.location.second;
    const Angle& gst = settings.greenwichSiderealTime;

    // The zenith and the horizon point of the view direction, in ecliptic terms.
    const AnglePair zenith =
        folded(equatorialToEcliptic(AnglePair{latitude, longitude + gst}));
    const AnglePair view = folded(AnglePair{Angle0, settings.viewAzimuth});
    const AnglePair q = horizontalToEquatorial(view, latitude, longitude);
    const AnglePair ahead = folded(equatorialToEcliptic(AnglePair{q.first, q.second + gst}));

    GridFrame frame;
    if (settings.horizonProjection != 0) {
        frame.centre = ahead;
        frame.rotation =
            equatorialToHorizontal(zenith, ahead.first, ahead.second).second + Angle180;
    } else {
        frame.centre = zenith;
        frame.rotation = equatorialToHorizontal(ahead, zenith.first, zenith.second).second;
    }
    return frame;
}

void drawParallel(const AnglePair& centre, gdi::DeviceContext& dc, double scale, const Angle& A,
                  const Angle& rotation, std::int16_t mirrored) {
    const Angle& e = centre.first;
    const double D = e.sine() + A.sine();
    if (std::fabs(D) > kNearZero) {
        const double r = scale * A.cosine() / D;
        double c = scale * e.cosine() / D;
        if (mirrored != 0) c = -c;
        drawImageCircle(dc, 0.0, c, std::fabs(r), rotation, scale);
        return;
    }
    // The image is a straight line (the circle passes through the point
    // opposite the projection centre): the chord across the disc of radius S
    // at distance t from the centre.
    double t = scale * A.tangent();
    if (mirrored != 0) t = -t;
    const double q = scale * scale - t * t;
    if (!(q >= 0.0)) return;  // the chord misses the disc: nothing to draw
    const double h = std::sqrt(q);
    const ScreenPoint from = mapToScreen(h, t, rotation);
    const ScreenPoint to = mapToScreen(-h, t, rotation);
    dc.moveTo(from.x, from.y);
    dc.lineTo(to.x, to.y);
}

void drawMeridian(const AnglePair& centre, gdi::DeviceContext& dc, double scale, const Angle& M,
                  const Angle& rotation, std::int16_t mirrored) {
    const Angle& e = centre.first;
    const Angle delta = M - centre.second;
    if (std::fabs(e.cosine()) > kNearZero && std::fabs(delta.sine()) > kNearZero) {
        const double r = scale / (e.cosine() * delta.sine());
        const double u = -scale / (delta.tangent() * e.cosine());
        double w = -scale * e.tangent();
        if (mirrored != 0) w = -w;
        drawImageCircle(dc, u, w, std::fabs(r), rotation, scale);
        return;
    }
    // The image is a straight line (the meridian passes through the projection
    // centre, or the centre is at the family's pole): through the image of the
    // family's pole, as two segments.
    const double u1 = -scale * delta.sine() * e.sine();
    double w1 = scale * delta.cosine();
    if (mirrored != 0) w1 = -w1;
    double d;
    if (e.sine() >= 0.0) {
        Angle h1;
        h1.setArcSeconds((e - Angle90).arcSeconds / 2.0);
        d = -scale * h1.tangent();
    } else {
        Angle h2;
        h2.setArcSeconds((e - AngleMinus90).arcSeconds / 2.0);
        d = -scale * h2.tangent();
    }
    if (mirrored != 0) d = -d;
    const ScreenPoint p1 = mapToScreen(u1, w1, rotation);
    const ScreenPoint middle = mapToScreen(0.0, d, rotation);
    const ScreenPoint p3 = mapToScreen(-u1, -w1, rotation);
    dc.moveTo(p1.x, p1.y);
    dc.lineTo(middle.x, middle.y);
    dc.lineTo(p3.x, p3.y);
}

void drawAltitudeLines(const ViewSettings& settings, gdi::DeviceContext& dc, double scale,
                       const Palette& palette) {
    if (settings.showAltitudeLines == 0) return;
    const GridFrame frame = horizontalFrame(settings);
    FamilyPen pen(dc, palette.altitudeLines.pen());
    for (int a = 0; a <= 75; a += 15) {
        drawParallel(frame.centre, dc, scale, degrees(a), frame.rotation, 0);
    }
}

void drawAzimuthLines(const ViewSettings& settings, gdi::DeviceContext& dc, double scale,
                      const Palette& palette) {
    if (settings.showAzimuthLines == 0) return;
    const GridFrame frame = horizontalFrame(settings);
    FamilyPen pen(dc, palette.azimuthLines.pen());
    for (int z = 0; z <= 165; z += 15) {
        drawMeridian(frame.centre, dc, scale, degrees(z) - settings.viewAzimuth, frame.rotation,
                     0);
    }
}

void drawRightAscensionLines(const ViewSettings& settings, gdi::DeviceContext& dc,
                             double scale,
                             const Palette& palette) {
    if (settings.showRightAscensionLines == 0) return;
    const GridFrame frame = equatorialFrame(settings);
    FamilyPen pen(dc, palette.rightAscensionLines.pen());
    const double g = settings.greenwichSiderealTime.signedArcSeconds() / 3600.0;
    for (int h = 0; h <= 150; h += 30) {
        drawMeridian(frame.centre, dc, scale, angleFromArcSeconds((h - g) * 3600.0),
                     frame.rotation, 1);
    }
}

void drawDeclinationLines(const ViewSettings& settings, gdi::DeviceContext& dc, double scale,
                          const Palette& palette) {
    if (settings.showDeclinationLines == 0) return;
    const GridFrame frame = equatorialFrame(settings);
    const gdi::Pen thin = palette.declinationLines.pen();
    const gdi::Pen equator = palette.declinationLines.pen(1);
    FamilyPen pen(dc, thin);
    const double e = frame.centre.first.signedArcSeconds() / 3600.0;
    for (int d = -60; d <= 60; d += 30) {
        // Only circles that can reach the hemisphere round the projection centre.
        if (!(e - 90 < d && d < e + 90)) continue;
        dc.selectPen(d == 0 ? equator : thin);
        drawParallel(frame.centre, dc, scale, degrees(d), frame.rotation, 1);
    }
}

void drawEcliptic(const ViewSettings& settings, gdi::DeviceContext& dc, double scale,
                  const Palette& palette) {
    if (settings.showEcliptic == 0) return;
    const GridFrame frame = eclipticFrame(settings);
    FamilyPen pen(dc, palette.eclipticLine.pen());
    drawParallel(frame.centre, dc, scale, Angle0, frame.rotation, 1);
}

void drawCelestialLongitudeLines(const ViewSettings& settings, gdi::DeviceContext& dc,
                                 double scale,
                                 const Palette& palette) {
    if (settings.showCelestialLongitudeLines == 0) return;
    const GridFrame frame = eclipticFrame(settings);
    FamilyPen pen(dc, palette.longitudeLines.pen());
    for (int lambda = 0; lambda <= 135; lambda += 45) {
        drawMeridian(frame.centre, dc, scale, degrees(lambda), frame.rotation, 1);
    }
}

}  // namespace nocturo
