// The reference lines against the projection itself, at small, medium and the
// largest sky sizes: every family is painted into a back buffer as the painter
// does, and its pixels are compared with projectToView of points taken densely
// along each circle the family stands for. A line must pass within one pixel
// of every projected point, and draw nothing away from them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/projection.h"
#include "render/gridlines.h"
#include "render_test_support.h"

namespace nocturo {
namespace {

using testing::filledImage;
using testing::kBlack;

using testing::deg;
using testing::View;

ViewSettings settingsFor(const View& v) {
    return testing::viewSettings(v, dayNumberFromDate(2026, 12, 12), 21.25);
}

constexpr double kRadian = 180.0 / kPi;

// A direction on the sky, radians: latitude-like and longitude-like.
struct Direction {
    double lat, lon;
};

// The transforms in plain double arithmetic with atan2 throughout, so that the
// points the lines are checked against carry no rounding of their own until
// projectToView takes them.
Direction horizontalOf(const ViewSettings& s, Direction eq) {
    const double phi = s.location.first.signedArcSeconds() / 3600.0 / kRadian;
    const double hourAngle = s.localSiderealTime.radians() - eq.lon;
    const double alt = std::asin(std::sin(phi) * std::sin(eq.lat) +
                                 std::cos(phi) * std::cos(eq.lat) * std::cos(hourAngle));
    const double az = std::atan2(-std::cos(eq.lat) * std::sin(hourAngle),
                                 std::cos(phi) * std::sin(eq.lat) -
                                     std::sin(phi) * std::cos(eq.lat) * std::cos(hourAngle));
    return {alt, az};
}

Direction equatorialOf(Direction ecl) {
    const double eps = Obliquity.radians();
    const double dec = std::asin(std::sin(ecl.lat) * std::cos(eps) +
                                 std::cos(ecl.lat) * std::sin(eps) * std::sin(ecl.lon));
    const double ra = std::atan2(std::sin(ecl.lon) * std::cos(eps) * std::cos(ecl.lat) -
                                     std::sin(ecl.lat) * std::sin(eps),
                                 std::cos(ecl.lon) * std::cos(ecl.lat));
    return {dec, ra};
}

// A point of a circle of the sky at parameter t (degrees, 0 to 360), as
// altitude and azimuth.
using CirclePoint = std::function<Direction(const ViewSettings&, double t)>;

// The great circle through a family's poles at longitude m (degrees).
Direction onMeridian(double m, double t) {
    return t < 180 ? Direction{(t - 90) / kRadian, m / kRadian}
                   : Direction{(270 - t) / kRadian, (m + 180) / kRadian};
}

struct Family {
    const char* name;
    std::int16_t ViewSettings::*toggle;
    std::vector<CirclePoint> circles;
};

std::vector<Family> families() {
    Family altitude{"altitude", &ViewSettings::showAltitudeLines, {}};
    for (int a = 0; a <= 75; a += 15) {
        altitude.circles.push_back([a](const ViewSettings&, double t) {
            return Direction{a / kRadian, t / kRadian};
        });
    }
    Family azimuth{"azimuth", &ViewSettings::showAzimuthLines, {}};
    for (int z = 0; z <= 165; z += 15) {
        azimuth.circles.push_back([z](const ViewSettings&, double t) { return onMeridian(z, t); });
    }
    Family rightAscension{"right ascension", &ViewSettings::showRightAscensionLines, {}};
    for (int h = 0; h <= 150; h += 30) {
        rightAscension.circles.push_back(
            [h](const ViewSettings& s, double t) { return horizontalOf(s, onMeridian(h, t)); });
    }
    Family declination{"declination", &ViewSettings::showDeclinationLines, {}};
    for (int d = -60; d <= 60; d += 30) {
        declination.circles.push_back([d](const ViewSettings& s, double t) {
            return horizontalOf(s, Direction{d / kRadian, t / kRadian});
        });
    }
    Family ecliptic{"ecliptic", &ViewSettings::showEcliptic, {}};
    ecliptic.circles.push_back([](const ViewSettings& s, double t) {
        return horizontalOf(s, equatorialOf(Direction{0.0, t / kRadian}));
    });
    Family longitude{"celestial longitude", &ViewSettings::showCelestialLongitudeLines, {}};
    for (int l = 0; l <= 135; l += 45) {
        longitude.circles.push_back([l](const ViewSettings& s, double t) {
            return horizontalOf(s, equatorialOf(onMeridian(l, t)));
        });
    }
    return {altitude, azimuth, rightAscension, declination, ecliptic, longitude};
}

// projectToView of a direction; false where it is not in the sky.
bool project(const ViewSettings& s, Direction h, int S, std::int16_t& x, std::int16_t& y) {
    if (h.lat < 0) return false;  // below the horizon
    AnglePair p{angleFromArcSeconds(h.lat * kRadian * 3600.0),
                angleFromArcSeconds(h.lon * kRadian * 3600.0) - s.viewAzimuth};
    const int a = p.second.signedArcSeconds();
    if (s.horizonProjection != 0 && (a < -324000 || a >= 324000)) return false;
    p.foldOverPole();
    projectToView(p, s.horizonProjection, S, x, y);
    return true;
}

// The back buffer of the painter for a sky of radius S, in sky-view coordinates.
struct Sky {
    int S;
    bool horizon;
    QImage image;
    Sky(int scale, bool h)
        : S(scale), horizon(h), image(filledImage(2 * scale, h ? scale : 2 * scale, kBlack)) {}
    bool inImage(int x, int y) const {
        return x >= -S && x < S && y >= -S && y < (horizon ? 0 : S);
    }
    bool lit(int x, int y) const {
        if (!inImage(x, y)) return false;
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y + S));
        return (row[x + S] & 0xFFFFFFu) != kBlack;
    }
    // Well inside what the sky's clip lets through, away from its rim.
    bool inside(int x, int y) const {
        if (horizon && y > -3) return false;
        return std::hypot(x + 0.5, y + 0.5) < S - 3;
    }
};

// Projected pixels of every circle of the family, as a mask over the back buffer.
struct Projected {
    const Sky& sky;
    std::vector<char> mask;
    std::vector<std::pair<int, int>> points;  // inside the sky
    explicit Projected(const Sky& k)
        : sky(k), mask(static_cast<std::size_t>(k.image.width()) * k.image.height(), 0) {}
    void add(int x, int y) {
        if (!sky.inImage(x, y)) return;
        mask[static_cast<std::size_t>(y + sky.S) * sky.image.width() + (x + sky.S)] = 1;
        if (sky.inside(x, y)) points.emplace_back(x, y);
    }
    bool near(int x, int y, int reach) const {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const int px = x + dx, py = y + dy;
                if (sky.inImage(px, py) &&
                    mask[static_cast<std::size_t>(py + sky.S) * sky.image.width() + (px + sky.S)]) {
                    return true;
                }
            }
        }
        return false;
    }
};

void projectFamily(const Family& family, const ViewSettings& s, Projected& out) {
    // Steps of well under a pixel even where the projection stretches most.
    const double step = 20.0 / out.sky.S;
    for (const CirclePoint& circle : family.circles) {
        for (double t = 0; t < 360; t += step) {
            std::int16_t x = 0, y = 0;
            if (project(s, circle(s, t), out.sky.S, x, y)) out.add(x, y);
        }
    }
}

void paintFamily(const Family& family, ViewSettings s, Sky& sky) {
    s.*family.toggle = 1;
    gdi::DeviceContext dc(&sky.image);
    dc.setViewportOrg(sky.S, sky.S);
    const double S = sky.S;
    drawAltitudeLines(s, dc, S);
    drawAzimuthLines(s, dc, S);
    drawRightAscensionLines(s, dc, S);
    drawDeclinationLines(s, dc, S);
    drawEcliptic(s, dc, S);
    drawCelestialLongitudeLines(s, dc, S);
}

// Returns a description of what is wrong, empty when the lines are right.
// Counts the projected points it checked in `checked`.
std::string checkFamily(const Family& family, const View& view, int S, long& checked) {
    const ViewSettings s = settingsFor(view);
    Sky sky(S, view.horizon);
    paintFamily(family, s, sky);
    Projected projected(sky);
    projectFamily(family, s, projected);

    // Pixels are squares: a line passes within one pixel of a projected point
    // when a square it lights is at most one pixel from the point's square,
    // that is at most two rows or columns away. (Both sides round down, and an
    // outline ellipse lights the pixels whose centres lie inside its box, so
    // on its lower and right side it runs up to that far inside.)
    constexpr int kReach = 2;
    checked += static_cast<long>(projected.points.size());
    std::ostringstream wrong;
    int missed = 0, strays = 0;
    for (const auto& [x, y] : projected.points) {
        bool covered = false;
        for (int dy = -kReach; dy <= kReach && !covered; ++dy) {
            for (int dx = -kReach; dx <= kReach && !covered; ++dx) {
                covered = sky.lit(x + dx, y + dy);
            }
        }
        if (!covered && ++missed <= 3) {
            wrong << " no line within a pixel of (" << x << ", " << y << ");";
        }
    }
    // The equator's pen is two pixels wide, reaching one more to the right and below.
    const int reach = kReach + (family.toggle == &ViewSettings::showDeclinationLines ? 1 : 0);
    for (int y = -S; y < (view.horizon ? 0 : S); ++y) {
        for (int x = -S; x < S; ++x) {
            if (!sky.lit(x, y) || !sky.inside(x, y)) continue;
            if (!projected.near(x, y, reach) && ++strays <= 3) {
                wrong << " drawn pixel (" << x << ", " << y << ") far from the circles;";
            }
        }
    }
    if (missed + strays > 0) {
        wrong << " " << missed << " projected points missed, " << strays << " stray pixels";
    }
    return wrong.str();
}

const View kViews[] = {
    {"towards 2 deg, 45 N", 45, -75, 2, true},
    {"north, 45 N", 45, -75, 0, true},
    {"south-east, 45 N", 45, -75, 135, true},
    {"west, 33.5 S", -33.5, 151, 270, true},
    {"south, 61 N", 61, 10, 180, true},
    {"east, equator", 0, 30, 90, true},
    {"towards 359.5 deg, 89 N", 89, 0, 359.5, true},
    {"zenith, 45 N", 45, -75, 0, false},
    {"zenith turned, 20 S", -20, 30, 250, false},
    {"zenith, 60 N", 60, 10, 75.25, false},
    {"zenith, 2 deg from the pole", 88, 0, 1, false},
    {"zenith at the pole", 90, 0, 0, false},
};

TEST(GridAtEverySize, EveryLinePassesThroughTheProjectedPointsOfItsCircle) {
    const std::vector<Family> all = families();
    for (int S : {200, 731, 1950}) {
        for (const Family& family : all) {
            long checked = 0;
            for (const View& view : kViews) {
                const std::string wrong = checkFamily(family, view, S, checked);
                EXPECT_TRUE(wrong.empty())
                    << "S = " << S << ", " << view.name << ", " << family.name << ":" << wrong;
            }
            // Every family reaches the sky in these views, and far.
            EXPECT_GT(checked, 20L * S) << "S = " << S << ", " << family.name;
        }
    }
}

// Looking 2 degrees east of north from 45 N on a 1600 x 1000 client (S = 731),
// the azimuth-0 line meets the horizon under the heading strip's "North" tick.
TEST(GridAtEverySize, AzimuthZeroMeetsTheHorizonAtTheNorthTick) {
    const View view{"towards 2 deg", 45, -75, 2, true};
    for (int S : {200, 731, 1950}) {
        SCOPED_TRACE(S);
        Family azimuth = families()[1];
        Sky sky(S, true);
        paintFamily(azimuth, settingsFor(view), sky);
        AnglePair north{Angle0, Angle0 - deg(2)};
        north.foldOverPole();
        std::int16_t tickX = 0, tickY = 0;
        projectToView(north, 1, S, tickX, tickY);
        ASSERT_LT(tickX, 0);
        for (int y = -8; y <= -1; ++y) {
            int nearest = 1 << 30;
            for (int x = -S; x < S; ++x) {
                if (sky.lit(x, y)) nearest = std::min(nearest, std::abs(x - tickX));
            }
            EXPECT_LE(nearest, 1) << "row " << y << ", tick at " << tickX;
        }
    }
}

// From 60 to 63 N looking south, the image of the +30 declination circle
// passes from a straight line to ever smaller circles: where it crosses the
// centre column it moves steadily with the latitude, never standing still
// and then jumping.
TEST(GridAtEverySize, DeclinationLineMovesSmoothlyWithTheLatitude) {
    const int S = 731;
    int previous = 0;
    for (int step = 0; step <= 12; ++step) {
        const double latitude = 60 + step * 0.25;
        SCOPED_TRACE(latitude);
        ViewSettings s = settingsFor(View{"", latitude, 10, 180, true});
        s.showDeclinationLines = 1;
        Sky sky(S, true);
        gdi::DeviceContext dc(&sky.image);
        dc.setViewportOrg(S, S);
        dc.selectPen(gdi::whitePen());
        const GridFrame frame = equatorialFrame(s);
        drawParallel(frame.centre, dc, S, deg(30), frame.rotation, 1);
        // Where the circle culminates due south, as projected.
        std::int16_t x = 0, y = 0;
        ASSERT_TRUE(project(s, horizontalOf(s, Direction{30 / kRadian,
                                                         s.localSiderealTime.radians()}),
                            S, x, y));
        // The lowest lit pixel of the centre column (the circle also comes
        // back into the sky near the zenith, from behind the viewer).
        int row = 1;
        for (int r = -1; r >= -S; --r) {
            if (sky.lit(0, r)) {
                row = r;
                break;
            }
        }
        ASSERT_LT(row, 1);
        EXPECT_LE(std::abs(row - y), 1) << "expected at row " << y;
        if (step > 0) {
            // A quarter degree of latitude lowers the culmination by a quarter
            // degree: about two pixels here, never none and never a jump.
            EXPECT_GT(row, previous);
            EXPECT_LE(row, previous + 4);
        }
        previous = row;
    }
}

}  // namespace
}  // namespace nocturo
