#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "kernel/projection.h"

namespace nocturo {
namespace {

constexpr std::int32_t kDeg = 3600;
constexpr std::int16_t kHorizon = 1;
constexpr std::int16_t kZenith = 0;

Angle arc(std::int32_t arcSeconds) { return angleFromArcSeconds(arcSeconds); }

struct Pixel {
    std::int16_t x, y;
};

Pixel project(std::int32_t altitude, std::int32_t relativeAzimuth, std::int16_t choice,
              double scale) {
    Pixel p{-1, -1};
    projectToView({arc(altitude), arc(relativeAzimuth)}, choice, scale, p.x, p.y);
    return p;
}

struct Case {
    std::int32_t altitude, azimuth;
    double scale;
    std::int16_t x, y;
};

TEST(ProjectToView, ZenithProjection) {
    const Case cases[] = {
        {90 * kDeg, 0, 200, 0, 0},
        {0, 0, 200, 0, 200},  // computes as 199.99999999999997
        {0, 90 * kDeg, 200, 200, 0},
        {0, 180 * kDeg, 200, 0, -200},
        {0, 270 * kDeg, 200, -200, 0},
        {45 * kDeg, 0, 200, 0, 82},  // 200 tan 22.5 degrees = 82.84
        {10 * kDeg, 30 * kDeg, 200, 83, 145},
        {60 * kDeg, kFullTurn - 135 * kDeg, 317.5, -61, -61},
        {90 * kDeg, 123456, 200, 0, 0},
    };
    for (const Case& c : cases) {
        const Pixel p = project(c.altitude, c.azimuth, kZenith, c.scale);
        EXPECT_EQ(p.x, c.x) << c.altitude << " " << c.azimuth;
        EXPECT_EQ(p.y, c.y) << c.altitude << " " << c.azimuth;
    }
}

TEST(ProjectToView, HorizonProjection) {
    const Case cases[] = {
        {0, 0, 200, 0, 0},
        {90 * kDeg, 0, 200, 0, -200},
        {0, kFullTurn - 90 * kDeg, 200, -200, 0},
        {0, 90 * kDeg, 200, 200, 0},
        {30 * kDeg, 0, 200, 0, -54},  // 200 tan 15 degrees = 53.59
        {20 * kDeg, 40 * kDeg, 300, 105, -60},
        {kFullTurn - 10 * kDeg, kFullTurn - 60 * kDeg, 250, -143, 29},
    };
    for (const Case& c : cases) {
        const Pixel p = project(c.altitude, c.azimuth, kHorizon, c.scale);
        EXPECT_EQ(p.x, c.x) << c.altitude << " " << c.azimuth;
        EXPECT_EQ(p.y, c.y) << c.altitude << " " << c.azimuth;
    }
    // Any non-zero choice selects the Horizon projection.
    const Pixel p = project(90 * kDeg, 0, -3, 200);
    EXPECT_EQ(p.y, -200);
}

TEST(ProjectToView, ZenithHalvesOddZenithDistancesRoundingUp) {
    // z = 1 arc-second halves to 1 (0.5 rounds up), not 0; z = 3 gives 2.
    const double scale = 1e6;
    const double tan1 = std::tan(1 * kRadiansPerArcSecond) * scale;  // 4.85
    const double tan2 = std::tan(2 * kRadiansPerArcSecond) * scale;  // 9.70
    Pixel p = project(90 * kDeg - 1, 0, kZenith, scale);
    EXPECT_EQ(p.y, static_cast<std::int16_t>(std::floor(tan1 + 0.01)));
    EXPECT_EQ(p.y, 4);
    p = project(90 * kDeg - 3, 0, kZenith, scale);
    EXPECT_EQ(p.y, static_cast<std::int16_t>(std::floor(tan2 + 0.01)));
    EXPECT_EQ(p.y, 9);
}

TEST(ToScreen16, FloorAfterAddingOneHundredth) {
    const std::pair<double, std::int16_t> cases[] = {
        {-0.3, -1},   {0.995, 1},     {0.989, 0},        {0.0, 0},        {-0.0, 0},
        {-0.01, 0},   {-0.0100001, -1}, {199.99999999999997, 200}, {-1.0, -1}, {32766.5, 32766},
        {32767.2, 32767}, {-32768.0, -32768},
    };
    for (auto [in, out] : cases) EXPECT_EQ(toScreen16(in), out) << in;
    EXPECT_EQ(toPixel32(-0.3), -1);
    EXPECT_EQ(toPixel32(0.995), 1);
    EXPECT_EQ(toPixel32(100000.5), 100000);
}

TEST(ToScreen16, OutOfRangeValuesAreClamped) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(toScreen16(1e20), 32767);
    EXPECT_EQ(toScreen16(inf), 32767);
    EXPECT_EQ(toScreen16(40000.0), 32767);
    EXPECT_EQ(toScreen16(-1e20), -32768);
    EXPECT_EQ(toScreen16(-inf), -32768);
    EXPECT_EQ(toScreen16(-40000.0), -32768);
    EXPECT_EQ(toScreen16(nan), -32768);
    EXPECT_EQ(toPixel32(1e20), 2147483647);
    EXPECT_EQ(toPixel32(-1e20), -2147483647 - 1);
    EXPECT_EQ(toPixel32(nan), -2147483647 - 1);
}

TEST(ProjectToView, UnsupportedPointsGiveClampedPixels) {
    // Opposite the centre in the Horizon projection the denominator is 0.
    Pixel p = project(0, 180 * kDeg, kHorizon, 200);
    (void)p;
    p = project(0, 180 * kDeg, kHorizon, 1e300);
    // The nadir in the Zenith projection has no finite image.
    p = project(270 * kDeg, 0, kZenith, 200);
    EXPECT_EQ(p.y, 32767);
    p = project(270 * kDeg, 90 * kDeg, kZenith, 200);
    EXPECT_EQ(p.x, 32767);
    // Non-finite scales.
    for (double scale : {std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(), -1e300}) {
        for (std::int16_t choice : {kZenith, kHorizon}) {
            p = project(30 * kDeg, 20 * kDeg, choice, scale);
            (void)p;
        }
    }
}

}  // namespace
}  // namespace nocturo
