/*
 * Tests orbitPosition, which gives a body's heliocentric longitude, true anomaly and radius from
 * its PlanetRecord elements. It also tests computePlanetPositions, which fills each body's place
 * of date, horizontal coordinates and stage, level by level. Settings come from settingsOn and
 * bodies from the test-support table, whose record at kSunRecord carries the Earth's elements. The
 * cases check the epoch-day formula, indifference to the time of day, finite results far from the
 * epoch and with nonsense elements, which levels change the table, and the latitude at exact
 * conjunction and opposition.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "kernel/transforms.h"
#include "sky/planetpositions.h"
#include "sky/stages.h"
#include "sky_test_support.h"

namespace {

using namespace nocturo;
using skytest::kDeg;

// 54000 arc-seconds make one hour of time at 15 per second, so the local instant is 03:00 on the
// given day. The observer stands at latitude 45 and longitude −75 degrees.
ViewSettings settingsOn(double dayNumber) {
    ViewSettings s;
    s.location.first.setArcSeconds(45 * 3600.0);
    s.location.second.setArcSeconds(-75 * 3600.0);
    s.timeZone = 0.0;
    s.localInstant.dayNumber = dayNumber;
    s.localInstant.timeOfDay.setArcSeconds(3 * 54000.0);
    deriveFromLocalInstant(s);
    deriveDeclinationCutoff(s);
    return s;
}

// Ecliptic (latitude, longitude) of a body's stored position of date.
AnglePair eclipticOf(const StarRecord& body) {
    // The first member takes the declination and the second the right ascension, matching the
    // (latitude, longitude) order of the result.
    AnglePair equatorial;
    equatorial.first.setRadians(body.decOfDate);
    equatorial.second.setRadians(body.raOfDate);
    return equatorialToEcliptic(equatorial);
}

TEST(OrbitPosition, AtTheEpochDayTheMeanLongitudeOnlyGetsTheCentreCorrection) {
    const PlanetTable planets = skytest::makePlanets();
    const ViewSettings s = settingsOn(dayNumberFromDate(1990, 1, 0));
    for (const PlanetRecord& p : planets) {
        const OrbitPoint o = orbitPosition(p, s);
        // With no days elapsed the mean anomaly is the epoch longitude less the perihelion. The
        // only correction expected is 2e sin M; for e = 0.1 and M = 90 degrees that is 0.2 radian.
        const double m = p.longitudeAtEpoch - p.perihelionLongitude;
        const double c = 2.0 * p.eccentricity * std::sin(m);
        EXPECT_DOUBLE_EQ(o.longitude, std::fmod(p.longitudeAtEpoch + c, 2.0 * kPi)) << p.name;
        EXPECT_DOUBLE_EQ(o.trueAnomaly, m + c);
        EXPECT_GT(o.radius, 0.0);
    }
}

TEST(OrbitPosition, TimeOfDayAndAFractionalEpochDoNotCount) {
    PlanetRecord mars = skytest::makePlanets()[3];
    ViewSettings s = settingsOn(dayNumberFromDate(2024, 5, 5));
    const OrbitPoint a = orbitPosition(mars, s);
    // The test demands exact equality, so the day count may depend on neither the time of day nor
    // the fraction of the epoch year.
    s.gmtInstant.timeOfDay.setArcSeconds(80000.0);
    mars.epochYear = 1990.75;
    const OrbitPoint b = orbitPosition(mars, s);
    EXPECT_EQ(a.longitude, b.longitude);
    EXPECT_EQ(a.radius, b.radius);
}

TEST(OrbitPosition, MillionsOfDaysFromTheEpochStayFinite) {
    const PlanetTable planets = skytest::makePlanets();
    for (std::int16_t year : {std::int16_t{-999}, std::int16_t{-32768}, std::int16_t{32767}}) {
        const ViewSettings s = settingsOn(dayNumberFromDate(year, 3, 1));
        for (const PlanetRecord& p : planets) {
            const OrbitPoint o = orbitPosition(p, s);
            EXPECT_TRUE(std::isfinite(o.longitude) && std::isfinite(o.radius));
            // Some 12 million days from a 1990 epoch multiply the mean motion enormously, yet the
            // longitude must come back reduced below one turn.
            EXPECT_LT(std::fabs(o.longitude), 2.0 * kPi);
        }
    }
}

TEST(PlanetPositions, TheSunStaysOnTheEclipticAndInnerPlanetsNearIt) {
    for (int k = 0; k < 60; ++k) {
        PlanetTable planets = skytest::makePlanets();
        // Sixty dates 617 days apart, starting 9000 days before 1990 January 1, reach about 28000
        // days after it.
        const ViewSettings s = settingsOn(dayNumberFromDate(1990, 1, 1) + 617.0 * k - 9000.0);
        computePlanetPositions(planets, s, LevelHorizontal, 200);

        const AnglePair sun = eclipticOf(planets[kSunRecord]);
        EXPECT_LE(std::abs(sun.first.signedArcSeconds()), 2) << k;

        // The Sun record holds the Earth's elements, so the Earth's heliocentric longitude plus
        // half a turn is where the Sun should appear.
        const OrbitPoint earth = orbitPosition(planets[kSunRecord], s);
        Angle antiEarth;
        antiEarth.setRadians(kPi + earth.longitude);
        // The Sun's own mean motion is counted on exactly one tropical year, so
        // it drifts slowly from the Earth's opposite point.
        EXPECT_LE(std::abs((sun.second - antiEarth).signedArcSeconds()), 3 * 3600);
        for (int i = 0; i <= 1; ++i) {
            const AnglePair inner = eclipticOf(planets[static_cast<std::size_t>(i)]);
            // Orbits inside the Earth's never stand more than 90 degrees from the Sun; the extra 2
            // arc-seconds absorb rounding.
            EXPECT_LT(std::abs((inner.second - antiEarth).signedArcSeconds()), 90 * 3600 + 2)
                << planets[static_cast<std::size_t>(i)].name << " " << k;
        }
        for (const PlanetRecord& p : planets) {
            // After LevelHorizontal each body waits in one of three stages and none is on screen
            // yet.
            EXPECT_TRUE(p.stage == kStageAwaitsProjection || p.stage == kStageAwaitsHorizontal || p.stage == kStageAwaitsLatitude);
        }
    }
}

TEST(PlanetPositions, LevelsSixAndFiveDoNothingAndPlanetsOffChangeNothing) {
    PlanetTable planets = skytest::makePlanets();
    ViewSettings s = settingsOn(dayNumberFromDate(2024, 8, 1));
    planets[4].raOfDate = 1.0f;  // recognisable old values
    planets[4].screenX = 17;
    const PlanetTable before = planets;
    computePlanetPositions(planets, s, LevelPrecession, 200);
    computePlanetPositions(planets, s, LevelLatitude, 200);
    // The whole table, the marker values included, must stay byte-for-byte unchanged.
    EXPECT_EQ(std::memcmp(&before, &planets, sizeof planets), 0);

    s.showPlanets = 0;
    // With planets hidden, even the levels that otherwise compute must leave the table alone.
    computePlanetPositions(planets, s, LevelHorizontal, 200);
    computePlanetPositions(planets, s, LevelProjection, 200);
    EXPECT_EQ(std::memcmp(&before, &planets, sizeof planets), 0);

    s.showPlanets = 1;
    computePlanetPositions(planets, s, LevelHorizontal, 200);
    EXPECT_NE(planets[4].raOfDate, 1.0f);
}

TEST(PlanetPositions, ProjectionLevelProjectsOnlyBodiesAboveTheHorizon) {
    PlanetTable planets = skytest::makePlanets();
    ViewSettings s = settingsOn(dayNumberFromDate(2024, 8, 1));
    s.horizonProjection = 0;
    computePlanetPositions(planets, s, LevelHorizontal, 200);
    PlanetTable projected = planets;
    computePlanetPositions(projected, s, LevelProjection, 200);
    for (int i = 0; i < kPlanetCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Bodies waiting for projection reach the screen, and a body in any other stage keeps it.
        EXPECT_EQ(projected[k].stage, planets[k].stage == kStageAwaitsProjection ? kStageOnScreen : planets[k].stage);
    }
}

// Earth and one superior planet arranged so that the planet stands exactly at
// heliocentric conjunction (d = 0) or opposition, well off the ecliptic.
class SunEarthPlanetInLine : public ::testing::Test {
protected:
    void SetUp() override {
        planets = skytest::makePlanets();
        s = settingsOn(dayNumberFromDate(1990, 1, 0));  // D = 0 for every body
        PlanetRecord& mars = planets[3];
        // A circular orbit makes the true longitude equal the mean one, 100 degrees. That is 90
        // degrees past the node, so u = 90 degrees.
        mars.eccentricity = 0.0;
        mars.inclination = 20.0 * kDeg;
        mars.nodeLongitude = 10.0 * kDeg;
        mars.longitudeAtEpoch = 100.0 * kDeg;  // 90 degrees past the node: highest point
        mars.perihelionLongitude = 0.0;
        const OrbitPoint o = orbitPosition(mars, s);
        const double u = o.longitude - mars.nodeLongitude;
        // Projected onto the ecliptic, u = 90 degrees gives lPrime = 10 + 90 = 100 degrees, psi =
        // 20 degrees and rPrime = radius × cos 20°.
        lPrime = mars.nodeLongitude +
                 std::atan2(std::sin(u) * std::cos(mars.inclination), std::cos(u));
        psi = std::asin(std::sin(u) * std::sin(mars.inclination));
        rPrime = o.radius * std::cos(psi);
        PlanetRecord& earth = planets[kSunRecord];
        // A circular Earth orbit on the epoch day makes the Earth's longitude exactly what
        // betaOfMars writes into longitudeAtEpoch.
        earth.eccentricity = 0.0;
        earth.perihelionLongitude = 0.0;
    }
    double betaOfMars(double earthLongitude) {
        planets[kSunRecord].longitudeAtEpoch = earthLongitude;
        computePlanetPositions(planets, s, LevelHorizontal, 200);
        const AnglePair ecl = eclipticOf(planets[3]);
        // Multiplying by the radians in one arc-second turns the signed latitude into radians.
        return ecl.first.signedArcSeconds() * 4.84813681109536e-06;
    }
    PlanetTable planets;
    ViewSettings s;
    double lPrime = 0.0, psi = 0.0, rPrime = 0.0;
};

TEST_F(SunEarthPlanetInLine, ExactOppositionGivesTheGeometricLatitude) {
    const double r = planets[kSunRecord].semiMajorAxis;
    ASSERT_GT(lPrime, 0.0);
    // With the Earth at the planet's heliocentric longitude, the Sun, Earth and planet lie on one
    // line. The planet's latitude is then seen across rPrime − r.
    const double beta = betaOfMars(lPrime);  // d = 0 exactly: Earth between Sun and planet
    EXPECT_TRUE(std::isfinite(planets[3].decOfDate));
    const double expected = std::atan(rPrime * std::tan(psi) / std::fabs(rPrime - r));
    EXPECT_NEAR(beta, expected, 3e-5);
    EXPECT_GT(beta, 0.0);  // above the ecliptic, as the planet is

    // A hair away the general formula gives the same latitude.
    const double near = betaOfMars(lPrime + 1e-7);
    // At 1e-7 radian from the line the elongation is no longer zero, and the general case must
    // join the special one smoothly.
    EXPECT_NEAR(near, beta, 3e-5);
}

TEST_F(SunEarthPlanetInLine, ExactConjunctionGivesTheGeometricLatitude) {
    const double r = planets[kSunRecord].semiMajorAxis;
    // Half a turn away the Earth sees the planet across the Sun, at distance rPrime + r.
    const double beta = betaOfMars(lPrime + kPi);  // the planet behind the Sun
    const double expected = std::atan(rPrime * std::tan(psi) / (rPrime + r));
    EXPECT_NEAR(beta, expected, 3e-5);
    EXPECT_NEAR(betaOfMars(lPrime + kPi + 1e-7), beta, 3e-5);
}

TEST(PlanetPositions, NonsenseElementsStillStoreFiniteValues) {
    PlanetTable planets = skytest::makePlanets();
    // Each body gets a different degenerate element. Body 6 copies the Earth's orbit, so its
    // distance from the Earth is zero.
    planets[0].period = 0.0;  // 0 / 0 at the epoch day
    planets[1].semiMajorAxis = std::numeric_limits<double>::quiet_NaN();
    planets[3].semiMajorAxis = 0.0;  // the planet at the Sun
    planets[4].eccentricity = 1.0;
    planets[5].inclination = kPi / 2;
    planets[6].semiMajorAxis = 1.0;  // on the Earth's orbit
    planets[6].longitudeAtEpoch = planets[kSunRecord].longitudeAtEpoch;
    planets[6].perihelionLongitude = planets[kSunRecord].perihelionLongitude;
    planets[6].eccentricity = planets[kSunRecord].eccentricity;
    planets[6].period = planets[kSunRecord].period;
    planets[6].inclination = 0.0;
    for (double day : {dayNumberFromDate(1990, 1, 0), dayNumberFromDate(2024, 2, 29)}) {
        for (std::int16_t horizon : {std::int16_t{0}, std::int16_t{1}}) {
            ViewSettings s = settingsOn(day);
            s.horizonProjection = horizon;
            // Both levels run on the epoch day and on a leap day, in both projections.
            computePlanetPositions(planets, s, LevelHorizontal, 300);
            computePlanetPositions(planets, s, LevelProjection, 300);
            for (const PlanetRecord& p : planets) {
                EXPECT_TRUE(std::isfinite(p.decOfDate) && std::isfinite(p.raOfDate) &&
                            std::isfinite(p.altitude) && std::isfinite(p.azimuth))
                    << p.name;
            }
        }
    }
}

}  // namespace
