#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "kernel/transforms.h"

namespace nocturo {
namespace {

constexpr std::int32_t kDeg = 3600;
constexpr std::int32_t kHour = 54000;

Angle deg(double degrees) { return angleFromArcSeconds(degrees * kDeg); }
Angle arc(std::int32_t arcSeconds) { return angleFromArcSeconds(arcSeconds); }

// Shortest signed distance between two values on the circle.
std::int32_t circularDiff(std::int32_t a, std::int32_t b) {
    std::int32_t d = (a - b) % kFullTurn;
    if (d >= kHalfTurn) d -= kFullTurn;
    if (d < -kHalfTurn) d += kFullTurn;
    return d;
}

TEST(EquatorialToHorizontal, EastAndWestPointsOnTheHorizon) {
    const Angle lat = deg(45);
    const Angle lst = arc(10 * kHour);
    // Hour angle 18 h: rising due east.
    AnglePair eq{Angle0, lst - arc(18 * kHour)};
    AnglePair hor = equatorialToHorizontal(eq, lat, lst);
    EXPECT_EQ(hor.first.arcSeconds, 0);
    EXPECT_EQ(hor.second.arcSeconds, 90 * kDeg);
    // Hour angle 6 h: setting due west.
    eq.second = lst - arc(6 * kHour);
    hor = equatorialToHorizontal(eq, lat, lst);
    EXPECT_EQ(hor.first.arcSeconds, 0);
    EXPECT_EQ(hor.second.arcSeconds, 270 * kDeg);
}

TEST(EquatorialToHorizontal, KnownPositions) {
    struct Case {
        double lat, dec, hourAngleHours;
        double alt, az;  // degrees
    };
    // Worked values from the spherical-triangle formulas.
    const Case cases[] = {
        {45, 0, 0, 45, 180},         // upper culmination, due south
        {45, 0, 12, -45, 0},         // lower culmination, due north
        {45, 60, 0, 75, 0},          // culminating north of the zenith
        {-30, -50, 0, 70, 180},      // culminating south of the zenith
        {52, 20, 3, 42.734326, 244.774392},
        {52, 20, 21, 42.734326, 115.225608},
        {-33.9, 10, -4, 18.170746, 63.848554},
    };
    for (const Case& c : cases) {
        const Angle lst = arc(7 * kHour);
        const AnglePair eq{deg(c.dec), lst - angleFromArcSeconds(c.hourAngleHours * kHour)};
        const AnglePair hor = equatorialToHorizontal(eq, deg(c.lat), lst);
        EXPECT_NEAR(hor.first.signedArcSeconds(), c.alt * kDeg, 1.0) << c.lat << " " << c.dec;
        EXPECT_LE(std::abs(circularDiff(hor.second.arcSeconds,
                                        static_cast<std::int32_t>(std::lround(c.az * kDeg)))),
                  1)
            << c.lat << " " << c.dec << " " << c.hourAngleHours;
    }
}

TEST(EquatorialToHorizontal, PolesUseNoTrigonometryAndAreAlwaysVisible) {
    const Angle lst = arc(5 * kHour);
    const Angle dec = deg(30);
    dec.sine();
    const AnglePair eq{dec, arc(2 * kHour)};  // hour angle 3 h = 45 degrees

    std::int16_t visible = 7;
    AnglePair north = equatorialToHorizontal(eq, Angle90, lst, &visible);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(north.first.arcSeconds, 30 * kDeg);
    EXPECT_EQ(north.first.cacheFlags, dec.cacheFlags);  // a copy, caches included
    EXPECT_EQ(north.second.arcSeconds, 225 * kDeg);

    visible = 7;
    AnglePair south = equatorialToHorizontal(eq, AngleMinus90, lst, &visible);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(south.first.arcSeconds, kFullTurn - 30 * kDeg);
    EXPECT_EQ(south.second.arcSeconds, kFullTurn - 45 * kDeg);

    // A star below the horizon at a pole is still reported visible.
    const AnglePair low{deg(-30), arc(2 * kHour)};
    visible = 7;
    north = equatorialToHorizontal(low, Angle90, lst, &visible);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(north.first.signedArcSeconds(), -30 * kDeg);
    // A latitude of 270 degrees is the south pole.
    visible = 7;
    south = equatorialToHorizontal(eq, Angle270, lst, &visible);
    EXPECT_EQ(south.first.arcSeconds, kFullTurn - 30 * kDeg);
}

TEST(EquatorialToHorizontal, VisibilityFlagFollowsTheSignOfTheAltitudeSine) {
    const Angle lst = arc(0);
    std::int16_t visible = 7;
    // Culminating at 90 - 45 - 60 = -15 degrees: below the horizon.
    equatorialToHorizontal({deg(-60), arc(0)}, deg(45), lst, &visible);
    EXPECT_EQ(visible, 0);
    visible = 7;
    const AnglePair up = equatorialToHorizontal({deg(-40), arc(0)}, deg(45), lst, &visible);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(up.first.arcSeconds, 5 * kDeg);
    EXPECT_EQ(up.second.arcSeconds, 180 * kDeg);

    // An altitude sine of exactly 0 counts as visible: equator, and a
    // declination whose cosine is exactly 0.
    Angle dec;
    dec.setFromCosine(0.0);
    visible = 7;
    const AnglePair edge = equatorialToHorizontal({dec, arc(3 * kHour)}, Angle0, lst, &visible);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(edge.first.arcSeconds, 0);
    EXPECT_EQ(edge.second.arcSeconds, 0);
}

TEST(EquatorialToHorizontal, ZenithAndNadirAreAnsweredWithoutInversion) {
    // On the equator a star on the equator at hour angle 0 is in the zenith.
    const AnglePair zenith = equatorialToHorizontal({Angle0, Angle0}, Angle0, Angle0);
    EXPECT_EQ(zenith.first.arcSeconds, 324000);
    EXPECT_EQ(zenith.first.cachedRadians, Angle90.cachedRadians);
    EXPECT_EQ(zenith.second.arcSeconds, 0);

    // At hour angle 12 h it is in the nadir.
    const AnglePair nadir = equatorialToHorizontal({Angle0, Angle180}, Angle0, Angle0);
    EXPECT_EQ(nadir.first.arcSeconds, 972000);
    EXPECT_EQ(nadir.first.cachedRadians, AngleMinus90.cachedRadians);
    EXPECT_EQ(nadir.second.arcSeconds, 0);
    std::int16_t visible = 7;
    equatorialToHorizontal({Angle0, Angle180}, Angle0, Angle0, &visible);
    EXPECT_EQ(visible, 0);
}

TEST(EquatorialToHorizontal, ZeroDenominatorKeepsTheDeclination) {
    // A latitude whose cached cosine is exactly 0 but that is not a pole value.
    Angle lat;
    lat.arcSeconds = 300000;
    lat.cachedSine = 1.0;
    lat.cachedCosine = 0.0;
    lat.cacheFlags = kCacheSine | kCacheCosine;
    const AnglePair hor = equatorialToHorizontal({deg(20), arc(4 * kHour)}, lat, Angle0);
    EXPECT_EQ(hor.first.arcSeconds, 20 * kDeg);
    EXPECT_EQ(hor.second.arcSeconds, 0);
}

TEST(HorizontalToEquatorial, InvertsEquatorialToHorizontalAwayFromPolesAndZenith) {
    int checked = 0;
    for (double lat : {-75.0, -52.5, -33.9, -12.0, 0.0, 0.25, 19.5, 45.0, 51.48, 66.6, 78.0}) {
        const Angle latitude = deg(lat);
        for (std::int32_t lst : {0, 123457, 700001}) {
            const Angle t = arc(lst);
            for (int decStep = -16; decStep <= 16; ++decStep) {
                const double dec = decStep * 5.0 + 0.37;
                if (std::abs(dec) > 80.0) continue;
                for (std::int32_t ra = 0; ra < kFullTurn; ra += 21601) {
                    const AnglePair eq{deg(dec), arc(ra)};
                    const AnglePair hor = equatorialToHorizontal(eq, latitude, t);
                    const std::int32_t alt = hor.first.signedArcSeconds();
                    if (std::abs(alt) > 80 * kDeg) continue;
                    // Below the horizon and next to the meridian the azimuth's
                    // cosine can round to 1 (or -1) and the azimuth is then
                    // exactly north (or south), which the inverse reads as the
                    // eastern (or western) half: no inverse there.
                    const Angle hourAngle = t - eq.second;
                    if (alt < 0 && std::abs(hourAngle.sine()) < std::sin(kPi / 180)) continue;
                    const AnglePair back = horizontalToEquatorial(hor, latitude, t);
                    const double dDec = circularDiff(back.first.arcSeconds, eq.first.arcSeconds);
                    const double dRa = circularDiff(back.second.arcSeconds, ra) *
                                       std::cos(dec * kPi / 180.0);
                    ASSERT_LE(std::abs(dDec), 2.0) << lat << " " << lst << " " << dec << " " << ra;
                    ASSERT_LE(std::abs(dRa), 2.0) << lat << " " << lst << " " << dec << " " << ra;
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 30000);

    // And at scattered places, times and positions.
    std::mt19937 rng(42);
    std::uniform_int_distribution<std::int32_t> anyAngle(0, kFullTurn - 1);
    std::uniform_int_distribution<std::int32_t> latitudes(-85 * kDeg, 85 * kDeg);
    std::uniform_int_distribution<std::int32_t> declinations(-80 * kDeg, 80 * kDeg);
    for (int i = 0; i < 20000; ++i) {
        const Angle latitude = arc(latitudes(rng));
        const Angle t = arc(anyAngle(rng));
        const AnglePair eq{arc(declinations(rng)), arc(anyAngle(rng))};
        const AnglePair hor = equatorialToHorizontal(eq, latitude, t);
        const std::int32_t alt = hor.first.signedArcSeconds();
        if (alt < 0 || alt > 80 * kDeg) continue;
        const AnglePair back = horizontalToEquatorial(hor, latitude, t);
        const double dDec = circularDiff(back.first.arcSeconds, eq.first.arcSeconds);
        const double dRa = circularDiff(back.second.arcSeconds, eq.second.arcSeconds) *
                           std::cos(eq.first.signedArcSeconds() * kRadiansPerArcSecond);
        ASSERT_LE(std::abs(dDec), 2.0) << i;
        ASSERT_LE(std::abs(dRa), 2.0) << i;
    }
}

TEST(HorizontalToEquatorial, Poles) {
    const Angle lst = arc(5 * kHour);
    const AnglePair hor{deg(30), deg(225)};
    AnglePair eq = horizontalToEquatorial(hor, Angle90, lst);
    EXPECT_EQ(eq.first.arcSeconds, 30 * kDeg);
    EXPECT_EQ(eq.second.arcSeconds, 2 * kHour);  // hour angle 225 - 180 = 3 h
    eq = horizontalToEquatorial({deg(-30), deg(315)}, AngleMinus90, lst);
    EXPECT_EQ(eq.first.arcSeconds, 30 * kDeg);
    EXPECT_EQ(eq.second.arcSeconds, 2 * kHour);  // hour angle -315 degrees = 3 h
}

TEST(HorizontalToEquatorial, CelestialPolesAndZeroDenominator) {
    const Angle lst = arc(5 * kHour);
    // On the equator the north point of the horizon is the north celestial pole.
    AnglePair eq = horizontalToEquatorial({Angle0, Angle0}, Angle0, lst);
    EXPECT_EQ(eq.first.arcSeconds, 324000);
    EXPECT_EQ(eq.first.cachedRadians, Angle90.cachedRadians);
    EXPECT_EQ(eq.second.arcSeconds, 17 * kHour);
    // ... and the south point the south celestial pole.
    eq = horizontalToEquatorial({Angle0, Angle180}, Angle0, lst);
    EXPECT_EQ(eq.first.arcSeconds, 972000);
    EXPECT_EQ(eq.second.arcSeconds, 5 * kHour);

    Angle lat;
    lat.arcSeconds = 300000;
    lat.cachedSine = 1.0;
    lat.cachedCosine = 0.0;
    lat.cacheFlags = kCacheSine | kCacheCosine;
    eq = horizontalToEquatorial({deg(20), deg(100)}, lat, lst);
    EXPECT_EQ(eq.first.arcSeconds, 324000);
    EXPECT_EQ(eq.second.arcSeconds, 5 * kHour);
}

TEST(HorizontalToEquatorial, EastAndWestHalves) {
    const Angle lat = deg(45);
    const Angle lst = arc(10 * kHour);
    // Due east on the horizon: the celestial equator, hour angle 18 h.
    AnglePair eq = horizontalToEquatorial({Angle0, deg(90)}, lat, lst);
    EXPECT_LE(std::abs(eq.first.signedArcSeconds()), 1);
    EXPECT_LE(std::abs(circularDiff(eq.second.arcSeconds, 16 * kHour)), 1);
    // Due west: hour angle 6 h.
    eq = horizontalToEquatorial({Angle0, deg(270)}, lat, lst);
    EXPECT_LE(std::abs(eq.first.signedArcSeconds()), 1);
    EXPECT_LE(std::abs(circularDiff(eq.second.arcSeconds, 4 * kHour)), 1);
}

TEST(EclipticTransforms, Poles) {
    AnglePair ecl = equatorialToEcliptic({Angle90, arc(12345)});
    EXPECT_EQ(ecl.first.arcSeconds, 239609);
    EXPECT_EQ(ecl.second.arcSeconds, 324000);
    ecl = equatorialToEcliptic({AngleMinus90, arc(12345)});
    EXPECT_EQ(ecl.first.arcSeconds, 84391 - 324000 + kFullTurn);
    EXPECT_EQ(ecl.second.arcSeconds, 972000);
    EXPECT_EQ(ecl.second.cachedRadians, AngleMinus90.cachedRadians);

    AnglePair eq = eclipticToEquatorial({Angle90, arc(12345)});
    EXPECT_EQ(eq.first.arcSeconds, 239609);
    EXPECT_EQ(eq.second.arcSeconds, 972000);
    EXPECT_EQ(eq.second.cachedRadians, -1.5707963267948966);
    eq = eclipticToEquatorial({AngleMinus90, arc(12345)});
    EXPECT_EQ(eq.first.arcSeconds, 84391 - 324000 + kFullTurn);
    EXPECT_EQ(eq.second.arcSeconds, 324000);
}

TEST(EclipticTransforms, SolsticeAndEquinoxPoints) {
    // Ecliptic longitude 90 degrees: declination equal to the obliquity, 6 h.
    AnglePair eq = eclipticToEquatorial({Angle0, deg(90)});
    EXPECT_LE(std::abs(eq.first.arcSeconds - 84391), 1);
    EXPECT_EQ(eq.second.arcSeconds, 6 * kHour);
    eq = eclipticToEquatorial({Angle0, deg(270)});
    EXPECT_LE(std::abs(eq.first.signedArcSeconds() + 84391), 1);
    EXPECT_EQ(eq.second.arcSeconds, 18 * kHour);
    eq = eclipticToEquatorial({Angle0, Angle0});
    EXPECT_EQ(eq.first.arcSeconds, 0);
    EXPECT_EQ(eq.second.arcSeconds, 0);
    eq = eclipticToEquatorial({Angle0, deg(180)});
    EXPECT_EQ(eq.first.arcSeconds, 0);
    EXPECT_EQ(eq.second.arcSeconds, 12 * kHour);

    AnglePair ecl = equatorialToEcliptic({arc(84391), arc(6 * kHour)});
    EXPECT_LE(std::abs(ecl.first.signedArcSeconds()), 1);
    EXPECT_LE(std::abs(circularDiff(ecl.second.arcSeconds, 90 * kDeg)), 1);
    // A negative longitude from atan2 is brought into one turn.
    ecl = equatorialToEcliptic({arc(kFullTurn - 84391), arc(18 * kHour)});
    EXPECT_LE(std::abs(ecl.first.signedArcSeconds()), 1);
    EXPECT_LE(std::abs(circularDiff(ecl.second.arcSeconds, 270 * kDeg)), 1);
}

TEST(EclipticTransforms, RoundTripAwayFromThePoles) {
    for (int b = -80; b <= 80; b += 8) {
        for (std::int32_t l = 0; l < kFullTurn; l += 17003) {
            const AnglePair ecl{deg(b + 0.3), arc(l)};
            const AnglePair eq = eclipticToEquatorial(ecl);
            EXPECT_GE(eq.second.arcSeconds, 0);
            const double dec = eq.first.signedArcSeconds() / 3600.0;
            if (std::abs(dec) > 85.0) continue;
            const AnglePair back = equatorialToEcliptic(eq);
            const double dB = circularDiff(back.first.arcSeconds, ecl.first.arcSeconds);
            const double dL =
                circularDiff(back.second.arcSeconds, l) * std::cos((b + 0.3) * kPi / 180);
            ASSERT_LE(std::abs(dB), 3.0) << b << " " << l;
            ASSERT_LE(std::abs(dL), 3.0) << b << " " << l;
        }
    }
}

TEST(EclipticTransforms, NextToTheOtherPolesStayInRange) {
    // Positions a hair from the ecliptic poles in equatorial terms and the other
    // way round: the sine handed on may round past 1.
    for (std::int32_t off = -3; off <= 3; ++off) {
        for (std::int32_t ra : {18 * kHour, 6 * kHour, 0}) {
            const AnglePair ecl = equatorialToEcliptic({arc(239609 + off), arc(ra + off)});
            EXPECT_GE(ecl.first.arcSeconds, 0);
            EXPECT_LT(ecl.first.arcSeconds, kFullTurn);
            EXPECT_TRUE(std::isfinite(ecl.first.sine()));
            const AnglePair eq = eclipticToEquatorial({arc(239609 + off), arc(ra + off)});
            EXPECT_GE(eq.first.arcSeconds, 0);
            EXPECT_LT(eq.first.arcSeconds, kFullTurn);
        }
    }
}

}  // namespace
}  // namespace nocturo
