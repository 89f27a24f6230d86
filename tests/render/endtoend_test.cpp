// The real catalogues through the driver and the painters, checked the way a
// user would check the picture.
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "catalog/planets.h"
#include "catalog/stars.h"
#include "kernel/calendar.h"
#include "render/client.h"
#include "render/heading.h"
#include "render_test_support.h"
#include "sky/driver.h"
#include "sky/stages.h"

namespace nocturo {
namespace {

using testing::dataFile;
using testing::kWhite;
using testing::pixelAt;

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// 45 N, 75 W, zone -5, local midnight of 12 December 2026, looking north.
struct EndToEnd : ::testing::Test {
    AppState app;
    ShellTexts texts;
    SkyBitmaps bitmaps;
    QFont font;
    std::int16_t earthCounter = 0;

    void SetUp() override {
        const std::string stars = dataFile("stars2.dat");
        const std::string planets = dataFile("planets.dat");
        if (!exists(stars) || !exists(planets)) GTEST_SKIP() << "data files not present";
        testing::startRealSky(app, font);
        if (HasFatalFailure()) return;
        bitmaps = loadSkyBitmaps(app.planets);
    }

    // Runs the driver as the window does: the Earth indicator repaints after
    // every slice that asks for it, before the next slice.
    void computeWithGlobe() {
        QImage globe(48, 48, QImage::Format_RGB32);
        for (long slice = 0; slice < 100000 && !driverIdle(app); ++slice) {
            const SliceReport report = runRecomputeSlice(app);
            if (report.invalidateEarth) {
                gdi::DeviceContext dc(&globe);
                paintEarthIndicator(app, dc, earthCounter, bitmaps);
            }
        }
        ASSERT_TRUE(driverIdle(app));
    }

    const StarRecord* polaris() const {
        const StarRecord* best = nullptr;
        for (const StarRecord& s : app.starBlock) {
            if (s.declination < (89.0 * kPi / 180)) continue;
            if (best == nullptr || s.magnitude < best->magnitude) best = &s;
        }
        return best;
    }
};

TEST_F(EndToEnd, MidnightSkyFromFortyFiveNorth) {
    computeWithGlobe();
    ASSERT_EQ(app.skyDirty, 0);

    // The Sun is below the horizon at local midnight, so it is not drawn.
    EXPECT_NE(app.planets[kSunRecord].stage, kStageOnScreen);

    // Polaris stands at the height of the latitude, straight ahead and up.
    const StarRecord* pole = polaris();
    ASSERT_NE(pole, nullptr);
    EXPECT_LT(pole->magnitude, 2.5f);
    ASSERT_EQ(pole->stage, 0);
    EXPECT_NEAR(pole->altitude * 180 / kPi, 45.0, 1.0);
    const double scale = app.skyRadius * app.zoom;
    EXPECT_NEAR(pole->screenY, -scale * std::tan(22.5 * kPi / 180), 0.02 * scale);
    EXPECT_NEAR(pole->screenX, 0.0, 0.02 * scale);

    // The picture shows it, and the globe faces 75 degrees west: "EARTH7".
    QImage image;
    ClientPaintOptions finished;
    finished.earthTurns = false;  // the globe was last painted by the label pass
    const ClientPaintResult result =
        renderClientArea(app, image, texts, bitmaps, earthCounter, font, finished);
    EXPECT_TRUE(result.skyDrawn);
    EXPECT_EQ(pixelAt(image, app.skyCentreX + pole->screenX, app.skyCentreY + pole->screenY),
              kWhite);
    EXPECT_EQ(earthCounter, 6);
    EXPECT_EQ(image.copy(app.earthRect.x, app.earthRect.y, 48, 48),
              gdi::loadBitmap("EARTH7").image());
    EXPECT_EQ(texts.windowTitle, "Nocturo!");
    EXPECT_EQ(texts.timeText, "2026/12/12\n0:00:00");
}

TEST_F(EndToEnd, AtLocalNoonTheSunIsUpInTheSouth) {
    app.currentSettings.localInstant.timeOfDay.setArcSeconds(12 * 54000.0);
    app.currentSettings.viewAzimuth = Angle180;
    deriveFromLocalInstant(app.currentSettings);
    computeWithGlobe();
    const PlanetRecord& sun = app.planets[kSunRecord];
    ASSERT_EQ(sun.stage, kStageOnScreen);
    // About 21.5 degrees up in mid-December at 45 N.
    EXPECT_NEAR(sun.altitude * 180 / kPi, 45.0 - 23.0, 2.0);
    EXPECT_LT(sun.screenY, 0);
    EXPECT_LT(std::abs(sun.screenX), app.skyRadius / 5);
}

}  // namespace
}  // namespace nocturo
