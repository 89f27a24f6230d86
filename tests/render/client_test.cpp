#include "render/client.h"

#include <QFontMetrics>
#include <QFontInfo>

#include <gtest/gtest.h>

#include "render_test_support.h"
#include "sky/layout.h"
#include "sky/stages.h"

namespace nocturo {
namespace {

using testing::filledImage;
using testing::kBlack;
using testing::kGrey;
using testing::kMarker;
using testing::kWhite;
using testing::pixelAt;

// Pixels of text ink: text is smoothed, so count what is clearly dark.
int countDark(const QImage& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const QRgb p = image.pixel(x, y);
            n += (qRed(p) < 64 && qGreen(p) < 64 && qBlue(p) < 64) ? 1 : 0;
        }
    }
    return n;
}

int countColour(const QImage& image, int x0, int y0, int x1, int y1, gdi::Colour colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) n += pixelAt(image, x, y) == colour ? 1 : 0;
    }
    return n;
}

TEST(FontUnits, MeasuredAsTheLayoutWantsThem) {
    const QFont font = testing::testFont();
    const QFontMetrics fm(font);
    const FontUnits units = measureFontUnits(font);
    const int pitchFactor = QFontInfo(font).fixedPitch() ? 2 : 3;
    EXPECT_EQ(units.charWidth, pitchFactor * fm.averageCharWidth() / 2);
    EXPECT_EQ(units.lineHeight, fm.ascent() + fm.descent() + std::max(0, fm.leading()));
    EXPECT_GT(units.charWidth, 0);
    EXPECT_GT(units.lineHeight, 0);
}

TEST(TextPanel, GreyPanelWithTwoBlackLinesCutAtItsEdges) {
    QImage image = filledImage(200, 120, kMarker);
    gdi::DeviceContext dc(&image);
    dc.setFont(testing::testFont());
    const FontUnits units = measureFontUnits(dc.font());
    const int lh = units.lineHeight;
    const ChildRect rect{10, 20, 60, static_cast<std::int16_t>(2 * lh)};
    paintTextPanel(dc, rect, "WWWWWWWWWWWWWWWWWWWW\nMMM");
    // Nothing outside the panel changes, however long the text.
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 10 && x < 70 && y >= 20 && y < 20 + 2 * lh;
            if (inside) {
                ASSERT_NE(pixelAt(image, x, y), kMarker) << x << "," << y;
            } else {
                ASSERT_EQ(pixelAt(image, x, y), kMarker) << x << "," << y;
            }
        }
    }
    // Both lines are written in dark ink, one line height apart, from the left.
    EXPECT_GT(countDark(image, 10, 20, 70, 20 + lh), 40);
    EXPECT_GT(countDark(image, 10, 20 + lh, 40, 20 + 2 * lh), 20);
    EXPECT_EQ(countDark(image, 45, 20 + lh, 70, 20 + 2 * lh), 0);  // "MMM" is short
    EXPECT_EQ(pixelAt(image, 69, 20 + 2 * lh - 1), kGrey);
}

// Every text a panel can show fits in it, at the pinned font's sizes, and a
// font whose texts fit in 8 charWidths keeps the panels exactly that wide.
TEST(TextPanel, WideEnoughForEveryTextItCanShow) {
    const char* const texts[] = {
        "149\xC2\xB0 54.0' W", "179\xC2\xB0 59.9' W", "180\xC2\xB0 0.0' E", "89\xC2\xB0 59.9' S",
        "-32768/12/31", "-4712/1/1", "32767/12/28", "24:00:00", "23:59:58",
    };
    for (const int pixels : {9, 10, 12, 13, 15, 16, 20, 28}) {
        QFont font = testing::testFont();
        font.setPixelSize(pixels);
        const FontUnits units = measureFontUnits(font);
        AppState app;
        app.charWidth = units.charWidth;
        app.lineHeight = units.lineHeight;
        app.panelWidth = measureTextPanelWidth(font);
        const QFontMetrics fm(font);
        int widest = 0;
        for (const char* text : texts) {
            const QString t = QString::fromUtf8(text);
            widest = std::max(widest, fm.horizontalAdvance(t));
            EXPECT_LE(fm.horizontalAdvance(t), textPanelWidth(app)) << text << " at " << pixels;
            EXPECT_LE(fm.boundingRect(t).right() + 1, textPanelWidth(app)) << text << " at " << pixels;
        }
        EXPECT_GE(textPanelWidth(app), 8 * app.charWidth);
        if (widest <= 8 * app.charWidth) {
            EXPECT_EQ(textPanelWidth(app), 8 * app.charWidth) << pixels;
        }
        // The layout follows: the sky and its strip begin a charWidth past the panels.
        app.drawnSettings.clientWidth = 800;
        app.drawnSettings.clientHeight = 600;
        app.drawnSettings.horizonProjection = 1;
        layoutMainWindow(app);
        EXPECT_EQ(app.placeTextRect.width, textPanelWidth(app));
        EXPECT_EQ(app.timeTextRect.width, textPanelWidth(app));
        EXPECT_EQ(app.headingRect.x, app.placeTextRect.x + app.placeTextRect.width + app.charWidth);
        std::printf("font %d px: charWidth %d, 8 charWidths %d, widest text %d, panel %d\n", pixels,
                    app.charWidth, 8 * app.charWidth, widest, textPanelWidth(app));
    }
}

TEST(TextPanel, EmptyTextGivesABarePanel) {
    QImage image = filledImage(50, 50, kMarker);
    gdi::DeviceContext dc(&image);
    dc.setFont(testing::testFont());
    paintTextPanel(dc, ChildRect{5, 5, 20, 10}, "");
    EXPECT_EQ(countColour(image, 5, 5, 25, 15, kGrey), 200);
    paintTextPanel(dc, ChildRect{5, 5, 0, 10}, "x");  // an empty panel draws nothing
    EXPECT_EQ(countColour(image, 0, 0, 50, 50, kMarker), 2500 - 200);
}

// A 640 x 480 window with the layout of the main window and a few stars.
struct ClientFixture : ::testing::Test {
    AppState app;
    ShellTexts texts;
    SkyBitmaps bitmaps;
    QFont font;
    std::int16_t earthCounter = 0;

    void SetUp() override {
        font = testing::testFont();
        const FontUnits units = measureFontUnits(font);
        app.charWidth = units.charWidth;
        app.lineHeight = units.lineHeight;
        app.drawnSettings.clientWidth = 640;
        app.drawnSettings.clientHeight = 480;
        app.drawnSettings.horizonProjection = 1;
        app.currentSettings = app.drawnSettings;
        layoutMainWindow(app);
        app.skyDirty = app.headingDirty = 0;
        app.placeTextDirty = app.timeTextDirty = 1;
        app.recomputeLevel = LevelIdle;
        app.earthFrameTarget = 3;
        for (PlanetRecord& p : app.planets) p.stage = 1;
        StarRecord star;
        star.stage = kStageOnScreen;
        star.screenX = 30;
        star.screenY = -40;
        app.starBlock.assign(1, star);
        app.visibleStarCount = 1;
        for (int k = 0; k < kEarthFrameCount; ++k) {
            bitmaps.earth[k] = gdi::Bitmap(filledImage(48, 48, gdi::rgb(0, 20 * k + 10, 255)));
        }
    }
    gdi::Colour sky(const QImage& image, int x, int y) const {
        return pixelAt(image, app.skyCentreX + x, app.skyCentreY + y);
    }
};

TEST_F(ClientFixture, TheWholeClientAreaInOnePicture) {
    QImage image;
    const ClientPaintResult result =
        renderClientArea(app, image, texts, bitmaps, earthCounter, font);
    EXPECT_TRUE(result.skyDrawn);
    EXPECT_TRUE(result.headingDrawn);
    ASSERT_EQ(image.width(), 640);
    ASSERT_EQ(image.height(), 480);
    // Grey window, black sky with the star, the frame round the sky panel.
    EXPECT_EQ(pixelAt(image, 2, 2), kGrey);
    EXPECT_EQ(sky(image, 0, -100), kBlack);
    EXPECT_EQ(sky(image, 30, -40), kWhite);
    EXPECT_EQ(sky(image, -150, 2 * app.lineHeight + 5), kGrey);
    EXPECT_EQ(pixelAt(image, 10 * app.charWidth - 2, 100), kBlack);
    // The panels show the place and the time.
    EXPECT_FALSE(texts.placeText.empty());
    EXPECT_FALSE(texts.timeText.empty());
    const ChildRect& place = app.placeTextRect;
    EXPECT_GT(countDark(image, place.x, place.y, place.x + place.width, place.y + place.height),
              40);
    // The heading strip has its blue ticks and names.
    const ChildRect& strip = app.headingRect;
    EXPECT_EQ(pixelAt(image, app.skyCentreX, strip.y), gdi::rgb(0, 0, 255));
    EXPECT_GT(countColour(image, strip.x, strip.y + 4, strip.x + strip.width, strip.y + 20,
                          gdi::rgb(0, 0, 255)), 30);
    // The globe of the target.
    EXPECT_EQ(earthCounter, 3);
    EXPECT_EQ(pixelAt(image, app.earthRect.x + 24, app.earthRect.y + 24),
              gdi::rgb(0, 70, 255));

    // The same state paints the same picture again.
    QImage again = filledImage(640, 480, kMarker);
    renderClientArea(app, again, texts, bitmaps, earthCounter, font);
    EXPECT_EQ(again, image);
}

TEST_F(ClientFixture, WhileComputingTheOldSkyStaysUnlessErased) {
    QImage image;
    renderClientArea(app, image, texts, bitmaps, earthCounter, font);
    ASSERT_EQ(sky(image, 30, -40), kWhite);

    app.skyDirty = 1;
    app.headingDirty = 1;
    app.earthFrameTarget = -1;
    ClientPaintOptions keep;
    keep.erase = false;
    const ClientPaintResult result =
        renderClientArea(app, image, texts, bitmaps, earthCounter, font, keep);
    EXPECT_FALSE(result.skyDrawn);
    EXPECT_FALSE(result.headingDrawn);
    EXPECT_EQ(sky(image, 30, -40), kWhite);
    EXPECT_EQ(pixelAt(image, app.skyCentreX, app.headingRect.y), gdi::rgb(0, 0, 255));
    EXPECT_EQ(earthCounter, 4);  // the globe still turns

    renderClientArea(app, image, texts, bitmaps, earthCounter, font);  // erasing
    EXPECT_EQ(sky(image, 30, -40), kGrey);
    EXPECT_EQ(pixelAt(image, app.skyCentreX, app.headingRect.y), kGrey);
}

TEST_F(ClientFixture, OnlyTheRequestedPartsArePainted) {
    QImage image = filledImage(640, 480, kMarker);
    ClientPaintOptions earthOnly;
    earthOnly.erase = false;
    earthOnly.sky = earthOnly.panels = earthOnly.heading = false;
    renderClientArea(app, image, texts, bitmaps, earthCounter, font, earthOnly);
    EXPECT_EQ(countColour(image, 0, 0, 640, 480, kMarker), 640 * 480 - 48 * 48);
    EXPECT_TRUE(texts.placeText.empty());  // the sky's paint refreshes the texts
    EXPECT_EQ(earthCounter, 3);

    // Uncovered without an invalidation, the globe shows its last frame again.
    ClientPaintOptions redraw;
    redraw.earthTurns = false;
    app.earthFrameTarget = -1;
    renderClientArea(app, image, texts, bitmaps, earthCounter, font, redraw);
    EXPECT_EQ(earthCounter, 3);
    EXPECT_EQ(pixelAt(image, app.earthRect.x + 24, app.earthRect.y + 24), gdi::rgb(0, 70, 255));
}

}  // namespace
}  // namespace nocturo
