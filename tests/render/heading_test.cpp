#include "render/heading.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render_test_support.h"
#include "sky/layout.h"

namespace nocturo {
namespace {

using testing::callsNamed;
using testing::filledImage;
using testing::kGrey;
using testing::pixelAt;

Angle deg(double d) { return angleFromArcSeconds(d * 3600.0); }

// A Horizon layout that gives a sky radius of 200 (cw 7, lh 16).
struct HeadingFixture : ::testing::Test {
    AppState app;
    QImage strip = filledImage(600, 32, kGrey);
    std::vector<gdi::TraceCall> trace;

    void SetUp() override {
        gdi::ensureGuiApplication();
        app.charWidth = 7;
        app.lineHeight = 16;
        app.drawnSettings.horizonProjection = 1;
        app.drawnSettings.clientWidth = 505;
        app.drawnSettings.clientHeight = 700;
        layoutMainWindow(app);
        ASSERT_EQ(app.skyRadius, 200);
        app.headingDirty = 0;
    }
    bool paint(double viewAzimuth, bool horizon = true) {
        app.drawnSettings.viewAzimuth = deg(viewAzimuth);
        app.drawnSettings.horizonProjection = horizon ? 1 : 0;
        gdi::DeviceContext dc(&strip);
        dc.setFont(testing::testFont());
        dc.setTrace(&trace);
        const bool drawn = paintHeadingStrip(app, dc);
        if (drawn) {
            EXPECT_EQ(dc.viewportOrg().x, app.skyCentreX - 10 * app.charWidth);
            EXPECT_EQ(dc.viewportOrg().y, 0);
        }
        return drawn;
    }
    std::map<std::string, int> labels() const {
        std::map<std::string, int> out;
        for (const gdi::TraceCall& c : callsNamed(trace, "textOut")) {
            EXPECT_EQ(c.args[1], 20);
            EXPECT_EQ(c.colour, gdi::rgb(0, 0, 255));
            out[c.text] = c.args[0];
        }
        return out;
    }
    std::vector<std::string> labelOrder() const {
        std::vector<std::string> out;
        for (const gdi::TraceCall& c : callsNamed(trace, "textOut")) out.push_back(c.text);
        return out;
    }
};

TEST_F(HeadingFixture, LookingNorthInTheHorizonView) {
    ASSERT_TRUE(paint(0));
    const std::map<std::string, int> expected = {
        {"North", 0}, {"NE", 82}, {"East", 200}, {"NW", -83}, {"West", -200}};
    EXPECT_EQ(labels(), expected);
    // 37 ticks, relative azimuths -90 .. 90, each from the top four pixels down.
    const auto moves = callsNamed(trace, "moveTo");
    const auto lines = callsNamed(trace, "lineTo");
    ASSERT_EQ(moves.size(), 37u);
    ASSERT_EQ(lines.size(), 37u);
    for (std::size_t k = 0; k < moves.size(); ++k) {
        EXPECT_EQ(moves[k].args[1], 0);
        EXPECT_EQ(lines[k].args[0], moves[k].args[0]);
        EXPECT_EQ(lines[k].args[1], 4);
        EXPECT_EQ(lines[k].colour, gdi::rgb(0, 0, 255));
        EXPECT_EQ(lines[k].penWidth, 1);
    }
    // The tick of North lies in the column of the sky centre.
    const int column = app.skyCentreX - 10 * app.charWidth;
    EXPECT_EQ(pixelAt(strip, column, 0), gdi::rgb(0, 0, 255));
    EXPECT_EQ(pixelAt(strip, column, 3), gdi::rgb(0, 0, 255));
    EXPECT_EQ(pixelAt(strip, column, 4), kGrey);
}

TEST_F(HeadingFixture, LookingSouthTheLabelsRunEastToWest) {
    ASSERT_TRUE(paint(180));
    EXPECT_EQ(labelOrder(), (std::vector<std::string>{"East", "SE", "South", "SW", "West"}));
    const std::map<std::string, int> l = labels();
    EXPECT_EQ(l.at("East"), -200);
    EXPECT_EQ(l.at("South"), 0);
    EXPECT_EQ(l.at("West"), 200);
}

TEST_F(HeadingFixture, NinetyOneDegreesAwayIsNotDrawnNinetyIs) {
    // Looking at azimuth 1: West is 91 degrees to the left and East 89 to the right.
    ASSERT_TRUE(paint(1));
    const std::map<std::string, int> l = labels();
    EXPECT_EQ(l.count("West"), 0u);
    EXPECT_EQ(l.count("East"), 1u);
    EXPECT_EQ(callsNamed(trace, "moveTo").size(), 36u);  // -86 .. 89
    trace.clear();
    // Looking at 271: North is 89 to the right, South 91 to the left.
    ASSERT_TRUE(paint(271));
    EXPECT_EQ(labels().count("North"), 1u);
    EXPECT_EQ(labels().count("South"), 0u);
}

TEST_F(HeadingFixture, ZenithViewPlacesPointsAtTheSineOfTheirAzimuth) {
    ASSERT_TRUE(paint(0, false));
    const std::map<std::string, int> l = labels();
    EXPECT_EQ(l.at("North"), 0);
    EXPECT_EQ(l.at("NE"), 141);
    EXPECT_EQ(l.at("East"), 200);
    EXPECT_EQ(l.at("West"), -200);
}

TEST_F(HeadingFixture, NothingWhileDirtyAndTheDcIsPutBack) {
    app.headingDirty = 1;
    const QImage before = strip;
    EXPECT_FALSE(paint(0));
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(strip, before);

    app.headingDirty = 0;
    gdi::DeviceContext dc(&strip);
    dc.setFont(testing::testFont());
    dc.setTextColor(gdi::rgb(9, 9, 9));
    dc.selectPen(gdi::solidPen(3, gdi::rgb(7, 7, 7)));
    EXPECT_TRUE(paintHeadingStrip(app, dc));
    EXPECT_EQ(dc.textColor(), gdi::rgb(9, 9, 9));
    EXPECT_EQ(dc.selectPen(gdi::blackPen()).width, 3);
}

// Eight globes of distinct colours, so a picture shows which one it is.
SkyBitmaps colouredGlobes() {
    SkyBitmaps b;
    for (int k = 0; k < kEarthFrameCount; ++k) {
        b.earth[k] = gdi::Bitmap(filledImage(48, 48, gdi::rgb(10 * k + 5, 0, 0)));
    }
    return b;
}

int globeShown(const QImage& image) { return static_cast<int>((pixelAt(image, 24, 24) >> 16) - 5) / 10; }

TEST(EarthIndicator, SpinsOneFrameAPaintThenSettlesOnTheTarget) {
    AppState app;
    const SkyBitmaps globes = colouredGlobes();
    QImage window = filledImage(48, 48, kGrey);
    std::int16_t counter = 0;
    app.earthFrameTarget = -1;
    std::vector<int> shown;
    for (int paint = 0; paint < 9; ++paint) {
        gdi::DeviceContext dc(&window);
        paintEarthIndicator(app, dc, counter, globes);
        shown.push_back(globeShown(window));
        EXPECT_EQ(counter, shown.back());
    }
    // EARTH2, EARTH3, ... EARTH8, EARTH1, EARTH2.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));

    // 75 degrees west faces picture 6, "EARTH7"; it stays there.
    app.earthFrameTarget = 6;
    for (int paint = 0; paint < 3; ++paint) {
        gdi::DeviceContext dc(&window);
        paintEarthIndicator(app, dc, counter, globes);
        EXPECT_EQ(globeShown(window), 6);
        EXPECT_EQ(counter, 6);
    }
    // The next recompute spins on from there.
    app.earthFrameTarget = -1;
    gdi::DeviceContext dc(&window);
    paintEarthIndicator(app, dc, counter, globes);
    EXPECT_EQ(globeShown(window), 7);
}

TEST(EarthIndicator, OddCountersAndTargetsStayWithinTheEightGlobes) {
    AppState app;
    const SkyBitmaps globes = colouredGlobes();
    QImage window = filledImage(48, 48, kGrey);
    std::int16_t counter = -3;
    app.earthFrameTarget = -1;
    {
        gdi::DeviceContext dc(&window);
        paintEarthIndicator(app, dc, counter, globes);
    }
    EXPECT_EQ(counter, (-2) & 7);
    app.earthFrameTarget = 13;
    {
        gdi::DeviceContext dc(&window);
        paintEarthIndicator(app, dc, counter, globes);
    }
    EXPECT_EQ(counter, 13 & 7);
    EXPECT_EQ(globeShown(window), 13 & 7);
}

}  // namespace
}  // namespace nocturo
