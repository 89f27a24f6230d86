#include "render/gridlines.h"

#include <cmath>

#include "kernel/projection.h"
#include "kernel/transforms.h"

namespace nocturo {

namespace {

constexpr double kNearZero = 0.0001;
constexpr double kLargestCircle = 16000.0;  // pixels, on the image circle's radius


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

// Outline of the circle of radius r round the local-frame point (u, w).
bool drawImageCircle(gdi::DeviceContext& dc, double u, double w, double r,
                     const Angle& rotation) {
    const double x = u * rotation.cosine() + w * rotation.sine();
    const double y = u * rotation.sine() - w * rotation.cosine();
    return dc.ellipse(toPixel(x - r), toPixel(y - r), toPixel(x + r), toPixel(y + r));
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
        double r = scale * A.cosine() / D;
        if (std::fabs(r) < kLargestCircle) {
            double c = scale * e.cosine() / D;
            if (mirrored != 0) c = -c;
            r = std::fabs(r);
            if (drawImageCircle(dc, 0.0, c, r, rotation)) return;
        }
    }
    // A straight chord across the disc of radius S at distance t from the centre.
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
        if (std::fabs(r) < kLargestCircle) {
            const double u = -scale / (delta.tangent() * e.cosine());
            double w = -scale * e.tangent();
            if (mirrored != 0) w = -w;
            if (drawImageCircle(dc, u, w, std::fabs(r), rotation)) return;
        }
    }
    // A straight line through the image of the family's pole, as two segments.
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
    FamilyPen pen(dc, gdi::solidPen(1, palette.horizontalLines));
    for (int a = 0; a <= 75; a += 15) {
        drawParallel(frame.centre, dc, scale, degrees(a), frame.rotation, 0);
    }
}

void drawAzimuthLines(const ViewSettings& settings, gdi::DeviceContext& dc, double scale,
                      const Palette& palette) {
    if (settings.showAzimuthLines == 0) return;
    const GridFrame frame = horizontalFrame(settings);
    FamilyPen pen(dc, gdi::solidPen(1, palette.horizontalLines));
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
    FamilyPen pen(dc, gdi::solidPen(1, palette.equatorialLines));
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
    const gdi::Pen thin = gdi::solidPen(1, palette.equatorialLines);
    const gdi::Pen equator = gdi::solidPen(2, palette.equatorialLines);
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
    FamilyPen pen(dc, gdi::solidPen(1, palette.eclipticLines));
    drawParallel(frame.centre, dc, scale, Angle0, frame.rotation, 1);
}

void drawCelestialLongitudeLines(const ViewSettings& settings, gdi::DeviceContext& dc,
                                 double scale,
                                 const Palette& palette) {
    if (settings.showCelestialLongitudeLines == 0) return;
    const GridFrame frame = eclipticFrame(settings);
    FamilyPen pen(dc, gdi::solidPen(1, palette.eclipticLines));
    for (int lambda = 0; lambda <= 135; lambda += 45) {
        drawMeridian(frame.centre, dc, scale, degrees(lambda), frame.rotation, 1);
    }
}

}  // namespace nocturo
