#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "kernel/angle.h"

namespace nocturo {
namespace {

constexpr std::int32_t kDeg = 3600;

bool inRange(const Angle& a) { return a.arcSeconds >= 0 && a.arcSeconds < kFullTurn; }

Angle fromArcSeconds(std::int32_t v) {
    Angle a;
    a.setArcSeconds(v);
    return a;
}

TEST(AngleSetArcSeconds, RoundsHalvesUpAndWrapsIntoOneTurn) {
    struct Case {
        double in;
        std::int32_t out;
    };
    const Case cases[] = {
        {-1.0, 1295999},     {0.49, 0},          {0.5, 1},           {-0.5, 0},
        {-0.6, 1295999},     {1295999.5, 0},     {2592000.4, 0},     {0.0, 0},
        {-0.0, 0},           {1295999.4, 1295999}, {1296000.0, 0},   {-1296000.0, 0},
        {648000.0, 648000},  {-324000.0, 972000}, {84390.7824, 84391}, {1.5, 2},
        {-1.5, 1295999},     {-1.4, 1295999},    {-1296000.5, 0},    {3888001.0, 1},
    };
    for (const Case& c : cases) {
        Angle a;
        a.cacheFlags = 7;
        a.setArcSeconds(c.in);
        EXPECT_EQ(a.arcSeconds, c.out) << "from " << c.in;
        EXPECT_EQ(a.cacheFlags, 0) << "from " << c.in;
    }
}

TEST(AngleSetArcSeconds, NonFiniteGivesZeroAndHugeValuesStayInRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double x : {nan, -nan, inf, -inf}) {
        Angle a;
        a.arcSeconds = 5;
        a.setArcSeconds(x);
        EXPECT_EQ(a.arcSeconds, 0) << x;
    }
    const double huge[] = {1e300,
                           -1e300,
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max(),
                           9.3e18,
                           -9.3e18,
                           2147483648.0,
                           -2147483649.0,
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min(),
                           4503599627370495.5};
    for (double x : huge) {
        Angle a;
        a.setArcSeconds(x);
        EXPECT_TRUE(inRange(a)) << x << " -> " << a.arcSeconds;
    }
    // Exact whole numbers far beyond one turn keep their remainder.
    EXPECT_EQ(angleFromArcSeconds(1296000.0 * 1e9 + 5.0).arcSeconds, 5);
    EXPECT_EQ(angleFromArcSeconds(-1296000.0 * 1e9 - 5.0).arcSeconds, 1295995);
    EXPECT_EQ(angleFromArcSeconds(-std::numeric_limits<double>::denorm_min()).arcSeconds, 0);
}

TEST(AngleSetRadians, CachesTheExactRadiansOnlyWithinOneTurn) {
    Angle a;
    a.setRadians(1.0);
    EXPECT_EQ(a.arcSeconds, 206265);
    EXPECT_EQ(a.cacheFlags, kCacheRadians);
    EXPECT_EQ(a.radians(), 1.0);

    Angle b;
    b.setRadians(-0.1);
    EXPECT_EQ(b.arcSeconds, 1275374);
    EXPECT_EQ(b.cacheFlags, 0);
    EXPECT_EQ(b.radians(), 1275374 * kRadiansPerArcSecond);
    EXPECT_NEAR(b.radians(), 6.183188, 1e-6);

    Angle zero;
    zero.setRadians(0.0);
    EXPECT_EQ(zero.cacheFlags, kCacheRadians);
    EXPECT_EQ(zero.radians(), 0.0);

    // A full turn or more is not cached: the radians come back normalised.
    Angle turn;
    turn.setRadians(kTwoPi);
    EXPECT_EQ(turn.arcSeconds, 0);
    EXPECT_EQ(turn.cacheFlags, 0);
    EXPECT_EQ(turn.radians(), 0.0);

    Angle more;
    more.setRadians(kTwoPi + 1.0);
    EXPECT_EQ(more.arcSeconds, 206265);
    EXPECT_EQ(more.cacheFlags, 0);
    EXPECT_EQ(more.radians(), 206265 * kRadiansPerArcSecond);

    Angle below;
    below.setRadians(std::nextafter(kTwoPi, 0.0));
    EXPECT_EQ(below.cacheFlags, kCacheRadians);
    EXPECT_TRUE(inRange(below));
}

TEST(AngleSetRadians, NonFiniteAndHugeRadiansStayInRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double x : {nan, inf, -inf}) {
        Angle a;
        a.setRadians(x);
        EXPECT_EQ(a.arcSeconds, 0) << x;
        EXPECT_EQ(a.cacheFlags, 0) << x;
        EXPECT_TRUE(std::isfinite(a.sine()));
        EXPECT_TRUE(std::isfinite(a.cosine()));
    }
    for (double x : {1e300, -1e300, 1e308, -1e308, 1e15, -1e15, 4e18}) {
        Angle a;
        a.setRadians(x);
        EXPECT_TRUE(inRange(a)) << x;
        EXPECT_EQ(a.cacheFlags, 0) << x;
        EXPECT_TRUE(std::isfinite(a.radians()));
    }
}

TEST(AngleSetFromSine, KeepsTheSineAndOnlyNonNegativeRadians) {
    Angle a;
    a.setFromSine(0.5);
    EXPECT_EQ(a.arcSeconds, 30 * kDeg);
    EXPECT_EQ(a.cacheFlags, kCacheRadians | kCacheSine);
    EXPECT_EQ(a.sine(), 0.5);
    EXPECT_EQ(a.radians(), std::asin(0.5));

    // A negative angle keeps its sine, but its radians come from the
    // normalised arc-seconds.
    Angle b;
    b.setFromSine(-0.5);
    EXPECT_EQ(b.arcSeconds, 330 * kDeg);
    EXPECT_EQ(b.cacheFlags, kCacheSine);
    EXPECT_EQ(b.sine(), -0.5);
    EXPECT_EQ(b.radians(), 330 * kDeg * kRadiansPerArcSecond);
    EXPECT_EQ(b.cosine(), std::cos(330 * kDeg * kRadiansPerArcSecond));

    Angle c;
    c.setFromSine(-1.0);
    EXPECT_EQ(c.arcSeconds, 972000);
    EXPECT_EQ(c.sine(), -1.0);
}

TEST(AngleSetFromCosine, ZeroGivesARightAngleWithAnExactZeroCosine) {
    Angle a;
    a.setFromCosine(0.0);
    EXPECT_EQ(a.arcSeconds, 324000);
    EXPECT_EQ(a.cacheFlags, kCacheRadians | kCacheCosine);
    EXPECT_EQ(a.cosine(), 0.0);
    EXPECT_EQ(a.tangent(), 1e20);
    EXPECT_EQ(a.cacheFlags, kCacheRadians | kCacheSine | kCacheCosine);

    Angle b;
    b.setFromCosine(-1.0);
    EXPECT_EQ(b.arcSeconds, 648000);
    EXPECT_EQ(b.cosine(), -1.0);
    EXPECT_EQ(b.radians(), std::acos(-1.0));

    Angle c;
    c.setFromCosine(0.5);
    EXPECT_EQ(c.arcSeconds, 60 * kDeg);
    EXPECT_EQ(c.cosine(), 0.5);
}

TEST(AngleSetFromSine, ArgumentsOutsideTheUnitRangeAreBounded) {
    const double above = std::nextafter(1.0, 2.0);
    const double below = std::nextafter(-1.0, -2.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    Angle s1;
    s1.setFromSine(above);
    EXPECT_EQ(s1.arcSeconds, 324000);
    EXPECT_LE(s1.sine(), 1.0);
    Angle s2;
    s2.setFromSine(below);
    EXPECT_EQ(s2.arcSeconds, 972000);
    EXPECT_GE(s2.sine(), -1.0);
    Angle c1;
    c1.setFromCosine(above);
    EXPECT_EQ(c1.arcSeconds, 0);
    EXPECT_LE(c1.cosine(), 1.0);
    Angle c2;
    c2.setFromCosine(below);
    EXPECT_EQ(c2.arcSeconds, 648000);
    EXPECT_GE(c2.cosine(), -1.0);

    for (double x : {nan, inf, -inf, 1e300, -1e300}) {
        Angle s;
        s.setFromSine(x);
        EXPECT_TRUE(inRange(s)) << x;
        EXPECT_TRUE(std::abs(s.sine()) <= 1.0) << x;
        EXPECT_TRUE(std::abs(s.cosine()) <= 1.0) << x;
        EXPECT_TRUE(std::isfinite(s.tangent())) << x;
        Angle c;
        c.setFromCosine(x);
        EXPECT_TRUE(inRange(c)) << x;
        EXPECT_TRUE(std::abs(c.sine()) <= 1.0) << x;
        EXPECT_TRUE(std::abs(c.cosine()) <= 1.0) << x;
        EXPECT_TRUE(std::isfinite(c.tangent())) << x;
    }
}

TEST(AngleCaches, FilledOnceAndCopiedWithTheValue) {
    Angle a = fromArcSeconds(100000);
    EXPECT_EQ(a.cacheFlags, 0);
    EXPECT_EQ(a.sine(), std::sin(100000 * kRadiansPerArcSecond));
    EXPECT_EQ(a.cacheFlags, kCacheRadians | kCacheSine);
    // A filled cache is reused, not recomputed.
    a.cachedSine = 0.25;
    EXPECT_EQ(a.sine(), 0.25);
    a.cachedRadians = 2.0;
    EXPECT_EQ(a.cosine(), std::cos(2.0));

    const Angle copy = a;
    EXPECT_EQ(copy.cacheFlags, a.cacheFlags);
    EXPECT_EQ(copy.sine(), 0.25);

    // Equality ignores the caches.
    const Angle other = fromArcSeconds(100000);
    EXPECT_TRUE(other == a);
    EXPECT_FALSE(fromArcSeconds(100001) == a);

    // Reading through a const reference fills the caches.
    const Angle& ref = other;
    EXPECT_EQ(ref.cosine(), std::cos(100000 * kRadiansPerArcSecond));
    EXPECT_EQ(ref.cacheFlags, kCacheRadians | kCacheCosine);
}

TEST(AngleTangent, RightAnglesAndExactZeroCosines) {
    EXPECT_EQ(Angle90.tangent(), std::sin(1.5707963267948966) / std::cos(1.5707963267948966));
    EXPECT_GT(Angle90.tangent(), 1.6e16);
    EXPECT_LT(Angle90.tangent(), 1.7e16);
    EXPECT_EQ(Angle0.tangent(), 0.0);
    EXPECT_EQ(Angle45.tangent(), std::sin(0.7853981633974483) / std::cos(0.7853981633974483));

    // An exact zero cosine takes the sign of the sine.
    Angle down;
    down.arcSeconds = 972000;
    down.cachedSine = -1.0;
    down.cachedCosine = 0.0;
    down.cacheFlags = kCacheSine | kCacheCosine;
    EXPECT_EQ(down.tangent(), -1e20);
    down.cachedCosine = -0.0;
    EXPECT_EQ(down.tangent(), -1e20);
    down.cachedSine = 0.0;
    EXPECT_EQ(down.tangent(), 1e20);
}

TEST(AngleSignedArcSeconds, ReadsTheHalfTurnAsNegative) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0}, {1, 1}, {647999, 647999}, {648000, -648000}, {648001, -647999}, {1295999, -1}};
    for (auto [in, out] : cases) {
        EXPECT_EQ(fromArcSeconds(in).signedArcSeconds(), out) << in;
    }
}

TEST(AngleArithmetic, ResultsAreNormalisedWithCachesClear) {
    const Angle a = fromArcSeconds(10);
    const Angle b = fromArcSeconds(20);
    EXPECT_EQ((a - b).arcSeconds, 1295990);
    EXPECT_EQ((b - a).arcSeconds, 10);
    EXPECT_EQ((Angle0 - fromArcSeconds(1295999)).arcSeconds, 1);
    EXPECT_EQ((Angle0 - Angle0).arcSeconds, 0);
    EXPECT_EQ((fromArcSeconds(1295999) + fromArcSeconds(1295999)).arcSeconds, 1295998);
    EXPECT_EQ((Angle180 + Angle180).arcSeconds, 0);
    EXPECT_EQ((-Angle0).arcSeconds, 0);
    EXPECT_EQ((-fromArcSeconds(1)).arcSeconds, 1295999);
    EXPECT_EQ((-Angle90).arcSeconds, 972000);

    // Results of constants lose the constants' caches.
    EXPECT_EQ((Angle90 - Angle0).cacheFlags, 0);
    EXPECT_EQ((Angle90 + Angle0).cacheFlags, 0);
    EXPECT_EQ((-Angle90).cacheFlags, 0);
    EXPECT_EQ((Angle90 - Obliquity).arcSeconds, 239609);
    EXPECT_EQ((Obliquity - Angle90).arcSeconds, 1056391);
}

TEST(AngleNormalize, TruncatingRemainderKeepsTheSign) {
    Angle a;
    a.arcSeconds = 1296005;
    a.cacheFlags = 7;
    a.normalize();
    EXPECT_EQ(a.arcSeconds, 5);
    EXPECT_EQ(a.cacheFlags, 0);
    a.arcSeconds = -5;
    a.normalize();
    EXPECT_EQ(a.arcSeconds, -5);
    a.arcSeconds = -1296005;
    a.normalize();
    EXPECT_EQ(a.arcSeconds, -5);
}

TEST(AngleFoldOverPole, BringsTheLatitudeBackOverThePole) {
    struct Case {
        std::int32_t first, second, wantFirst, wantSecond;
    };
    const Case cases[] = {
        {100 * kDeg, 10 * kDeg, 80 * kDeg, 190 * kDeg},
        {kFullTurn - 100 * kDeg, 10 * kDeg, kFullTurn - 80 * kDeg, 190 * kDeg},
        {324001, 0, 323999, 648000},
        {kFullTurn - 324001, 700000, kFullTurn - 323999, 52000},
        {648000, 0, 0, 648000},
        {179 * kDeg, 270 * kDeg, 1 * kDeg, 90 * kDeg},
    };
    for (const Case& c : cases) {
        AnglePair p{fromArcSeconds(c.first), fromArcSeconds(c.second)};
        p.foldOverPole();
        EXPECT_EQ(p.first.arcSeconds, c.wantFirst) << c.first;
        EXPECT_EQ(p.second.arcSeconds, c.wantSecond) << c.first;
        EXPECT_EQ(p.first.cacheFlags, 0);
        EXPECT_EQ(p.second.cacheFlags, 0);
    }
}

TEST(AngleFoldOverPole, LeavesLatitudesUpToNinetyDegreesAndTheirCaches) {
    for (std::int32_t first : {324000, 972000, 0, 323999, 972001, 10}) {
        AnglePair p{fromArcSeconds(first), Angle45};
        p.first.sine();
        p.foldOverPole();
        EXPECT_EQ(p.first.arcSeconds, first);
        EXPECT_EQ(p.second.arcSeconds, 162000);
        EXPECT_EQ(p.first.cacheFlags, kCacheRadians | kCacheSine);
        EXPECT_EQ(p.second.cacheFlags, 7);
    }
}

TEST(AngleConstants, HoldTheirValuesWithAllCachesFilled) {
    struct Case {
        const Angle* angle;
        std::int32_t arcSeconds;
        double radians;
    };
    const Case cases[] = {
        {&Angle0, 0, 0.0},
        {&Angle5, 18000, 0.08726646259971647},
        {&Angle15, 54000, 0.2617993877991494},
        {&Angle45, 162000, 0.7853981633974483},
        {&Angle90, 324000, 1.5707963267948966},
        {&Angle180, 648000, 3.141592653589793},
        {&Angle270, 972000, 4.71238898038469},
        {&AngleMinus90, 972000, -1.5707963267948966},
        {&Obliquity, 84391, 0.40913805867057845},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.angle->arcSeconds, c.arcSeconds);
        EXPECT_EQ(c.angle->cacheFlags, 7);
        EXPECT_EQ(c.angle->cachedRadians, c.radians);
        EXPECT_EQ(c.angle->cachedSine, std::sin(c.radians));
        EXPECT_EQ(c.angle->cachedCosine, std::cos(c.radians));
        EXPECT_EQ(c.angle->radians(), c.radians);
    }
    // The right angles keep the library's tiny non-zero cosines.
    EXPECT_NE(Angle90.cosine(), 0.0);
    EXPECT_NEAR(Angle90.cosine(), 6.1e-17, 0.1e-17);
    EXPECT_EQ(Angle180.cosine(), -1.0);
    EXPECT_TRUE(AngleMinus90 == Angle270);
    EXPECT_EQ(AngleMinus90.sine(), -1.0);
    EXPECT_NE(AngleMinus90.radians(), Angle270.radians());
    EXPECT_NE(AngleMinus90.cosine(), Angle270.cosine());
    EXPECT_GT(AngleMinus90.cosine(), 0.0);
}

TEST(AngleHelpers, SignedRadiansAndIntegerConversions) {
    EXPECT_EQ(signedRadians(fromArcSeconds(1000)), 1000 * kRadiansPerArcSecond);
    EXPECT_EQ(signedRadians(fromArcSeconds(1295000)), 1295000 * kRadiansPerArcSecond - kTwoPi);
    // The rule applies to the cached radians as they stand, so the constant
    // that caches -pi/2 reads one turn further down.
    EXPECT_EQ(signedRadians(AngleMinus90), -1.5707963267948966 - kTwoPi);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(truncToInt32(nan), 0);
    EXPECT_EQ(truncToInt32(-2.9), -2);
    EXPECT_EQ(truncToInt32(2.9), 2);
    EXPECT_EQ(truncToInt32(1e300), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(truncToInt32(-1e300), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(truncToInt32(std::numeric_limits<double>::infinity()),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(clampToInt16(40000), 32767);
    EXPECT_EQ(clampToInt16(-40000), -32768);
    EXPECT_EQ(clampToInt16(-5), -5);
}

}  // namespace
}  // namespace nocturo
