// The reference lines must pass through the stars that lie on them: the lines
// are computed while painting, the stars by the staged computation, so this
// ties the grid frames to the projection of the sky itself.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/transforms.h"
#include "render/gridlines.h"
#include "render_test_support.h"
#include "sky/stages.h"

namespace nocturo {
namespace {

// The sky radius in pixels is used by both sides of the comparison: advanceStar places the stars
// with it and every draw call takes it as S. Stars within two pixels of this rim are skipped
// below.
constexpr std::int16_t kScale = 200;

using testing::deg;
using testing::View;

// In the catalogue's own year, so that precession moves nothing.
ViewSettings settingsFor(const View& v) {
    return testing::viewSettings(v, dayNumberFromDate(2000, 3, 10), 21.5);
}

// Carries an equatorial position through the stages; false when not in view.
bool projectEquatorial(const AnglePair& eq, const ViewSettings& s, double& x, double& y) {
    // The declination goes through signedRadians so that southern declinations are stored as
    // negative values rather than near two pi.
    StarRecord star;
    star.declination = static_cast<float>(signedRadians(eq.first));
    star.rightAscension = static_cast<float>(eq.second.radians());
    star.stage = kStageAwaitsPrecession;
    // The star starts awaiting precession and is advanced once per level, counting down from
    // LevelPrecession to LevelProjection. This relies on precession being the highest level and
    // projection the lowest.
    for (int level = LevelPrecession; level >= LevelProjection; --level) {
        advanceStar(star, s, level, kScale);
    }
    // A star that the stages leave short of the on-screen stage, for instance below the horizon,
    // counts as out of view.
    if (star.stage != kStageOnScreen) return false;
    x = star.screenX;
    y = star.screenY;
    return true;
}

// Distance from (x, y) to what the trace drew: circles and polylines.
double distanceToDrawing(const std::vector<gdi::TraceCall>& trace, double x, double y) {
    // The start value is far beyond any tolerance, so an empty trace fails every check instead of
    // passing.
    double best = 1e18;
    double fromX = 0, fromY = 0;
    for (const gdi::TraceCall& c : trace) {
        if (c.op == "ellipse") {
            // Ellipse arguments are taken as a left, top, right, bottom box, and every ellipse is
            // treated as a circle with half the box width as radius. The distance to its outline
            // is then |distance to centre − r|. For example, box (−10, −10, 10, 10) and point (13,
            // 0) give 3.
            const double cx = (c.args[0] + c.args[2]) / 2.0, cy = (c.args[1] + c.args[3]) / 2.0;
            const double r = (c.args[2] - c.args[0]) / 2.0;
            best = std::min(best, std::fabs(std::hypot(x - cx, y - cy) - r));
        } else if (c.op == "moveTo") {
            // moveTo only sets the start of the next segment. Each lineTo measures against the
            // segment from there and then moves the start on, so consecutive lineTo calls form one
            // polyline.
            fromX = c.args[0];
            fromY = c.args[1];
        } else if (c.op == "lineTo") {
            const double toX = c.args[0], toY = c.args[1];
            const double dx = toX - fromX, dy = toY - fromY;
            const double len2 = dx * dx + dy * dy;
            // t is where the point projects onto the segment. Clamping it to [0, 1] measures to
            // the nearer endpoint beyond the ends, and a zero-length segment measures to its
            // start. For example, segment (0,0)–(10,0) and point (15,3) give t = 1.5, clamped to
            // 1, at distance hypot(5, 3) ≈ 5.83.
            double t = len2 > 0 ? ((x - fromX) * dx + (y - fromY) * dy) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(x - (fromX + t * dx), y - (fromY + t * dy)));
            fromX = toX;
            fromY = toY;
        }
    }
    return best;
}

struct Line {
    std::string name;
    // Draws the one line with the family's frame.
    std::function<void(const ViewSettings&, gdi::DeviceContext&)> draw;
    // Equatorial position of the point at parameter p (degrees) along the line.
    std::function<AnglePair(const ViewSettings&, double)> pointAt;
};

std::vector<Line> lines() {
    const double S = kScale;
    return {
        {"altitude 30",
         [=](const ViewSettings& s, gdi::DeviceContext& dc) {
             const GridFrame f = horizontalFrame(s);
             drawParallel(f.centre, dc, S, deg(30), f.rotation, 0);
         },
         [](const ViewSettings& s, double p) {
             return horizontalToEquatorial(AnglePair{deg(30), deg(p)}, s.location.first,
                                           s.localSiderealTime);
         }},
        {"azimuth 60",
         [=](const ViewSettings& s, gdi::DeviceContext& dc) {
             const GridFrame f = horizontalFrame(s);
             // The horizontal frame measures meridians from the view direction, so the azimuth is
             // given relative to viewAzimuth.
             drawMeridian(f.centre, dc, S, deg(60) - s.viewAzimuth, f.rotation, 0);
         },
         [](const ViewSettings& s, double p) {
             // Over p from 0 to 360 the altitude p/4 runs from 0 to 90. Below 180 the point lies
             // on azimuth 60, above it on azimuth 240, so both halves of the meridian are covered.
             AnglePair h{deg(p / 4), deg(p < 180 ? 60 : 240)};
             return horizontalToEquatorial(h, s.location.first, s.localSiderealTime);
         }},
        {"right ascension 4h",
         [=](const ViewSettings& s, gdi::DeviceContext& dc) {
             const GridFrame f = equatorialFrame(s);
             const double g = s.greenwichSiderealTime.signedArcSeconds() / 3600.0;
             // Right ascension 4h is 60 degrees. The equatorial frame is given it minus the
             // Greenwich sidereal time, both in degrees, and the result is converted to arc
             // seconds.
             drawMeridian(f.centre, dc, S, angleFromArcSeconds((60 - g) * 3600.0), f.rotation, 1);
         },
         [](const ViewSettings&, double p) {
             // The declination p/4 − 45 sweeps from −45 to +45, on right ascension 60 for the
             // first half of p and 240 for the second.
             return AnglePair{deg(p / 4 - 45), deg(p < 180 ? 60 : 240)};
         }},
        {"declination 30",
         [=](const ViewSettings& s, gdi::DeviceContext& dc) {
             const GridFrame f = equatorialFrame(s);
             drawParallel(f.centre, dc, S, deg(30), f.rotation, 1);
         },
         [](const ViewSettings&, double p) { return AnglePair{deg(30), deg(p)}; }},
        {"equator",
         [=](const ViewSettings& s, gdi::DeviceContext& dc) {
             const GridFrame f = equatorialFrame(s);
             drawParallel(f.centre, dc, S, Angle0, f.rotation, 1);
         },
         [](const ViewSettings&, double p) { return AnglePair{Angle0, deg(p)}; }},
        {"ecliptic",
         [=](const ViewSettings& s, gdi::DeviceContext& dc) {
             const GridFrame f = eclipticFrame(s);
             drawParallel(f.centre, dc, S, Angle0, f.rotation, 1);
         },
         [](const ViewSettings&, double p) {
             return eclipticToEquatorial(AnglePair{Angle0, deg(p)});
         }},
        {"celestial longitude 90",
         [=](const ViewSettings& s, gdi::DeviceContext& dc) {
             const GridFrame f = eclipticFrame(s);
             drawMeridian(f.centre, dc, S, deg(90), f.rotation, 1);
         },
         [](const ViewSettings&, double p) {
             // The same sweep is made in ecliptic latitude, along longitudes 90 and 270, and
             // converted to equatorial coordinates.
             return eclipticToEquatorial(
                 AnglePair{deg(p / 4 - 45), deg(p < 180 ? 90 : 270)});
         }},
    };
}

TEST(GridAgainstStars, EveryLinePassesThroughTheStarsOnIt) {
    const std::vector<View> views = {
        {"Horizon north, 45 N", 45, -75, 0, true},
        {"Horizon south-east, 45 N", 45, -75, 135, true},
        {"Horizon west, 33 S", -33.5, 151, 270, true},
        {"Zenith, 45 N", 45, -75, 0, false},
        {"Zenith turned, 20 S", -20, 30, 250, false},
        {"Zenith, 60 N", 60, 10, 75, false},
    };
    const std::vector<Line> all = lines();
    std::vector<int> checked(all.size(), 0);
    for (const View& view : views) {
        const ViewSettings s = settingsFor(view);
        for (std::size_t k = 0; k < all.size(); ++k) {
            const Line& line = all[k];
            SCOPED_TRACE(std::string(view.name) + ": " + line.name);
            // A 1 × 1 image only backs the context. The check uses the traced calls, whose
            // coordinates are not clipped to this image.
            QImage image(1, 1, QImage::Format_RGB32);
            gdi::DeviceContext dc(&image);
            std::vector<gdi::TraceCall> trace;
            dc.setTrace(&trace);
            line.draw(s, dc);
            int& inView = checked[k];
            // Points are taken every 7.5 degrees of p, so each line is checked at 48 points in
            // each view where they are visible.
            for (double p = 0; p < 360; p += 7.5) {
                double x = 0, y = 0;
                if (!projectEquatorial(line.pointAt(s, p), s, x, y)) continue;
                if (std::hypot(x, y) > kScale - 2) continue;  // chords end at the rim
                ++inView;
                EXPECT_LT(distanceToDrawing(trace, x, y), 2.5) << "at p = " << p << ", star ("
                                                               << x << ", " << y << ")";
            }
        }
    }
    // Not every line is in every view, but each was checked in several.
    for (std::size_t k = 0; k < all.size(); ++k) {
        // At least ten checked points per line across all views keep a line that never comes into
        // view from passing with nothing checked.
        EXPECT_GE(checked[k], 10) << all[k].name;
    }
}

}  // namespace
}  // namespace nocturo
