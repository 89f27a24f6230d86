// A seeded soak of the whole picture: random settings computed by the driver
// with the shipped catalogues and painted into the client area as the window
// paints it. Every finished sky keeps the sky rules, every drawn star shows
// white where it stands, and nothing is drawn outside the sky view, the
// panels, the heading strip, the Earth indicator and their frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include <QImage>

#include "render/client.h"
#include "render/objects.h"
#include "render_test_support.h"
#include "sky/driver.h"
#include "sky/sky_invariants.h"
#include "sky/soak_support.h"
#include "sky/stages.h"

namespace nocturo {
namespace {

using skytest::Lcg;
using testing::kGrey;
using testing::kMoonDark;
using testing::kMoonLit;
using testing::kWhite;
using testing::pixelAt;

bool inRect(const ChildRect& r, int x, int y, int margin) {
    return x >= r.x - margin && x < r.x + r.width + margin && y >= r.y - margin &&
           y < r.y + r.height + margin;
}

// A client pixel that only the window background may cover: outside the sky
// view and every child window, and off the frames drawn two pixels round them.
bool backgroundOnly(const AppState& app, int x, int y) {
    const ViewSettings& s = app.drawnSettings;
    const double dx = x - app.skyCentreX;
    const double dy = y - app.skyCentreY;
    if (skycheck::insideView(app, dx, dy, 2.0)) return false;
    for (const ChildRect* r : {&app.placeTextRect, &app.timeTextRect, &app.earthRect, &app.headingRect}) {
        if (inRect(*r, x, y, 3)) return false;
    }
    // The frame round the sky area: a rectangle outline two pixels outside it.
    const int cw = app.charWidth;
    const int lh = app.lineHeight;
    const ChildRect skyArea{static_cast<std::int16_t>(10 * cw), static_cast<std::int16_t>(lh),
                            static_cast<std::int16_t>(s.clientWidth - 11 * cw),
                            static_cast<std::int16_t>(s.clientHeight - 2 * lh)};
    const bool nearVertical = (std::abs(x - (skyArea.x - 2)) <= 1 ||
                               std::abs(x - (skyArea.x + skyArea.width + 2)) <= 1);
    const bool nearHorizontal = (std::abs(y - (skyArea.y - 2)) <= 1 ||
                                 std::abs(y - (skyArea.y + skyArea.height + 2)) <= 1);
    if (nearVertical || nearHorizontal) return false;
    return true;
}

TEST(PaintSoak, RandomSettingsPaintOnlyWhereTheyShould) {
    ASSERT_TRUE(soak::shipped().loaded) << "the shipped data files do not load";
    constexpr int kSettings = 20000;
    const auto start = std::chrono::steady_clock::now();
    const QFont font = testing::testFont();
    const FontUnits units = measureFontUnits(font);
    std::unique_ptr<AppState> app = soak::freshApp(units.charWidth, units.lineHeight);
    const SkyBitmaps bitmaps = loadSkyBitmaps(app->planets);
    SkyPaintCache cache;
    std::int16_t earthCounter = 0;
    Lcg rng(4000);
    long starsSeen = 0;
    long backgroundPixels = 0;
    long moonsSeen = 0;

    for (int i = 0; i < kSettings; ++i) {
        ViewSettings& s = app->currentSettings;
        if (i % 4 == 0) {
            soak::randomPlace(s, rng);
            soak::randomInstant(s, rng);
            soak::randomSize(s, rng);
            soak::randomView(s, rng);
            soak::randomOptions(s, rng);
            soak::derive(s);
        } else {
            soak::randomChange(s, rng);
        }
        // Pictures as big as 4000 pixels a side now and then; mostly smaller.
        if (rng.next() % 20 != 0) {
            s.clientWidth = std::min<std::int16_t>(s.clientWidth, 1000);
            s.clientHeight = std::min<std::int16_t>(s.clientHeight, 800);
        }
        ASSERT_LT(runUntilIdle(*app), 1000000) << "settings " << i;
        ASSERT_EQ(skycheck::checkFinishedSky(*app), "") << "settings " << i;

        // The window's picture of a client area of that size (at least a pixel).
        QImage image;
        ShellTexts texts;
        ClientPaintOptions options;
        options.cache = &cache;
        const ClientPaintResult painted =
            renderClientArea(*app, image, texts, bitmaps, earthCounter, font, options);
        ASSERT_TRUE(painted.skyDrawn) << "settings " << i;
        // A client narrower than the strip's margins shows no strip at all.
        const bool strip = app->headingRect.width > 0 && app->headingRect.height > 0;
        ASSERT_EQ(painted.headingDrawn, strip) << "settings " << i;
        ASSERT_EQ(image.width(), std::max<int>(s.clientWidth, 1));
        ASSERT_EQ(image.height(), std::max<int>(s.clientHeight, 1));

        // Every drawn star whose mark lies wholly in the view and off the
        // child windows is white at its point: stars are drawn last.
        const int n = std::min<int>(app->visibleStarCount, static_cast<int>(app->starBlock.size()));
        for (int k = 0; k < n; ++k) {
            const StarRecord& star = app->starBlock[static_cast<std::size_t>(k)];
            if (star.stage != kStageOnScreen) continue;
            const int x = app->skyCentreX + star.screenX;
            const int y = app->skyCentreY + star.screenY;
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
            if (!skycheck::insideView(*app, star.screenX, star.screenY, -3.0)) continue;
            bool covered = false;
            for (const ChildRect* r : {&app->placeTextRect, &app->timeTextRect, &app->earthRect,
                                       &app->headingRect}) {
                covered = covered || inRect(*r, x, y, 2);
            }
            // The Moon is drawn over the stars.
            const bool moonDrawn = app->drawnSettings.showMoon != 0 && app->moon.stage == kStageOnScreen;
            if (moonDrawn && std::abs(star.screenX - app->moon.screenX) <= kMoonRadius + 1 &&
                std::abs(star.screenY - app->moon.screenY) <= kMoonRadius + 1) {
                continue;
            }
            // ... and so is its name above it.
            if (moonDrawn && app->drawnSettings.showPlanetNames != 0 &&
                std::abs(star.screenX - app->moon.screenX) <= 40 &&
                star.screenY < app->moon.screenY &&
                star.screenY >= app->moon.screenY - kMoonRadius - 4 - app->lineHeight) {
                continue;
            }
            if (covered) continue;
            ASSERT_EQ(pixelAt(image, x, y), kWhite)
                << "settings " << i << ": star " << k << " not drawn at " << x << "," << y;
            ++starsSeen;
        }

        // The Moon, when drawn in the clear, shows its lit or dark grey face at its centre.
        if (app->drawnSettings.showMoon != 0 && app->moon.stage == kStageOnScreen) {
            const int x = app->skyCentreX + app->moon.screenX;
            const int y = app->skyCentreY + app->moon.screenY;
            bool clear = x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
                         skycheck::insideView(*app, app->moon.screenX, app->moon.screenY, -3.0);
            for (const ChildRect* r : {&app->placeTextRect, &app->timeTextRect, &app->earthRect,
                                       &app->headingRect}) {
                clear = clear && !inRect(*r, x, y, 2);
            }
            if (clear) {
                const gdi::Colour centre = pixelAt(image, x, y);
                ASSERT_TRUE(centre == kMoonLit || centre == kMoonDark)
                    << "settings " << i << ": no Moon at " << x << "," << y;
                ++moonsSeen;
            }
        }

        // Outside the view and the child windows only the background shows:
        // no star, label, line or planet leaks out of the sky.
        for (int p = 0; p < 400; ++p) {
            const int x = static_cast<int>(rng.next() % static_cast<unsigned>(image.width()));
            const int y = static_cast<int>(rng.next() % static_cast<unsigned>(image.height()));
            if (!backgroundOnly(*app, x, y)) continue;
            ASSERT_EQ(pixelAt(image, x, y), kGrey)
                << "settings " << i << ": something drawn outside the sky at " << x << "," << y;
            ++backgroundPixels;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("paint soak: %d settings painted, %ld drawn stars, %ld Moons and %ld background "
                "pixels checked, %.1f s\n",
                kSettings, starsSeen, moonsSeen, backgroundPixels, seconds);
    EXPECT_GT(moonsSeen, 100);
}

}  // namespace
}  // namespace nocturo
