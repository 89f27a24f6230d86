/*
 * Checks the layout that layoutMainWindow writes into AppState from the client size, the
 * projection flag and the font units charWidth and lineHeight. Each test builds a state with
 * appSized or by hand, runs the layout and compares the sky disc's radius and centre, the chosen
 * SkyShape and the child rectangles against worked values. The cases cover both projections at an
 * ordinary size, switching projections on one state, clients too small or too large for 16 bits,
 * widened panels, and the no-overlap guarantees at and above leastClientSize.
 */
#include <gtest/gtest.h>

#include "sky/layout.h"

namespace {

using namespace nocturo;

// Fills the client size, projection flag and font units. Width and height are narrowed to 16 bits,
// so callers keep them within 32767. The default units of 7 by 16 are the ones every worked number
// below assumes.
AppState appSized(int width, int height, std::int16_t horizon, std::int16_t cw = 7,
                  std::int16_t lh = 16) {
    AppState app;
    app.charWidth = cw;
    app.lineHeight = lh;
    app.drawnSettings.clientWidth = static_cast<std::int16_t>(width);
    app.drawnSettings.clientHeight = static_cast<std::int16_t>(height);
    app.drawnSettings.horizonProjection = horizon;
    return app;
}

TEST(Layout, HorizonAt640By480) {
    AppState app = appSized(640, 480, 1);
    layoutMainWindow(app);
    // With charWidth 7 these follow the formulas spelled out in the overflow test: radius (640 −
    // 105) / 2 = 267, centre x 70 + (640 − 77) / 2 = 351, centre y 32 + 267 + (480 − 96 − 267) / 2
    // = 357.
    EXPECT_EQ(app.skyRadius, 267);
    EXPECT_EQ(app.skyCentreX, 351);
    EXPECT_EQ(app.skyCentreY, 357);
    EXPECT_EQ(app.zoom, 1);
    EXPECT_EQ(app.skyRegion, SkyShape::HalfDisc);
    // For the half disc the heading strip starts at the left column's edge, at the centre's
    // height, and spans the client width less 77: 640 − 77 = 563.
    EXPECT_EQ(app.headingRect, (ChildRect{70, 357, 563, 32}));
    EXPECT_EQ(app.placeTextRect, (ChildRect{7, 16, 56, 32}));
    EXPECT_EQ(app.timeTextRect, (ChildRect{7, 64, 56, 32}));
    // The indicator sits 16 + 48 above the bottom: 480 − 64 = 416.
    EXPECT_EQ(app.earthRect, (ChildRect{7, 416, 48, 48}));
    EXPECT_EQ(app.counters.layouts, 1);
}

TEST(Layout, ZenithAt640By480KeepsTheZoom) {
    AppState app = appSized(640, 480, 0);
    layoutMainWindow(app);
    EXPECT_EQ(app.zoom, 0);  // only a Horizon layout sets it
    // Here the height limits the full disc: (480 − 96) / 2 = 192. The centre falls at 32 + 192 =
    // 224, and the strip starts just below the disc at 224 + 192 = 416.
    EXPECT_EQ(app.skyRadius, 192);
    EXPECT_EQ(app.skyCentreX, 351);
    EXPECT_EQ(app.skyCentreY, 224);
    EXPECT_EQ(app.skyRegion, SkyShape::Disc);
    EXPECT_EQ(app.headingRect, (ChildRect{70, 416, 563, 32}));
    EXPECT_EQ(app.earthRect, (ChildRect{7, 416, 48, 48}));
}

TEST(Layout, SwitchingProjectionsSwapsTheRegion) {
    AppState app = appSized(800, 600, 1);
    layoutMainWindow(app);
    EXPECT_EQ(app.skyRegion, SkyShape::HalfDisc);
    app.drawnSettings.horizonProjection = 0;
    layoutMainWindow(app);
    EXPECT_EQ(app.skyRegion, SkyShape::Disc);
    // The zenith layout left the zoom from the earlier Horizon layout in place.
    EXPECT_EQ(app.zoom, 1);
    app.drawnSettings.horizonProjection = 1;
    layoutMainWindow(app);
    EXPECT_EQ(app.skyRegion, SkyShape::HalfDisc);
}

TEST(Layout, TinyClientsGetTheSmallestRadius) {
    struct Case {
        int width, height;
        std::int16_t horizon;
        std::int16_t radius;
    } cases[] = {
        {0, 0, 1, 70},     {0, 0, 0, 35},     {100, 100, 1, 70}, {100, 100, 0, 35},
        {1000, 100, 1, 70}, {1000, 120, 0, 35}, {110, 1000, 1, 70}, {150, 1000, 0, 35},
    };
    for (const Case& c : cases) {
        AppState app = appSized(c.width, c.height, c.horizon);
        layoutMainWindow(app);
        // Every case falls below the floor for its projection, 70 for the half disc and 35 for the
        // disc. For example, 110 wide gives (110 − 105) / 2 = 2 by the width formula.
        EXPECT_EQ(app.skyRadius, c.radius) << c.width << "x" << c.height << " " << c.horizon;
    }
    // Size 0: the view lies partly outside the window, but every value is plain.
    AppState zero = appSized(0, 0, 1);
    layoutMainWindow(zero);
    // The usual formula still applies with a negative remainder truncated toward zero: 70 + (−77)
    // / 2 = 70 − 38 = 32.
    EXPECT_EQ(zero.skyCentreX, 70 + (0 - 77) / 2);
    EXPECT_EQ(zero.skyCentreY, 32 + 70 + (-96 - 70) / 2);
    // 0 − 16 − 48: the indicator keeps its offset from the bottom even when that puts it above the
    // window.
    EXPECT_EQ(zero.earthRect.y, -64);
}

TEST(Layout, LargestClientsDoNotOverflow) {
    for (std::int16_t horizon : {std::int16_t{0}, std::int16_t{1}}) {
        AppState app = appSized(30000, 30000, horizon);
        layoutMainWindow(app);
        EXPECT_EQ(app.skyRadius, (30000 - 105) / 2);
        EXPECT_EQ(app.skyCentreX, 70 + (30000 - 77) / 2);
        EXPECT_GT(app.skyCentreY, app.skyRadius);
        EXPECT_GT(app.headingRect.y, 0);
        EXPECT_EQ(app.headingRect.width, 30000 - 77);
        EXPECT_EQ(app.earthRect.y, 30000 - 16 - 48);
    }
    // Oversized font units: every stored value is clamped into 16 bits.
    AppState huge = appSized(32767, 32767, 1, 4000, 4000);
    layoutMainWindow(huge);
    // With font units of 4000 the unclamped sums pass 32767, so each stored field saturates at
    // that value instead of wrapping.
    EXPECT_EQ(huge.skyRadius, 32767);
    EXPECT_EQ(huge.skyCentreX, 32767);  // 40000 - 5616
    // This has the same shape as the size-0 case: twice the line height, the clamped radius, and
    // half of what remains below them.
    EXPECT_EQ(huge.skyCentreY, 8000 + 32767 + (8767 - 32767) / 2);
    EXPECT_EQ(huge.headingRect.x, 32767);
}

// Panels wider than 8 charWidths (a font whose texts need more) widen the
// left column by the difference; the sky and its strip move over and the sky
// gets narrower. A measured width within 8 charWidths changes nothing.
TEST(Layout, WiderPanelsWidenTheLeftColumn) {
    for (const std::int16_t horizon : {std::int16_t{1}, std::int16_t{0}}) {
        AppState least = appSized(640, 480, horizon);
        layoutMainWindow(least);
        AppState within = appSized(640, 480, horizon);
        within.panelWidth = 50;  // less than 8 * 7
        layoutMainWindow(within);
        EXPECT_EQ(within.skyCentreX, least.skyCentreX);
        EXPECT_EQ(within.headingRect, least.headingRect);
        EXPECT_EQ(within.placeTextRect, least.placeTextRect);

        AppState wide = appSized(640, 480, horizon);
        // Ten units over 56 widen the column from 70 to 80 and both text panels from 56 to 66.
        wide.panelWidth = 56 + 10;
        layoutMainWindow(wide);
        EXPECT_EQ(leftColumnWidth(wide), 70 + 10);
        EXPECT_EQ(wide.placeTextRect, (ChildRect{7, 16, 66, 32}));
        EXPECT_EQ(wide.timeTextRect, (ChildRect{7, 64, 66, 32}));
        EXPECT_EQ(wide.headingRect.x, 80);
        EXPECT_EQ(wide.headingRect.width, least.headingRect.width - 10);
        // The sky moves right by the same 10: (640 − 80 − 7) / 2 = 276 gives 356. The zenith
        // radius stays 192 because the height still limits it.
        EXPECT_EQ(wide.skyCentreX, 80 + (640 - 80 - 7) / 2);
        EXPECT_EQ(wide.skyRadius, horizon ? (640 - 80 - 35) / 2 : 192);
        EXPECT_EQ(wide.earthRect, least.earthRect);
    }
}

}  // namespace

// At the least client size and above, in both projections, the sky stays in
// the window right of the left column, the heading strip below it inside the
// window, and the Earth indicator below the date and time panel.
TEST(LeastClientSize, NothingOverlapsAtOrAboveIt) {
    struct Font {
        std::int16_t cw, lh, panel;
    };
    for (const Font f : {Font{7, 16, 0}, Font{8, 19, 120}, Font{11, 24, 150}}) {
        AppState app;
        app.charWidth = f.cw;
        app.lineHeight = f.lh;
        app.panelWidth = f.panel;
        const ClientSize least = leastClientSize(app);
        for (const int extraW : {0, 1, 37, 400}) {
            for (const int extraH : {0, 1, 23, 300}) {
                for (const std::int16_t horizon : {std::int16_t{1}, std::int16_t{0}}) {
                    const int w = least.width + extraW;
                    const int h = least.height + extraH;
                    app.drawnSettings.clientWidth = static_cast<std::int16_t>(w);
                    app.drawnSettings.clientHeight = static_cast<std::int16_t>(h);
                    app.drawnSettings.horizonProjection = horizon;
                    layoutMainWindow(app);
                    SCOPED_TRACE(::testing::Message() << w << "x" << h << " horizon " << horizon);
                    const int r = app.skyRadius;
                    EXPECT_GE(app.skyCentreX - r, leftColumnWidth(app));
                    EXPECT_LE(app.skyCentreX + r, w);
                    EXPECT_GE(app.skyCentreY - r, 0);
                    const ChildRect& strip = app.headingRect;
                    // The half disc's strip may start at the centre line, while the full disc's
                    // strip must start below the whole disc.
                    EXPECT_GE(strip.y, horizon ? app.skyCentreY : app.skyCentreY + r);
                    EXPECT_LE(strip.y + strip.height, h);
                    EXPECT_GE(strip.x, app.placeTextRect.x + app.placeTextRect.width);
                    EXPECT_GE(app.earthRect.y, app.timeTextRect.y + app.timeTextRect.height);
                    EXPECT_LE(app.earthRect.x + app.earthRect.width, leftColumnWidth(app));
                }
            }
        }
    }
}
