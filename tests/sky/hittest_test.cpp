#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sky/driver.h"
#include "sky/hittest.h"
#include "sky_test_support.h"

namespace {

using namespace nocturo;
using namespace skytest;

struct Drawn {
    int index;
    int x, y;  // client pixels
};

std::vector<Drawn> drawnStars(const AppState& app) {
    std::vector<Drawn> out;
    for (int i = 0; i < app.visibleStarCount; ++i) {
        int x = 0, y = 0;
        if (drawnPoint(app, ObjectKind::star, i, x, y)) out.push_back({i, x, y});
    }
    return out;
}

// Stars with no other drawn star within `room` pixels.
std::vector<Drawn> isolated(const std::vector<Drawn>& stars, double room) {
    std::vector<Drawn> out;
    for (const Drawn& a : stars) {
        bool alone = true;
        for (const Drawn& b : stars) {
            if (b.index != a.index && std::hypot(a.x - b.x, a.y - b.y) <= room) alone = false;
        }
        if (alone) out.push_back(a);
    }
    return out;
}

class HitTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        setUpComputedApp(app, 5.0);
        if (GetParam() == 0) {
            app.currentSettings.horizonProjection = 0;
            runUntilIdle(app);
        }
        ASSERT_TRUE(driverIdle(app));
    }
    AppState app;
};

// Every isolated star is picked by a click on its drawn point and on any
// pixel of its mark and a little round it.
TEST_P(HitTest, AClickOnAStarsDrawnPointSelectsThatStar) {
    const std::vector<Drawn> stars = isolated(drawnStars(app), 2 * kHitTolerance + 4);
    ASSERT_GT(stars.size(), 50u);
    for (const Drawn& s : stars) {
        for (const auto& [dx, dy] : {std::pair{0, 0}, {-1, -1}, {1, 1}, {3, 0}, {0, -3}, {-2, 2}}) {
            const SkyHit hit = hitTest(app, s.x + dx, s.y + dy);
            ASSERT_TRUE(hit.object) << "star " << s.index << " offset " << dx << "," << dy;
            EXPECT_EQ(hit.kind, ObjectKind::star);
            EXPECT_EQ(hit.index, s.index) << "offset " << dx << "," << dy;
            const StarRecord& r = app.starBlock[static_cast<std::size_t>(s.index)];
            EXPECT_FLOAT_EQ(static_cast<float>(hit.altitude), r.altitude);
        }
        // Well away from it: not that star.
        const SkyHit far = hitTest(app, s.x + 9, s.y);
        EXPECT_FALSE(far.object && far.index == s.index) << s.index;
    }
}

// The sky under a star's drawn point is the star's own direction, to the
// size of a pixel: the inverse projection undoes the projection.
TEST_P(HitTest, TheSkyUnderAStarIsItsDirection) {
    const double pixel = 2.0 / app.skyRadius;  // radians a pixel spans at most
    int checked = 0;
    for (const Drawn& s : drawnStars(app)) {
        double alt = 0, az = 0;
        if (!skyDirectionAt(app, s.x, s.y, alt, az)) continue;  // a mark on the edge
        const StarRecord& r = app.starBlock[static_cast<std::size_t>(s.index)];
        // Angular distance between the two directions.
        const double c = std::sin(alt) * std::sin(r.altitude) +
                         std::cos(alt) * std::cos(r.altitude) * std::cos(az - r.azimuth);
        EXPECT_LT(std::acos(std::min(1.0, c)), pixel) << "star " << s.index;
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

// Empty sky gives its place of date, and that place is drawn at the pixel
// clicked (within a pixel); outside the view's shape nothing at all.
TEST_P(HitTest, EmptySkyGivesAPlaceThatProjectsBackToTheClick) {
    const int r = app.skyRadius;
    int checked = 0;
    for (int gy = -r + 3; gy < r; gy += r / 7) {
        for (int gx = -r + 3; gx < r; gx += r / 7) {
            const int x = app.skyCentreX + gx, y = app.skyCentreY + gy;
            const SkyHit hit = hitTest(app, x, y);
            const int d2 = gx * gx + gy * gy;
            const bool inside = d2 < (r - 2) * (r - 2) && (app.skyRegion == SkyShape::Disc || gy < -1);
            const bool outside = d2 > (r + 2) * (r + 2) || (app.skyRegion == SkyShape::HalfDisc && gy >= 0);
            if (hit.object || (!inside && !outside)) continue;  // on a mark, or the edge
            EXPECT_EQ(hit.sky, inside) << gx << "," << gy;
            if (!hit.sky) continue;
            int px = 0, py = 0;
            ASSERT_TRUE(drawnPointOfPlace(app, hit.rightAscension, hit.declination, px, py))
                << gx << "," << gy;
            EXPECT_LE(std::abs(px - x), 1) << gx << "," << gy;
            EXPECT_LE(std::abs(py - y), 1) << gx << "," << gy;
            EXPECT_GE(hit.altitude, -1e-9);
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
    // Far outside the view.
    EXPECT_FALSE(hitTest(app, 0, 0).sky);
    EXPECT_FALSE(hitTest(app, app.skyCentreX, app.skyCentreY + r + 20).sky);
}

// The Sun, the Moon and the planets are picked on their pictures.
TEST_P(HitTest, BodiesAreHitOnTheirPictures) {
    app.currentSettings.showStars = 0;
    int checked = 0;
    // Looking each way in turn, so that the Horizon view has bodies in it.
    for (const double towards : {0.0, 90.0, 180.0, 270.0}) {
        app.currentSettings.viewAzimuth.setArcSeconds(towards * 3600.0);
        runUntilIdle(app);
        for (int i = 0; i < kPlanetCount; ++i) {
            const ObjectKind kind = i == kSunRecord ? ObjectKind::sun : ObjectKind::planet;
            int x = 0, y = 0;
            if (!drawnPoint(app, kind, i, x, y)) continue;
            const SkyHit hit = hitTest(app, x - 3, y + 2);  // a corner of the 8 x 8 picture
            ASSERT_TRUE(hit.object) << i;
            // Two bodies drawn on top of each other may give the other one.
            int ox = 0, oy = 0;
            if (hit.kind == ObjectKind::moon ||
                (drawnPoint(app, hit.kind, hit.index, ox, oy) && (ox != x || oy != y))) {
                continue;
            }
            EXPECT_EQ(hit.index, i);
            EXPECT_EQ(hit.kind, kind);
            ++checked;
        }
        int x = 0, y = 0;
        if (drawnPoint(app, ObjectKind::moon, -1, x, y)) {
            const SkyHit hit = hitTest(app, x + 6, y - 6);
            ASSERT_TRUE(hit.object);
            EXPECT_EQ(hit.kind, ObjectKind::moon);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "no body in view: choose another instant";
}

INSTANTIATE_TEST_SUITE_P(Projections, HitTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "Horizon" : "Zenith"; });

// Nearest wins; of two equally near, the brighter; nothing while the sky is
// being recomputed.
TEST(HitTestRules, NearestThenBrightestAndNothingWhileComputing) {
    AppState app;
    setUpComputedApp(app, 5.0);
    std::vector<Drawn> stars = isolated(drawnStars(app), 20);
    ASSERT_GE(stars.size(), 2u);
    // Move a fainter star next to a brighter one (catalogue order is brightness).
    const int bright = std::min(stars[0].index, stars[1].index);
    const int faint = std::max(stars[0].index, stars[1].index);
    StarRecord& b = app.starBlock[static_cast<std::size_t>(bright)];
    StarRecord& f = app.starBlock[static_cast<std::size_t>(faint)];
    f.screenX = static_cast<std::int16_t>(b.screenX + 6);
    f.screenY = b.screenY;
    const int bx = app.skyCentreX + b.screenX, y = app.skyCentreY + b.screenY;
    struct Case {
        int x;
        int expected;
    };
    for (const Case c : {Case{bx, bright}, Case{bx + 1, bright}, Case{bx + 3, bright},
                         Case{bx + 4, faint}, Case{bx + 6, faint}, Case{bx + 9, faint}}) {
        const SkyHit hit = hitTest(app, c.x, y);
        ASSERT_TRUE(hit.object) << c.x - bx;
        EXPECT_EQ(hit.index, c.expected) << "click " << c.x - bx << " px right of the bright star";
    }
    // Both on the same point: the brighter.
    f.screenX = b.screenX;
    EXPECT_EQ(hitTest(app, bx, y).index, bright);

    app.currentSettings.viewAzimuth.setArcSeconds(90 * 3600.0);
    runRecomputeSlice(app);
    EXPECT_FALSE(hitTest(app, bx, y).object);
    EXPECT_FALSE(hitTest(app, bx, y).sky);
}

}  // namespace
