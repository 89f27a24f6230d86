#include "render/gridlines.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "render_test_support.h"

namespace nocturo {
namespace {

using testing::callsNamed;
using testing::filledImage;
using testing::kBlack;
using testing::pixelAt;

constexpr double kScale = 200.0;

Angle deg(double d) { return angleFromArcSeconds(d * 3600.0); }

// Records the calls of a layer on a dc with the sky centre at (250, 250).
struct GridCanvas {
    QImage image = filledImage(500, 500, kBlack);
    gdi::DeviceContext dc{&image};
    std::vector<gdi::TraceCall> trace;
    GridCanvas() {
        dc.setViewportOrg(250, 250);
        dc.setTrace(&trace);
    }
    gdi::Colour at(int x, int y) const { return pixelAt(image, x + 250, y + 250); }
};

ViewSettings viewAt(double latitude, double longitude, bool horizon, double viewAzimuth = 0) {
    ViewSettings s;
    s.location.first = deg(latitude);
    s.location.second = deg(longitude);
    s.horizonProjection = horizon ? 1 : 0;
    s.viewAzimuth = deg(viewAzimuth);
    s.greenwichSiderealTime = deg(37.25);
    return s;
}

std::vector<std::int32_t> box(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    return {l, t, r, b};
}

TEST(GridToPixel, RoundsDownAfterAHundredthAndNeverConvertsNaN) {
    EXPECT_EQ(toPixel(-0.3), -1);
    EXPECT_EQ(toPixel(0.995), 1);
    EXPECT_EQ(toPixel(199.99999999999997), 200);
    EXPECT_EQ(toPixel(1e30), 2147483647);
    EXPECT_EQ(toPixel(-1e30), -2147483647 - 1);
    EXPECT_EQ(toPixel(std::nan("")), -2147483647 - 1);
}

TEST(AltitudeLines, HorizonViewHorizonIsTheChordAndFifteenDegreesAnEllipse) {
    GridCanvas c;
    ViewSettings s = viewAt(45, -75, true);
    s.showAltitudeLines = 1;
    drawAltitudeLines(s, c.dc, kScale);
    ASSERT_GE(c.trace.size(), 3u);
    EXPECT_EQ(c.trace[0].op, "moveTo");
    EXPECT_EQ(c.trace[0].args, (std::vector<std::int32_t>{200, 0}));
    EXPECT_EQ(c.trace[1].op, "lineTo");
    EXPECT_EQ(c.trace[1].args, (std::vector<std::int32_t>{-200, 0}));
    EXPECT_EQ(c.trace[2].op, "ellipse");
    EXPECT_EQ(c.trace[2].args, box(-747, -1520, 746, -27));
    EXPECT_EQ(callsNamed(c.trace, "ellipse").size(), 5u);  // 15 .. 75 degrees
    for (const gdi::TraceCall& call : c.trace) {
        EXPECT_EQ(call.colour, gdi::rgb(0, 0, 255));
        EXPECT_EQ(call.penWidth, 1);
    }
}

TEST(AltitudeLines, ZenithViewCirclesRoundTheCentre) {
    GridCanvas c;
    ViewSettings s = viewAt(45, -75, false, 123);
    s.showAltitudeLines = 1;
    drawAltitudeLines(s, c.dc, kScale);
    const auto ellipses = callsNamed(c.trace, "ellipse");
    ASSERT_EQ(ellipses.size(), 6u);
    EXPECT_EQ(ellipses[0].args, box(-200, -200, 200, 200));
    EXPECT_EQ(ellipses[3].args, box(-83, -83, 82, 82));
    EXPECT_EQ(ellipses[5].args, box(-27, -27, 26, 26));
    // Only the outline: the centre stays black, the top of the horizon is blue.
    EXPECT_EQ(c.at(0, 0), kBlack);
    EXPECT_EQ(c.at(0, -200), gdi::rgb(0, 0, 255));
}

TEST(AzimuthLines, ZenithViewEveryLineIsADiameter) {
    GridCanvas c;
    ViewSettings s = viewAt(45, -75, false, 30);
    s.showAzimuthLines = 1;
    drawAzimuthLines(s, c.dc, kScale);
    ASSERT_EQ(c.trace.size(), 36u);  // 12 lines of moveTo, lineTo, lineTo
    for (std::size_t k = 0; k < c.trace.size(); k += 3) {
        SCOPED_TRACE(k / 3);
        const auto& start = c.trace[k].args;
        const auto& middle = c.trace[k + 1].args;
        const auto& end = c.trace[k + 2].args;
        EXPECT_EQ(c.trace[k].op, "moveTo");
        EXPECT_EQ(middle, (std::vector<std::int32_t>{0, 0}));
        EXPECT_NEAR(std::hypot(start[0], start[1]), 200.0, 1.5);
        EXPECT_LE(std::abs(start[0] + end[0]), 1);
        EXPECT_LE(std::abs(start[1] + end[1]), 1);
    }
    // Azimuth 30 is the view direction: the line is the vertical diameter.
    EXPECT_EQ(c.trace[6].args[0], 0);
    EXPECT_EQ(std::abs(c.trace[6].args[1]), 200);
}

TEST(AzimuthLines, HorizonViewLinesPassThroughZenithAndNadir) {
    GridCanvas c;
    ViewSettings s = viewAt(45, -75, true, 10);
    s.showAzimuthLines = 1;
    drawAzimuthLines(s, c.dc, kScale);
    for (const gdi::TraceCall& e : callsNamed(c.trace, "ellipse")) {
        const double cx = (e.args[0] + e.args[2]) / 2.0;
        const double cy = (e.args[1] + e.args[3]) / 2.0;
        const double r = (e.args[2] - e.args[0]) / 2.0;
        EXPECT_NEAR(std::hypot(cx, cy + 200), r, 1.5);
        EXPECT_NEAR(std::hypot(cx, cy - 200), r, 1.5);
    }
}

TEST(RightAscensionLines, HourCirclesMeetAtTheCelestialPole) {
    for (double latitude : {20.0, 45.0, 70.0}) {
        SCOPED_TRACE(latitude);
        GridCanvas c;
        ViewSettings s = viewAt(latitude, 12, true, 0);
        s.showRightAscensionLines = 1;
        drawRightAscensionLines(s, c.dc, kScale);
        // Looking north, the pole stands straight above the centre.
        const double poleY = -kScale * std::tan(latitude / 2 * kPi / 180);
        int circles = 0;
        for (const gdi::TraceCall& e : c.trace) {
            EXPECT_EQ(e.colour, gdi::rgb(0, 255, 255));
            if (e.op != "ellipse") continue;
            ++circles;
            const double cx = (e.args[0] + e.args[2]) / 2.0;
            const double cy = (e.args[1] + e.args[3]) / 2.0;
            const double r = (e.args[2] - e.args[0]) / 2.0;
            EXPECT_NEAR(std::hypot(cx, cy - poleY), r, 1.5);
        }
        EXPECT_GE(circles, 4);
    }
}

TEST(DeclinationLines, CirclesThatCannotReachTheViewAreSkippedAndTheEquatorIsWide) {
    // Zenith view from latitude 60: the projection centre is at declination 60.
    GridCanvas c;
    ViewSettings s = viewAt(60, 0, false);
    s.showDeclinationLines = 1;
    drawDeclinationLines(s, c.dc, kScale);
    const auto ellipses = callsNamed(c.trace, "ellipse");
    ASSERT_EQ(ellipses.size(), 3u);  // 0, 30, 60; not -60, -30
    EXPECT_EQ(c.trace.size(), 3u);
    EXPECT_EQ(ellipses[0].penWidth, 2);
    EXPECT_EQ(ellipses[1].penWidth, 1);
    EXPECT_EQ(ellipses[2].penWidth, 1);
}

TEST(DeclinationLines, TheBoundsAreStrictSoAtThePoleTheEquatorIsLeftOut) {
    GridCanvas c;
    ViewSettings s = viewAt(90, 0, false);
    s.showDeclinationLines = 1;
    drawDeclinationLines(s, c.dc, kScale);
    const auto ellipses = callsNamed(c.trace, "ellipse");
    ASSERT_EQ(ellipses.size(), 2u);  // 30 and 60: 0 is not greater than 90 - 90
    EXPECT_EQ(c.trace.size(), 2u);
    EXPECT_EQ(ellipses[0].args, box(-116, -116, 115, 115));
    EXPECT_EQ(ellipses[0].penWidth, 1);
    EXPECT_EQ(ellipses[1].penWidth, 1);
}

TEST(DeclinationLines, OnlyTheEquatorIsTwoPixelsWide) {
    // Zenith view from the equator looking north: the equator crosses the
    // zenith from east to west, a straight line along y = 0.
    GridCanvas c;
    ViewSettings s = viewAt(0, 0, false);
    s.showDeclinationLines = 1;
    drawDeclinationLines(s, c.dc, kScale);
    const gdi::Colour cyan = gdi::rgb(0, 255, 255);
    auto runAt = [&](int x, int fromY, int toY) {
        int n = 0;
        for (int y = fromY; y <= toY; ++y) n += c.at(x, y) == cyan ? 1 : 0;
        return n;
    };
    EXPECT_EQ(runAt(100, -3, 3), 2);
    EXPECT_EQ(runAt(-100, -3, 3), 2);
    // The -30 degree circle crosses the vertical through the centre at y = -54.
    EXPECT_EQ(runAt(0, -80, -20), 1);
}

TEST(Ecliptic, ZenithAtTheNorthPoleIsACircleOffsetByTheObliquity) {
    GridCanvas c;
    ViewSettings s = viewAt(90, 0, false);
    s.showEcliptic = 1;
    drawEcliptic(s, c.dc, kScale);
    const auto ellipses = callsNamed(c.trace, "ellipse");
    ASSERT_EQ(ellipses.size(), 1u);
    const auto& a = ellipses[0].args;
    const double eps = Obliquity.radians();
    // The ecliptic's pole stands at zenith distance eps, so the centre's
    // ecliptic latitude is 90 - eps.
    const double e = kPi / 2 - eps;
    const double r = kScale / std::sin(e);
    const double d = kScale * std::cos(e) / std::sin(e);
    EXPECT_NEAR((a[2] - a[0]) / 2.0, r, 1.0);
    EXPECT_NEAR(std::hypot((a[0] + a[2]) / 2.0, (a[1] + a[3]) / 2.0), d, 1.0);
    EXPECT_EQ(ellipses[0].colour, gdi::rgb(255, 0, 0));
}

TEST(CelestialLongitudeLines, FourGreatCirclesThroughTheEclipticPole) {
    GridCanvas c;
    ViewSettings s = viewAt(90, 0, false);
    s.showCelestialLongitudeLines = 1;
    drawCelestialLongitudeLines(s, c.dc, kScale);
    // Seen from the north pole the ecliptic pole lies 23.4 degrees from the
    // zenith; every line must pass through its image.
    const double poleDistance = kScale * std::tan(Obliquity.radians() / 2);
    struct Circle {
        double x, y, r;
    };
    std::vector<Circle> circles;
    std::vector<std::vector<std::int32_t>> poleCorners;
    for (std::size_t k = 0; k < c.trace.size(); ++k) {
        const gdi::TraceCall& e = c.trace[k];
        if (e.op == "ellipse") {
            circles.push_back({(e.args[0] + e.args[2]) / 2.0, (e.args[1] + e.args[3]) / 2.0,
                               (e.args[2] - e.args[0]) / 2.0});
        } else if (e.op == "moveTo") {
            poleCorners.push_back(c.trace[k + 1].args);  // the middle point
        }
    }
    EXPECT_EQ(circles.size() + poleCorners.size(), 4u);
    double best = 1e9;
    for (int tenth = 0; tenth < 3600; ++tenth) {
        const double a = tenth * kPi / 1800;
        const double px = poleDistance * std::sin(a), py = -poleDistance * std::cos(a);
        double worst = 0;
        for (const Circle& k : circles) {
            worst = std::max(worst, std::fabs(std::hypot(px - k.x, py - k.y) - k.r));
        }
        for (const auto& m : poleCorners) {
            worst = std::max(worst, std::hypot(px - m[0], py - m[1]));
        }
        best = std::min(best, worst);
    }
    EXPECT_LT(best, 1.5);
}

TEST(GridFamilies, ToggledOffDrawNothing) {
    GridCanvas c;
    const ViewSettings s = viewAt(45, -75, true);
    drawAltitudeLines(s, c.dc, kScale);
    drawAzimuthLines(s, c.dc, kScale);
    drawRightAscensionLines(s, c.dc, kScale);
    drawDeclinationLines(s, c.dc, kScale);
    drawEcliptic(s, c.dc, kScale);
    drawCelestialLongitudeLines(s, c.dc, kScale);
    EXPECT_TRUE(c.trace.empty());
}

TEST(GridFamilies, EachPutsBackThePenAndBrushItFound) {
    GridCanvas c;
    ViewSettings s = viewAt(45, -75, true);
    s.showAltitudeLines = s.showAzimuthLines = s.showRightAscensionLines = 1;
    s.showDeclinationLines = s.showEcliptic = s.showCelestialLongitudeLines = 1;
    const gdi::Pen pen = gdi::solidPen(3, gdi::rgb(1, 2, 3));
    const gdi::Brush brush{false, gdi::rgb(4, 5, 6)};
    c.dc.selectPen(pen);
    c.dc.selectBrush(brush);
    drawAltitudeLines(s, c.dc, kScale);
    drawAzimuthLines(s, c.dc, kScale);
    drawRightAscensionLines(s, c.dc, kScale);
    drawDeclinationLines(s, c.dc, kScale);
    drawEcliptic(s, c.dc, kScale);
    drawCelestialLongitudeLines(s, c.dc, kScale);
    EXPECT_FALSE(c.trace.empty());
    const gdi::Pen nowPen = c.dc.selectPen(gdi::blackPen());
    const gdi::Brush nowBrush = c.dc.selectBrush(gdi::nullBrush());
    EXPECT_EQ(nowPen.width, 3);
    EXPECT_EQ(nowPen.colour, gdi::rgb(1, 2, 3));
    EXPECT_FALSE(nowBrush.null);
    EXPECT_EQ(nowBrush.colour, gdi::rgb(4, 5, 6));
    // The ellipses were outlines only: the brush colour appears nowhere.
    for (int y = 0; y < c.image.height(); ++y) {
        for (int x = 0; x < c.image.width(); ++x) {
            ASSERT_NE(pixelAt(c.image, x, y), gdi::rgb(4, 5, 6));
        }
    }
}

TEST(Parallel, AChordThatMissesTheDiscDrawsNothing) {
    // D = 0 sends both to the chord form; tan(A) * S beyond S leaves no chord.
    for (double a : {80.0, 90.0}) {
        SCOPED_TRACE(a);
        GridCanvas c;
        const AnglePair centre{deg(-a), Angle0};
        drawParallel(centre, c.dc, kScale, deg(a), Angle0, 0);
        drawParallel(centre, c.dc, kScale, deg(a), deg(33), 1);
        EXPECT_TRUE(c.trace.empty());
    }
}

TEST(Meridian, ThroughTheCentreIsABrokenLineViaThePoleImage) {
    // Projection centre on the family's equator at longitude 0; the meridian
    // at longitude 0 passes through the centre and both poles.
    GridCanvas c;
    const AnglePair centre{deg(30), Angle0};
    drawMeridian(centre, c.dc, kScale, Angle0, Angle0, 0);
    ASSERT_EQ(c.trace.size(), 3u);
    // The north pole's image: S * tan((90 - 30) / 2) above the centre.
    const double d = kScale * std::tan(30.0 * kPi / 180);
    EXPECT_EQ(c.trace[1].args[0], 0);
    EXPECT_EQ(c.trace[1].args[1], toPixel(-d));
    EXPECT_EQ(c.trace[0].args, (std::vector<std::int32_t>{0, -200}));
    EXPECT_EQ(c.trace[2].args, (std::vector<std::int32_t>{0, 200}));
}

// A meridian a little off the projection centre: its image circle grows as
// the offset shrinks. The drawing layer outlines ellipses up to 65,535 pixels
// a side; beyond that the circle is followed by segments whose ends lie on it
// and which stray from it by at most a quarter pixel, a single straight line
// once the whole arc across the sky is that flat.
TEST(Meridian, CirclesTooLargeForAnEllipseAreFollowedBySegments) {
    const double S = 731;
    const struct {
        double offsetDegrees;
        int ellipses, lines;  // lines: 0 for "more than one"
    } cases[] = {{2.0, 1, -1}, {0.5, 0, 0}, {0.01, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsetDegrees);
        GridCanvas canvas;
        const Angle M = deg(c.offsetDegrees);
        drawMeridian(AnglePair{Angle0, Angle0}, canvas.dc, S, M, Angle0, 0);
        const auto ellipses = callsNamed(canvas.trace, "ellipse");
        const auto moves = callsNamed(canvas.trace, "moveTo");
        const auto lines = callsNamed(canvas.trace, "lineTo");
        EXPECT_EQ(static_cast<int>(ellipses.size()), c.ellipses);
        if (c.ellipses == 1) {
            EXPECT_TRUE(ellipses[0].succeeded);
            EXPECT_LE(ellipses[0].args[2] - ellipses[0].args[0], 65535);
            EXPECT_GT(ellipses[0].args[2] - ellipses[0].args[0], 32000);  // once a chord
            continue;
        }
        ASSERT_EQ(moves.size(), 1u);
        if (c.lines > 0) {
            EXPECT_EQ(static_cast<int>(lines.size()), c.lines);
        } else {
            EXPECT_GT(lines.size(), 1u);
        }
        // The circle: centre (-S / tan(M), 0), radius S / sin(M).
        const double r = S / std::sin(c.offsetDegrees * kPi / 180);
        const double cx = -S / std::tan(c.offsetDegrees * kPi / 180);
        std::vector<gdi::TraceCall> points = moves;
        points.insert(points.end(), lines.begin(), lines.end());
        for (const gdi::TraceCall& p : points) {
            EXPECT_LT(std::fabs(std::hypot(p.args[0] - cx, p.args[1]) - r), 1.5);
        }
        // From beyond the rim to beyond the rim, through the centre of the sky.
        EXPECT_GE(std::hypot(points.front().args[0], points.front().args[1]), S);
        EXPECT_GE(std::hypot(points.back().args[0], points.back().args[1]), S);
        for (std::size_t k = 1; k < points.size(); ++k) {
            const double dx = points[k].args[0] - points[k - 1].args[0];
            const double dy = points[k].args[1] - points[k - 1].args[1];
            const double chord = std::hypot(dx, dy);
            EXPECT_LT(chord * chord / (8 * r), 0.26);  // the sagitta of each segment
        }
    }
}

TEST(GridFrames, HorizontalFrameCentres) {
    const GridFrame horizon = horizontalFrame(viewAt(10, 20, true, 45));
    EXPECT_EQ(horizon.centre.first.arcSeconds, 0);
    EXPECT_EQ(horizon.centre.second.arcSeconds, 0);
    const GridFrame zenith = horizontalFrame(viewAt(10, 20, false, 45));
    EXPECT_EQ(zenith.centre.first, Angle90);
    EXPECT_EQ(zenith.rotation.arcSeconds, 0);
}

TEST(GridFrames, EquatorialFrameZenithIsThePlaceAndHorizonLooksAlongTheMeridian) {
    const GridFrame zenith = equatorialFrame(viewAt(40, -75, false, 90));
    EXPECT_EQ(zenith.centre.first, deg(40));
    EXPECT_EQ(zenith.centre.second, deg(-75));
    EXPECT_EQ(zenith.rotation, deg(90));
    // Looking south from latitude 40, the horizon point has declination -50
    // and lies on the meridian (right ascension = the stand-in sidereal time).
    const GridFrame south = equatorialFrame(viewAt(40, -75, true, 180));
    EXPECT_NEAR(south.centre.first.signedArcSeconds() / 3600.0, -50.0, 0.01);
    EXPECT_NEAR(south.centre.second.signedArcSeconds() / 3600.0, -75.0, 0.01);
}

}  // namespace
}  // namespace nocturo
