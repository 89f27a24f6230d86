#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/planets.h"
#include "catalog/stars.h"
#include "kernel/transforms.h"
#include "sky/moon.h"
#include "sky/stages.h"
#include "sky_test_support.h"

namespace {

using namespace nocturo;
using skytest::kDeg;

constexpr double kArcSecond = kDeg / 3600.0;

struct ReferenceRow {
    double dayNumber;
    int seconds;
    double year;
    double ra, dec;  // degrees
    double distanceKm;
    double illuminated;
};

std::vector<ReferenceRow> readReference() {
    std::ifstream in(std::string(NOCTURO_TEST_FIXTURES) + "/moon_reference.csv");
    std::vector<ReferenceRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == 'd') continue;
        ReferenceRow r{};
        if (std::sscanf(line.c_str(), "%lf,%d,%lf,%lf,%lf,%lf,%lf", &r.dayNumber, &r.seconds,
                        &r.year, &r.ra, &r.dec, &r.distanceKm, &r.illuminated) == 7) {
            rows.push_back(r);
        }
    }
    return rows;
}

DateTime instant(double dayNumber, int seconds) {
    DateTime t;
    t.dayNumber = dayNumber;
    t.timeOfDay.setArcSeconds(seconds * 15.0);
    return t;
}

// Great-circle distance between two places, radians.
double separation(double ra1, double dec1, double ra2, double dec2) {
    const double c = std::sin(dec1) * std::sin(dec2) +
                     std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
    const double s = std::hypot(std::cos(dec2) * std::sin(ra1 - ra2),
                                std::cos(dec1) * std::sin(dec2) -
                                    std::sin(dec1) * std::cos(dec2) * std::cos(ra1 - ra2));
    return std::atan2(s, c);
}

PlanetRecord realEarthElements() {
    PlanetTable planets{};
    const LoadResult r = loadPlanetCatalogue(std::string(NOCTURO_SOURCE_DATADIR) + "/planets.dat", planets);
    EXPECT_TRUE(r.ok) << r.message;
    return planets[kSunRecord];
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

TEST(DeltaT, PublishedValuesAndJoins) {
    struct Case {
        double year, seconds, tolerance;
    };
    // Values of the polynomials at their own reference points, and of the parabola.
    const Case cases[] = {
        {-1000.0, 25400.0, 30.0}, {0.0, 10583.6, 1e-9},  {1000.0, 1574.2, 1e-9},
        {1600.0, 120.0, 1e-9},    {1900.0, -2.79, 1e-9}, {1950.0, 29.07, 1e-9},
        {2000.0, 63.86, 1e-9},    {2200.0, -20.0 + 32.0 * 3.8 * 3.8, 1e-9},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(deltaTSeconds(c.year), c.seconds, c.tolerance) << c.year;
    }
    // The pieces meet: no jump of more than a few seconds where one hands over.
    for (const double join : {-500.0, 500.0, 1600.0, 1700.0, 1800.0, 1860.0, 1900.0, 1920.0,
                              1941.0, 1961.0, 1986.0, 2005.0, 2050.0, 2150.0}) {
        EXPECT_NEAR(deltaTSeconds(join - 1e-9), deltaTSeconds(join), 5.0) << join;
    }
    EXPECT_EQ(deltaTSeconds(std::nan("")), 0.0);
}

// The geocentric place against the independent reference, and the table per era.
TEST(MoonPlace, AgreesWithTheReferenceEraByEra) {
    const std::vector<ReferenceRow> rows = readReference();
    ASSERT_GE(rows.size(), 300u);
    const PlanetRecord earth = realEarthElements();

    struct Era {
        const char* name;
        double from, to;
        double placeLimit;  // degrees; 0 = reported only
        std::vector<double> place, phase;
    };
    Era eras[] = {
        {"-1000..0", -1001.0, 0.0, 0.0, {}, {}},    {"0..1000", 0.0, 1000.0, 0.0, {}, {}},
        {"1000..1900", 1000.0, 1900.0, 0.05, {}, {}}, {"1900..2100", 1900.0, 2100.0, 0.01, {}, {}},
        {"2100..3000", 2100.0, 3001.0, 0.05, {}, {}},
    };
    for (const ReferenceRow& r : rows) {
        const MoonGeocentric g = geocentricMoon(instant(r.dayNumber, r.seconds));
        const double off = separation(g.rightAscension, g.declination, r.ra * kDeg, r.dec * kDeg);
        EXPECT_NEAR(g.distanceKm, r.distanceKm, 1.0) << r.year;
        const SunPlace sun = sunForPhase(earth, g.terrestrialTime);
        const MoonPhase phase = moonPhase(g, sun);
        for (Era& e : eras) {
            if (r.year >= e.from && r.year < e.to) {
                e.place.push_back(off / kDeg);
                e.phase.push_back(std::fabs(phase.illuminated - r.illuminated));
                if (e.placeLimit > 0.0) {
                    EXPECT_LT(off / kDeg, e.placeLimit) << "year " << r.year;
                    EXPECT_LT(std::fabs(phase.illuminated - r.illuminated), 0.005)
                        << "year " << r.year;
                }
            }
        }
    }
    std::printf("%-12s %5s %14s %14s %12s %12s\n", "era", "rows", "median place\"",
                "largest place\"", "median k", "largest k");
    for (const Era& e : eras) {
        ASSERT_FALSE(e.place.empty()) << e.name;
        std::printf("%-12s %5zu %14.2f %14.2f %12.5f %12.5f\n", e.name, e.place.size(),
                    median(e.place) * 3600.0,
                    *std::max_element(e.place.begin(), e.place.end()) * 3600.0,
                    median(e.phase), *std::max_element(e.phase.begin(), e.phase.end()));
    }
}

// The shift for the observer against the plain geometry: the Earth's centre
// and the observer's place on the ellipsoid seen as vectors, the Moon's
// topocentric direction their difference. At the poles and on the equator the
// observer stands on the line from the centre, so the standard formula for the
// zenith distance, tan z' = sin z / (cos z - rho sin pi), holds there as well.
TEST(MoonPlace, TopocentricShiftMatchesTheStandardFormula) {
    const double flattening = 1.0 - 0.9966471893352525;
    const double distance = 384400.0;
    const double sinPi = 6378.137 / distance;
    struct Place {
        double latitudeDeg;
        bool onTheRadius;  // pole or equator
    };
    const Place places[] = {{90.0, true}, {-90.0, true}, {0.0, true}, {45.0, false}, {-33.9, false}};
    for (const Place& place : places) {
        const double phi = place.latitudeDeg * kDeg;
        // Geocentric latitude and radius of the place, from the ellipse directly.
        const double b = 1.0 - flattening;
        const double x = std::cos(phi) / std::sqrt(std::cos(phi) * std::cos(phi) +
                                                   b * b * std::sin(phi) * std::sin(phi));
        const double z = b * b * std::sin(phi) /
                         std::sqrt(std::cos(phi) * std::cos(phi) + b * b * std::sin(phi) * std::sin(phi));
        for (const double dec : {-25.0, 0.0, 18.0}) {
            for (const double hourAngle : {-80.0, -30.0, 0.0, 45.0, 100.0}) {
                SCOPED_TRACE(::testing::Message() << place.latitudeDeg << " " << dec << " "
                                                  << hourAngle);
                const double lst = 2.0;
                const double ra = lst - hourAngle * kDeg;
                const Topocentric t = topocentricPlace(ra, dec * kDeg, distance, phi, lst);

                const double r = distance / 6378.137;
                const double moon[3] = {r * std::cos(dec * kDeg) * std::cos(ra),
                                        r * std::cos(dec * kDeg) * std::sin(ra),
                                        r * std::sin(dec * kDeg)};
                const double obs[3] = {x * std::cos(lst), x * std::sin(lst), z};
                const double v[3] = {moon[0] - obs[0], moon[1] - obs[1], moon[2] - obs[2]};
                const double wantRa = std::atan2(v[1], v[0]);
                const double wantDec = std::atan2(v[2], std::hypot(v[0], v[1]));
                EXPECT_LT(separation(t.rightAscension, t.declination, wantRa, wantDec),
                          0.01 * kArcSecond);
                // The shift is real: up to a degree, never more.
                const double shift = separation(ra, dec * kDeg, t.rightAscension, t.declination);
                EXPECT_LT(shift, 1.0 * kDeg);

                if (place.onTheRadius) {
                    const double rho = std::hypot(x, z);
                    const double cosZ = std::sin(phi) * std::sin(dec * kDeg) +
                                        std::cos(phi) * std::cos(dec * kDeg) * std::cos(hourAngle * kDeg);
                    const double zGeo = std::acos(cosZ);
                    const double zTopo = std::atan2(std::sin(zGeo), cosZ - rho * sinPi);
                    const double cosZt = std::sin(phi) * std::sin(t.declination) +
                                         std::cos(phi) * std::cos(t.declination) *
                                             std::cos(lst - t.rightAscension);
                    EXPECT_NEAR(std::acos(cosZt), zTopo, 0.05 * kArcSecond);
                    if (zGeo > kDeg) {
                        EXPECT_GT(shift, 0.1 * kDeg);
                    }
                }
            }
        }
    }
}

// Every year the program takes gives a finite place and phase, and the
// records that reach the Angles hold no NaN.
TEST(MoonPlace, EveryYearGivesAFinitePlaceAndPhase) {
    const PlanetRecord earth = realEarthElements();
    ViewSettings s;
    s.location.first.setArcSeconds(51.5 * 3600.0);
    deriveDeclinationCutoff(s);
    int checked = 0;
    for (int year = -32768; year <= 32767; year += year > 32600 ? 1 : 173) {
        s.gmtInstant.dayNumber = dayNumberFromDate(static_cast<std::int16_t>(year), 3, 1);
        s.gmtInstant.timeOfDay.setArcSeconds((year & 0xffff) * 19.0);
        s.greenwichSiderealTime = siderealTime(s.gmtInstant);
        s.localSiderealTime = s.greenwichSiderealTime + s.location.second;
        const MoonGeocentric g = geocentricMoon(s.gmtInstant);
        ASSERT_TRUE(std::isfinite(g.rightAscension) && std::isfinite(g.declination)) << year;
        ASSERT_TRUE(std::isfinite(g.distanceKm) && g.distanceKm > 300000.0 &&
                    g.distanceKm < 450000.0)
            << year;
        MoonRecord moon;
        for (int level = LevelHorizontal; level >= LevelProjection; --level) {
            computeMoonPosition(moon, earth, s, level, 300);
        }
        ASSERT_TRUE(std::isfinite(moon.raOfDate) && std::isfinite(moon.decOfDate)) << year;
        ASSERT_TRUE(std::isfinite(moon.altitude) && std::isfinite(moon.azimuth)) << year;
        ASSERT_GE(moon.illuminated, 0.0) << year;
        ASSERT_LE(moon.illuminated, 1.0) << year;
        ASSERT_TRUE(std::isfinite(moon.limbX) && std::isfinite(moon.limbY)) << year;
        ++checked;
    }
    EXPECT_GT(checked, 500);

    // An instant that is not a number is taken as J2000, not passed on.
    DateTime bad;
    bad.dayNumber = std::nan("");
    const MoonGeocentric g = geocentricMoon(bad);
    EXPECT_TRUE(std::isfinite(g.rightAscension) && std::isfinite(g.declination));
}

// The lit limb points at the Sun as the picture shows it: with both in view,
// the limb's direction and the line from the Moon to the drawn Sun agree.
TEST(MoonPlace, LitLimbTurnsTowardsTheSunOnTheScreen) {
    AppState app;
    skytest::FixedClock clock(skytest::clockAt(2024, 6, 8, 18, 30, 0));  // young crescent, evening
    app.planets = skytest::makePlanets();
    initialiseAppState(app);
    app.currentSettings.clientWidth = 800;
    app.currentSettings.clientHeight = 600;
    app.currentSettings.viewAzimuth.setArcSeconds(280 * 3600.0);
    int compared = 0;
    for (const std::int16_t mode : {0, 1, 2, 3}) {
        // Both projections, in the classic model and with precise positions.
        const std::int16_t horizon = mode % 2 == 0 ? 1 : 0;
        app.currentSettings.horizonProjection = horizon;
        app.currentSettings.precisePositions = mode >= 2 ? 1 : 0;
        deriveFromGmtInstant(app.currentSettings);
        runUntilIdle(app);
        const PlanetRecord& sun = app.planets[kSunRecord];
        ASSERT_EQ(app.moon.stage, kStageOnScreen);
        ASSERT_EQ(sun.stage, kStageOnScreen);
        const double dx = sun.screenX - app.moon.screenX;
        const double dy = sun.screenY - app.moon.screenY;
        const double cosine = (dx * app.moon.limbX + dy * app.moon.limbY) / std::hypot(dx, dy);
        EXPECT_GT(cosine, 0.97) << "projection " << horizon << " model " << mode / 2;
        EXPECT_NEAR(std::hypot(app.moon.limbX, app.moon.limbY), 1.0, 1e-9);
        EXPECT_GT(app.moon.illuminated, 0.02);
        EXPECT_LT(app.moon.illuminated, 0.3);
        ++compared;
    }
    EXPECT_EQ(compared, 4);
}


// The Moon among the drawn stars: at every epoch the distance on the sky
// between the drawn Moon and a drawn star near it agrees with the true
// distance from the observer's place (ERFA's Moon, the star's catalogue place;
// see tools/moon_star_reference.py). The stars keep the program's own
// precession and sidereal time; the Moon goes the same way, so neither error
// comes between them. The geocentric distance is in the fixture as well: the
// observer's shift is up to a degree, so a Moon drawn without it, or with it
// turned the wrong way, fails here.
TEST(MoonAmongTheStars, DistancesToNearbyStarsHoldAtEveryEpoch) {
    std::vector<StarRecord> stars;
    const LoadResult loaded =
        loadStarCatalogue(std::string(NOCTURO_SOURCE_DATADIR) + "/stars2.dat", stars);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    const PlanetRecord earth = realEarthElements();

    std::ifstream in(std::string(NOCTURO_TEST_FIXTURES) + "/moon_star_separations.csv");
    std::string line;
    struct Worst {
        int epoch;
        double error;
        int rows;
    };
    std::vector<Worst> worst;
    double largestShift = 0.0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == 'e') continue;
        int epoch = 0;
        double day = 0.0;
        int seconds = 0;
        double latMin = 0.0;
        double lonMin = 0.0;
        int index = 0;
        double topoDeg = 0.0;
        double geoDeg = 0.0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%lf,%d,%lf,%lf,%d,%lf,%lf", &epoch, &day, &seconds,
                              &latMin, &lonMin, &index, &topoDeg, &geoDeg),
                  8)
            << line;
        SCOPED_TRACE(line);
        ViewSettings s;
        s.location.first.setArcSeconds(latMin * 60.0);
        s.location.second.setArcSeconds(lonMin * 60.0);
        s.gmtInstant = instant(day, seconds);
        deriveFromGmtInstant(s);
        deriveDeclinationCutoff(s);

        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(stars.size()));
        StarRecord star = stars[static_cast<std::size_t>(index)];
        for (int level = LevelPrecession; level >= LevelHorizontal; --level) {
            advanceStar(star, s, level, 300);
        }
        MoonRecord moon;
        computeMoonPosition(moon, earth, s, LevelHorizontal, 300);
        ASSERT_EQ(star.stage, kStageAwaitsProjection) << "the star stands high in the fixture";
        ASSERT_EQ(moon.stage, kStageAwaitsProjection) << "the Moon stands high in the fixture";

        // Altitude and azimuth as drawn; azimuth counts east from north, the
        // distance does not care which way round.
        const double drawn = separation(moon.azimuth, moon.altitude, star.azimuth, star.altitude);
        const double error = std::fabs(drawn - topoDeg * kDeg);
        largestShift = std::max(largestShift, std::fabs(topoDeg - geoDeg) * kDeg);
        if (worst.empty() || worst.back().epoch != epoch) worst.push_back({epoch, 0.0, 0});
        worst.back().error = std::max(worst.back().error, error);
        worst.back().rows += 1;
        EXPECT_LT(error, 2.0 / 60.0 * kDeg) << "drawn " << drawn / kDeg << " deg";
    }
    ASSERT_EQ(worst.size(), 4u) << "four epochs in the fixture";
    for (const Worst& w : worst) {
        EXPECT_GE(w.rows, 3);
        std::printf("Moon to star, epoch %d: %d cases, worst %.2f arc-minutes\n", w.epoch, w.rows,
                    w.error / kDeg * 60.0);
    }
    EXPECT_GT(largestShift, 10.0 / 60.0 * kDeg) << "the fixture shows the observer's shift";
}

}  // namespace
