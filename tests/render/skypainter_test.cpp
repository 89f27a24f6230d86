/*
 * Tests for painting the sky view: the place, time and title texts, the split of stars into size
 * classes, and paintSky with its clip and region helpers. Most paint tests use PaintFixture, which
 * lays out a Horizon sky at (150, 120) with radius 50 on an image filled with kMarker. Any pixel
 * that paintSky touches then stands out. Sky positions are given relative to the sky centre and
 * turned into window pixels by sky(). A paint can be limited by an update box and can reuse a
 * SkyPaintCache across calls.
 */
#include "render/skypainter.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/textforms.h"
#include "sky/stages.h"
#include "render_test_support.h"

namespace nocturo {
namespace {

using testing::filledImage;
using testing::kBlack;
using testing::kMarker;
using testing::kWhite;
using testing::layOutSky;
using testing::pixelAt;

// Degrees become an Angle through arc seconds at 3600 to the degree, so -33.5 becomes -120600 arc
// seconds.
Angle deg(double d) { return angleFromArcSeconds(d * 3600.0); }

TEST(ShellTextForms, PlaceTimeAndTitle) {
    ViewSettings s;
    s.location.first = deg(-33.5);
    s.location.second = deg(180);
    EXPECT_EQ(formatPlaceText(s), std::string("33") + kDegreeSign + " 30.0' S\n180" +
                                      kDegreeSign + " 0.0' W");

    // Time of day is held in arc seconds at 15 to the second of time.
    s.localInstant.dayNumber = 2451544.5;  // 2000/1/1
    // 1295985 / 15 = 86399 s, which is 23:59:59, one second before the local midnight.
    s.localInstant.timeOfDay.setArcSeconds(1295985);
    s.gmtInstant.dayNumber = 2451545.5;
    // 899 / 15 = 59.93 s past GMT midnight, which the expected text shows rounded to 0:01:00.
    s.gmtInstant.timeOfDay.setArcSeconds(899);
    s.timeShownAsGmt = 0;
    EXPECT_EQ(formatTimeText(s), "2000/1/1\n23:59:59");
    s.timeShownAsGmt = 1;
    EXPECT_EQ(formatTimeText(s), "2000/1/2\n0:01:00");

    EXPECT_EQ(formatWindowTitle(s), "Nocturo!");
    std::strcpy(s.cityName, "Toronto");
    EXPECT_EQ(formatWindowTitle(s), "Nocturo! (Toronto)");
    // A name that fills its field without an end is still read safely.
    std::memset(s.cityName, 'x', sizeof(s.cityName));
    EXPECT_EQ(formatWindowTitle(s), "Nocturo! (" + std::string(sizeof(s.cityName), 'x') + ")");
}

// Each row gives N, P and the expected large, medium and small counts, and in every row they add
// up to N.
TEST(StarClasses, CountsOfTheThreeSizes) {
    struct Case {
        int n;
        double p;
        int large, medium, small;
    };
    const Case cases[] = {
        {1000, 20, 40, 160, 800}, {1000, 100, 200, 800, 0}, {1000, 0, 0, 0, 1000},
        {7, 90, 1, 4, 2},         {0, 20, 0, 0, 0},          {10, 400, 8, 2, 0},
        {10, 5000, 10, 0, 0},  // out of range: never more than N, never negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " at " + std::to_string(c.p));
        const StarClassCounts k = starClassCounts(c.n, c.p);
        EXPECT_EQ(k.large, c.large);
        EXPECT_EQ(k.medium, c.medium);
        EXPECT_EQ(k.small, c.small);
    }
}

// A window 300 x 200 with the sky centre at (150, 120), radius 50, and
// everything computed; the image starts in a marker colour so that every
// pixel the paint touches shows.
struct PaintFixture : ::testing::Test {
    AppState app;
    ShellTexts texts;
    SkyBitmaps bitmaps;
    // The kMarker fill marks pixels that paintSky left alone, as distinct from the black sky and
    // the white stars.
    QImage image = filledImage(300, 200, kMarker);
    static constexpr int kCx = 150, kCy = 120, kR = 50;

    // The text flags are cleared so that a paint refreshes no text unless a test sets a flag.
    // charWidth 7 and lineHeight 16 set the frame positions checked below.
    void SetUp() override {
        gdi::ensureGuiApplication();
        layOutSky(app, true, kCx, kCy, kR, 300, 200);
        app.charWidth = 7;
        app.lineHeight = 16;
        app.placeTextDirty = 0;
        app.timeTextDirty = 0;
        for (PlanetRecord& p : app.planets) p.stage = 1;
    }
    // visibleStarCount follows the block size, so every added record is a candidate for drawing.
    void addStar(std::int16_t x, std::int16_t y, std::int8_t stage = kStageOnScreen) {
        StarRecord s;
        s.screenX = x;
        s.screenY = y;
        s.stage = stage;
        app.starBlock.push_back(s);
        app.visibleStarCount = static_cast<std::int16_t>(app.starBlock.size());
    }
    // paintSky draws through a DeviceContext wrapped around the fixture's image. The optional
    // update box and cache are passed straight through.
    bool paint(const gdi::Rect* update = nullptr, SkyPaintCache* cache = nullptr) {
        gdi::DeviceContext dc(&image);
        return paintSky(app, dc, texts, bitmaps, update, cache);
    }
    // Window pixel of a sky-view point.
    gdi::Colour sky(int x, int y) const { return pixelAt(image, kCx + x, kCy + y); }
};

// A dirty sky makes paintSky return false without drawing. The texts stay empty and their dirty
// flags stay set for a later paint.
TEST_F(PaintFixture, WhileTheSkyIsDirtyNothingIsDrawnOrRefreshed) {
    app.skyDirty = 1;
    app.placeTextDirty = 1;
    app.timeTextDirty = 1;
    addStar(0, -10);
    const QImage before = image;
    EXPECT_FALSE(paint());
    EXPECT_EQ(image, before);
    EXPECT_TRUE(texts.placeText.empty());
    EXPECT_TRUE(texts.windowTitle.empty());
    EXPECT_EQ(app.placeTextDirty, 1);
    EXPECT_EQ(app.timeTextDirty, 1);
}

// The place flag refreshes both the title and the place text, but the time text keeps "old time"
// until its own flag is set. Each refresh clears its flag.
TEST_F(PaintFixture, TextsAreRefreshedOnlyWhenFlagged) {
    std::strcpy(app.drawnSettings.cityName, "Lima");
    texts.windowTitle = "old";
    texts.timeText = "old time";
    app.placeTextDirty = 1;
    EXPECT_TRUE(paint());
    EXPECT_EQ(texts.windowTitle, "Nocturo! (Lima)");
    EXPECT_EQ(texts.placeText, formatPlaceText(app.drawnSettings));
    EXPECT_EQ(texts.timeText, "old time");
    EXPECT_EQ(app.placeTextDirty, 0);
    app.timeTextDirty = 1;
    EXPECT_TRUE(paint());
    EXPECT_EQ(texts.timeText, formatTimeText(app.drawnSettings));
    EXPECT_EQ(app.timeTextDirty, 0);
}

// The back buffer covers y from -50 to -1, so the horizon row y = 0 and everything below it are
// never drawn.
TEST_F(PaintFixture, HorizonViewShowsOnlyTheUpperHalfDisc) {
    addStar(0, -1);        // just above the horizon line
    addStar(10, 0);        // on it: the back buffer ends at y = -1
    addStar(-10, 5);       // below it
    addStar(-48, -48);     // in a corner of the back buffer, outside the disc
    addStar(0, -49);       // near the zenith, inside
    EXPECT_TRUE(paint());
    EXPECT_EQ(sky(0, -1), kWhite);
    EXPECT_EQ(sky(0, -49), kWhite);
    EXPECT_EQ(sky(10, 0), kMarker);
    EXPECT_EQ(sky(-10, 5), kMarker);
    EXPECT_EQ(sky(-48, -48), kMarker);
    // The rest of the half-disc is the black sky; nothing below the line changed.
    EXPECT_EQ(sky(20, -20), kBlack);
    // Rows 0 to 39 below the centre, three pixels beyond the disc on each side, must all keep the
    // marker.
    for (int x = -kR - 3; x <= kR + 3; ++x) {
        for (int y = 0; y < 40; ++y) ASSERT_EQ(sky(x, y), kMarker) << x << "," << y;
    }
    // The drawn span is x = -50 to 49, so the pixel left of it and the pixel at x = 50 both stay
    // untouched.
    EXPECT_EQ(sky(-kR - 1, -5), kMarker);
    EXPECT_EQ(sky(kR, -5), kMarker);
}

TEST_F(PaintFixture, ZenithViewShowsTheDisc) {
    // layOutSky is called with another centre, then the Y value is set back, so only the Zenith
    // shape and disc region change.
    layOutSky(app, false, kCx, kCy - 20, kR, 300, 200);
    app.skyCentreY = kCy;  // keep the same centre for the checks
    addStar(0, 45);        // low in the view direction
    addStar(46, 46);       // corner of the back buffer
    addStar(-30, -30);
    EXPECT_TRUE(paint());
    EXPECT_EQ(sky(0, 45), kWhite);
    EXPECT_EQ(sky(-30, -30), kWhite);
    EXPECT_EQ(sky(46, 46), kMarker);
    EXPECT_EQ(sky(0, 30), kBlack);
    EXPECT_EQ(sky(0, kR), kMarker);   // the buffer ends at R - 1
    EXPECT_EQ(sky(-kR + 1, -kR + 1), kMarker);
}

// The block's order sets the classes. The star at -40 is large, the next four are medium, and the
// last two are small.
TEST_F(PaintFixture, StarsAreDrawnInTheirClassesAndCoverPlanets) {
    // N = 7, P = 90: one large, four medium, two small.
    app.drawnSettings.percentBright = 90;
    // The stars are 12 pixels apart, so a 3 x 3 or 2 x 2 mark never touches the next star.
    const std::int16_t xs[7] = {-40, -28, -16, -4, 8, 20, 32};
    for (std::int16_t x : xs) addStar(x, -20);
    // The Sun's picture under the last star.
    bitmaps.planets[kSunRecord] = gdi::Bitmap(filledImage(8, 8, gdi::rgb(255, 255, 0)));
    app.planets[kSunRecord].stage = kStageOnScreen;
    app.planets[kSunRecord].screenX = 32;
    app.planets[kSunRecord].screenY = -20;
    EXPECT_TRUE(paint());
    // Large: 3 x 3 round the star.
    EXPECT_EQ(sky(-41, -21), kWhite);
    EXPECT_EQ(sky(-39, -19), kWhite);
    // Medium: 2 x 2 up and left.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(sky(xs[k] - 1, -21), kWhite);
        EXPECT_EQ(sky(xs[k], -20), kWhite);
        EXPECT_EQ(sky(xs[k] + 1, -20), kBlack);
    }
    // Small: one pixel, here on top of the Sun.
    EXPECT_EQ(sky(20, -20), kWhite);
    EXPECT_EQ(sky(21, -20), kBlack);
    // The star is white on the Sun's own pixel, so stars are painted over planets.
    EXPECT_EQ(sky(32, -20), kWhite);
    EXPECT_EQ(sky(33, -20), gdi::rgb(255, 255, 0));
    EXPECT_EQ(sky(28, -24), gdi::rgb(255, 255, 0));
}

TEST_F(PaintFixture, StarsBeyondTheCatalogueAreNeverRead) {
    addStar(0, -10);
    // paintSky reads no more records than the block holds, even when the count is larger.
    app.visibleStarCount = 500;  // more than there are records
    EXPECT_TRUE(paint());
    EXPECT_EQ(sky(0, -10), kWhite);
}

TEST_F(PaintFixture, FramesLieTwoPixelsOutsideTheirRectanglesDarkAboveLightBelow) {
    EXPECT_TRUE(paint());
    const int cw = 7, lh = 16, W = 300, H = 200;
    struct Frame {
        int x, y, w, h;
    };
    // Each frame is {x, y, w, h}. For example, the last frame starts at (70, 16) and spans 300 -
    // 77 = 223 by 200 - 32 = 168 pixels.
    const Frame frames[] = {{cw, lh, 8 * cw, 2 * lh},
                            {cw, 4 * lh, 8 * cw, 2 * lh},
                            {cw, H - lh - 48, 48, 48},
                            {10 * cw, lh, W - 11 * cw, H - 2 * lh}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(std::to_string(f.x) + "," + std::to_string(f.y));
        const int midX = f.x + f.w / 2, midY = f.y + f.h / 2;
        // Each frame line sits exactly two pixels out, with one pixel and three pixels out still
        // untouched. The left and top lines are black, and the right and bottom lines are white.
        EXPECT_EQ(pixelAt(image, f.x - 2, midY), kBlack);          // left
        EXPECT_EQ(pixelAt(image, midX, f.y - 2), kBlack);          // top
        EXPECT_EQ(pixelAt(image, f.x + f.w + 2, midY), kWhite);    // right
        EXPECT_EQ(pixelAt(image, midX, f.y + f.h + 2), kWhite);    // bottom
        EXPECT_EQ(pixelAt(image, f.x - 1, midY), kMarker);         // one pixel in: untouched
        EXPECT_EQ(pixelAt(image, f.x - 3, midY), kMarker);
    }
}

TEST_F(PaintFixture, AnUpdateBoxLimitsWhatChanges) {
    addStar(-20, -20);
    addStar(20, -20);
    // Only the right half of the window, in client coordinates.
    const gdi::Rect update{kCx, 0, 300, 200};
    EXPECT_TRUE(paint(&update));
    EXPECT_EQ(sky(20, -20), kWhite);
    EXPECT_EQ(sky(-20, -20), kMarker);
    EXPECT_EQ(sky(-1, -10), kMarker);
    EXPECT_EQ(sky(0, -10), kBlack);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < kCx; ++x) ASSERT_EQ(pixelAt(image, x, y), kMarker);
    }
}

TEST_F(PaintFixture, TheKeptBackBufferIsClearedForEveryPaint) {
    SkyPaintCache cache;
    addStar(10, -10);
    EXPECT_TRUE(paint(nullptr, &cache));
    EXPECT_EQ(sky(10, -10), kWhite);
    // A Horizon layout keeps a 2R by R buffer, here 100 x 50.
    EXPECT_EQ(cache.backBuffer.width(), 2 * kR);
    EXPECT_EQ(cache.backBuffer.height(), kR);
    app.starBlock[0].screenX = -10;
    EXPECT_TRUE(paint(nullptr, &cache));
    // The star's old place is black again, so the kept buffer does not carry the last picture into
    // the next one.
    EXPECT_EQ(sky(10, -10), kBlack);
    EXPECT_EQ(sky(-10, -10), kWhite);
    // A Zenith layout makes a square buffer.
    layOutSky(app, false, kCx, kCy, kR, 300, 200);
    EXPECT_TRUE(paint(nullptr, &cache));
    EXPECT_EQ(cache.backBuffer.height(), 2 * kR);
}

// With no sky shape, or a radius of 0, paintSky still returns true but leaves the sky area
// untouched.
TEST_F(PaintFixture, NoLayoutYetDrawsNoSky) {
    app.skyRegion = SkyShape::None;
    addStar(0, -10);
    EXPECT_TRUE(paint());
    EXPECT_EQ(sky(0, -10), kMarker);
    app.skyRegion = SkyShape::HalfDisc;
    app.skyRadius = 0;
    EXPECT_TRUE(paint());
    EXPECT_EQ(sky(0, -10), kMarker);
}

TEST_F(PaintFixture, TheDcIsHandedBackAsItCame) {
    gdi::DeviceContext dc(&image);
    EXPECT_TRUE(paintSky(app, dc, texts, bitmaps));
    EXPECT_EQ(dc.viewportOrg().x, 0);
    EXPECT_EQ(dc.viewportOrg().y, 0);
    // The viewport origin is back at (0, 0) and the clip box is the whole 300 x 200 image.
    EXPECT_EQ(dc.getClipBox(), (gdi::Rect{0, 0, 300, 200}));
}

TEST(SkyClip, ClipToSkyAndRestore) {
    AppState app;
    testing::layOutSky(app, true, 100, 80, 40, 200, 160);
    QImage image = filledImage(200, 160, kMarker);
    gdi::DeviceContext dc(&image);
    const gdi::Region update = gdi::Region::rect({0, 0, 120, 160});
    dc.selectClipRgn(&update);
    dc.setViewportOrg(100, 80);
    gdi::Rect saved;
    clipToSky(app, dc, saved);
    // The update box from 0 to 120 by 0 to 160, seen from the origin at (100, 80), becomes -100 to
    // 20 by -80 to 80.
    EXPECT_EQ(saved, (gdi::Rect{-100, -80, 20, 80}));
    // Within the half-disc and the update box only.
    EXPECT_EQ(dc.getClipBox(), (gdi::Rect{-40, -40, 20, 0}));
    restoreClip(app, dc, saved);
    EXPECT_EQ(dc.getClipBox(), saved);
}

TEST(SkyRegion, Shapes) {
    const gdi::Region half = makeSkyRegion(SkyShape::HalfDisc, 50);
    // The box ends at y = 0, so (0, 0) on the horizon row is outside the region. The corner (-49,
    // -49) is outside the circle.
    EXPECT_EQ(half.box(), (gdi::Rect{-50, -50, 50, 0}));
    EXPECT_TRUE(half.contains(0, -1));
    EXPECT_FALSE(half.contains(0, 0));
    EXPECT_FALSE(half.contains(-49, -49));
    const gdi::Region disc = makeSkyRegion(SkyShape::Disc, 50);
    EXPECT_EQ(disc.box(), (gdi::Rect{-50, -50, 50, 50}));
    EXPECT_TRUE(disc.contains(0, 49));
    EXPECT_TRUE(makeSkyRegion(SkyShape::None, 50).isEmpty());
}

}  // namespace
}  // namespace nocturo
