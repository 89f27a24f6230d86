#include "render/objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "render_test_support.h"
#include "sky/stages.h"

namespace nocturo {
namespace {

using testing::callsNamed;
using testing::filledImage;
using testing::kBlack;
using testing::kMoonDark;
using testing::kMoonLit;
using testing::kWhite;
using testing::pixelAt;

// A 40 x 40 image whose sky-view origin lies at device (20, 30).
struct SkyCanvas {
    QImage image = filledImage(40, 40, kBlack);
    gdi::DeviceContext dc{&image};
    std::vector<gdi::TraceCall> trace;
    SkyCanvas() {
        gdi::ensureGuiApplication();  // text needs it
        dc.setViewportOrg(20, 30);
        dc.setBkMode(gdi::TRANSPARENT);
        dc.setTextAlign(gdi::TA_CENTER | gdi::TA_BOTTOM);
        dc.setTrace(&trace);
    }
    gdi::Colour at(int x, int y) const { return pixelAt(image, x + 20, y + 30); }
    // Sky-view positions of all pixels of the given colour.
    std::set<std::pair<int, int>> pixelsOf(gdi::Colour colour) const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (pixelAt(image, x, y) == colour) out.insert({x - 20, y - 30});
            }
        }
        return out;
    }
};

StarRecord starAt(std::int16_t x, std::int16_t y, std::int8_t stage = kStageOnScreen) {
    StarRecord s;
    s.screenX = x;
    s.screenY = y;
    s.stage = stage;
    return s;
}

std::set<std::pair<int, int>> block(int x0, int x1, int y0, int y1) {
    std::set<std::pair<int, int>> out;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) out.insert({x, y});
    }
    return out;
}

TEST(StarBatch, EachSizeClassWhitensExactlyItsMark) {
    struct Case {
        int sizeClass;
        std::set<std::pair<int, int>> expected;
    };
    const std::vector<Case> cases = {
        {kStarLarge, block(9, 11, -21, -19)},
        {kStarMedium, block(9, 10, -21, -20)},
        {kStarSmall, {{10, -20}}},
        {0, {}},
        {4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeClass);
        SkyCanvas canvas;
        const StarRecord star = starAt(10, -20);
        drawStarBatch(canvas.dc, &star, 1, c.sizeClass);
        EXPECT_EQ(canvas.pixelsOf(kWhite), c.expected);
    }
}

TEST(StarBatch, RecordsNotAtStageZeroAreNeverDrawn) {
    for (int sizeClass : {kStarLarge, kStarMedium, kStarSmall}) {
        SkyCanvas canvas;
        const std::vector<StarRecord> stars = {starAt(-10, -10, 1), starAt(0, 0, 0),
                                               starAt(10, 5, 3), starAt(5, -5, -1)};
        drawStarBatch(canvas.dc, stars.data(), static_cast<int>(stars.size()), sizeClass);
        EXPECT_EQ(callsNamed(canvas.trace, sizeClass == kStarSmall ? "setPixel" : "patBlt").size(),
                  1u);
        EXPECT_EQ(canvas.at(0, 0), kWhite);
        EXPECT_NE(canvas.at(-10, -10), kWhite);
        EXPECT_NE(canvas.at(10, 5), kWhite);
        EXPECT_NE(canvas.at(5, -5), kWhite);
    }
}

TEST(StarBatch, CountLimitsTheRecordsRead) {
    SkyCanvas canvas;
    const std::vector<StarRecord> stars = {starAt(0, 0), starAt(3, 3), starAt(6, 6)};
    drawStarBatch(canvas.dc, stars.data(), 2, kStarSmall);
    EXPECT_EQ(canvas.at(0, 0), kWhite);
    EXPECT_EQ(canvas.at(3, 3), kWhite);
    EXPECT_EQ(canvas.at(6, 6), kBlack);
    drawStarBatch(canvas.dc, stars.data(), 0, kStarLarge);
    drawStarBatch(canvas.dc, nullptr, 5, kStarLarge);
    EXPECT_EQ(canvas.trace.size(), 2u);
}

// An 8 x 8 picture: black left half, the given colour in the right half.
gdi::Bitmap halfBitmap(gdi::Colour colour) {
    QImage image = filledImage(8, 8, kBlack);
    for (int y = 0; y < 8; ++y) {
        for (int x = 4; x < 8; ++x) image.setPixel(x, y, 0xFF000000u | colour);
    }
    return gdi::Bitmap(image);
}

PlanetTable namedPlanets() {
    PlanetTable planets{};
    const char* names[kPlanetCount] = {"Mercury", "Venus", "Earth",  "Mars", "Jupiter",
                                       "Saturn",  "Uranus", "Neptune", "Pluto"};
    for (int i = 0; i < kPlanetCount; ++i) {
        std::strncpy(planets[static_cast<std::size_t>(i)].name, names[i], kPlanetNameSize - 1);
        planets[static_cast<std::size_t>(i)].stage = 1;  // not in view
    }
    return planets;
}

TEST(Planets, PictureIsOredOnWithItsCornerFourPixelsUpAndLeft) {
    SkyCanvas canvas;
    const gdi::Colour blue = gdi::rgb(0, 0, 255);
    const gdi::Colour red = gdi::rgb(255, 0, 0);
    // Something already drawn under the picture.
    for (int y = -24; y <= -17; ++y) {
        for (int x = 6; x <= 13; ++x) canvas.image.setPixel(x + 20, y + 30, 0xFF000000u | red);
    }
    SkyBitmaps bitmaps;
    bitmaps.planets[kSunRecord] = halfBitmap(blue);
    PlanetTable planets = namedPlanets();
    planets[kSunRecord].stage = kStageOnScreen;
    planets[kSunRecord].screenX = 10;
    planets[kSunRecord].screenY = -20;
    ViewSettings s;
    drawPlanets(canvas.dc, planets, s, bitmaps);

    // Black pixels of the picture leave what was under them; the others OR in.
    EXPECT_EQ(canvas.at(6, -24), red);
    EXPECT_EQ(canvas.at(9, -17), red);
    EXPECT_EQ(canvas.at(10, -24), gdi::rgb(255, 0, 255));
    EXPECT_EQ(canvas.at(13, -17), gdi::rgb(255, 0, 255));
    EXPECT_EQ(canvas.at(14, -20), kBlack);  // x + 4 is outside the picture
    EXPECT_EQ(canvas.at(10, -16), kBlack);  // y + 4 likewise
    const auto blits = callsNamed(canvas.trace, "bitBlt");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].args[0], 6);
    EXPECT_EQ(blits[0].args[1], -24);
    EXPECT_EQ(blits[0].args[6], static_cast<std::int32_t>(gdi::Rop::SrcPaint));
    EXPECT_TRUE(callsNamed(canvas.trace, "textOut").empty());  // names are off
}

TEST(Planets, NamesInRedTwoPixelsAboveThePictureAndTheSunForRecordTwo) {
    SkyCanvas canvas;
    PlanetTable planets = namedPlanets();
    for (int i : {0, 2, 5}) {
        planets[static_cast<std::size_t>(i)].stage = kStageOnScreen;
        planets[static_cast<std::size_t>(i)].screenX = static_cast<std::int16_t>(3 * i);
        planets[static_cast<std::size_t>(i)].screenY = static_cast<std::int16_t>(-2 * i);
    }
    ViewSettings s;
    s.showPlanetNames = 1;
    SkyBitmaps none;  // no pictures: the names are still written
    drawPlanets(canvas.dc, planets, s, none);
    const auto texts = callsNamed(canvas.trace, "textOut");
    ASSERT_EQ(texts.size(), 3u);
    const std::vector<std::pair<std::string, std::vector<std::int32_t>>> expected = {
        {"Mercury", {0, -6}}, {"SUN", {6, -10}}, {"Saturn", {15, -16}}};
    for (std::size_t k = 0; k < texts.size(); ++k) {
        EXPECT_EQ(texts[k].text, expected[k].first);
        EXPECT_EQ(texts[k].args, expected[k].second);
        EXPECT_EQ(texts[k].colour, gdi::rgb(255, 0, 0));
    }
    EXPECT_TRUE(callsNamed(canvas.trace, "bitBlt").empty());
}

TEST(Planets, PlanetsOffDrawsNothingEvenWithNamesOn) {
    SkyCanvas canvas;
    PlanetTable planets = namedPlanets();
    for (PlanetRecord& p : planets) p.stage = kStageOnScreen;
    ViewSettings s;
    s.showPlanets = 0;
    s.showPlanetNames = 1;
    SkyBitmaps bitmaps;
    for (gdi::Bitmap& b : bitmaps.planets) b = halfBitmap(kWhite);
    canvas.dc.setTextColor(gdi::rgb(1, 2, 3));
    drawPlanets(canvas.dc, planets, s, bitmaps);
    EXPECT_TRUE(canvas.trace.empty());
    EXPECT_EQ(canvas.dc.textColor(), gdi::rgb(1, 2, 3));
    EXPECT_TRUE(canvas.pixelsOf(kWhite).empty());
}

TEST(Planets, BuiltInPicturesAreFoundByTheRecordsNames) {
    const SkyBitmaps bitmaps = loadSkyBitmaps(namedPlanets());
    for (int i = 0; i < kPlanetCount; ++i) {
        SCOPED_TRACE(i);
        if (i == kSunRecord) {
            // The Earth's orbit is drawn as the Sun.
            ASSERT_FALSE(bitmaps.planets[i].isNull());
            EXPECT_EQ(bitmaps.planets[i].image(), gdi::loadBitmap("SUN").image());
        } else {
            ASSERT_FALSE(bitmaps.planets[i].isNull());
            EXPECT_EQ(bitmaps.planets[i].width(), 8);
            EXPECT_EQ(bitmaps.planets[i].height(), 8);
        }
    }
    for (int k = 0; k < kEarthFrameCount; ++k) {
        ASSERT_FALSE(bitmaps.earth[k].isNull());
        EXPECT_EQ(bitmaps.earth[k].width(), 48);
        EXPECT_EQ(bitmaps.earth[k].image(),
                  gdi::loadBitmap("EARTH" + std::to_string(k + 1)).image());
    }
    PlanetTable odd = namedPlanets();
    std::strcpy(odd[0].name, "Vulcan");
    EXPECT_TRUE(loadSkyBitmaps(odd).planets[0].isNull());
}

MoonRecord moonAt(std::int16_t x, std::int16_t y, double illuminated, double limbX, double limbY) {
    MoonRecord m;
    m.stage = kStageOnScreen;
    m.screenX = x;
    m.screenY = y;
    m.illuminated = illuminated;
    m.limbX = limbX;
    m.limbY = limbY;
    return m;
}

// The disc is 15 pixels across whatever the phase; the lit share follows the
// illuminated fraction and lies on the side the limb points to.
TEST(Moon, DiscLitOnTheSunwardSideAsFarAsThePhaseReaches) {
    struct Case {
        double k, limbX, limbY;
        int litMin, litMax;  // lit pixels of the disc
        int sideX, sideY;    // a pixel that must be lit (when k > 0)
    };
    const Case cases[] = {
        {0.0, 1.0, 0.0, 0, 0, 0, 0},          // new: all dark grey
        {1.0, 1.0, 0.0, 177, 177, 0, 0},      // full: all lit
        {0.5, 1.0, 0.0, 80, 97, 6, 0},        // first quarter lit to the right
        {0.5, -1.0, 0.0, 80, 97, -6, 0},      // last quarter to the left
        {0.5, 0.0, -1.0, 80, 97, 0, -6},      // lit side up
        {0.15, 0.6, 0.8, 15, 45, 4, 5},       // crescent towards lower right
        {0.85, -0.8, 0.6, 135, 165, -5, 3},   // gibbous towards lower left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.k << " " << c.limbX << "," << c.limbY);
        SkyCanvas canvas;
        ViewSettings s;
        drawMoon(canvas.dc, moonAt(1, -3, c.k, c.limbX, c.limbY), s);
        const auto lit = canvas.pixelsOf(kMoonLit);
        const auto dark = canvas.pixelsOf(kMoonDark);
        EXPECT_EQ(lit.size() + dark.size(), 177u);  // a round 15-pixel disc
        EXPECT_GE(static_cast<int>(lit.size()), c.litMin);
        EXPECT_LE(static_cast<int>(lit.size()), c.litMax);
        int minX = 99, maxX = -99, minY = 99, maxY = -99;
        for (const auto& set : {lit, dark}) {
            for (const auto& [x, y] : set) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        EXPECT_EQ(minX, 1 - 7);
        EXPECT_EQ(maxX, 1 + 7);
        EXPECT_EQ(minY, -3 - 7);
        EXPECT_EQ(maxY, -3 + 7);
        if (c.k > 0.0) {
            EXPECT_EQ(canvas.at(1 + c.sideX, -3 + c.sideY), kMoonLit);
            EXPECT_EQ(canvas.at(1 - c.sideX, -3 - c.sideY), c.k >= 1.0 ? kMoonLit : kMoonDark);
        }
        EXPECT_TRUE(callsNamed(canvas.trace, "textOut").empty());  // names off
    }
}

TEST(Moon, NameAboveTheDiscOnlyWithPlanetNamesAndNothingWhenOffOrOutOfView) {
    {
        SkyCanvas canvas;
        ViewSettings s;
        s.showPlanetNames = 1;
        drawMoon(canvas.dc, moonAt(2, 5, 0.5, 1.0, 0.0), s);
        const auto texts = callsNamed(canvas.trace, "textOut");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "Moon");
        EXPECT_EQ(texts[0].args, (std::vector<std::int32_t>{2, 5 - 9}));
        EXPECT_EQ(texts[0].colour, gdi::rgb(255, 0, 0));
    }
    for (const int variant : {0, 1, 2}) {
        SkyCanvas canvas;
        ViewSettings s;
        s.showPlanetNames = 1;
        MoonRecord m = moonAt(0, 0, 0.5, 1.0, 0.0);
        if (variant == 0) s.showMoon = 0;
        if (variant == 1) m.stage = kStageAwaitsProjection;  // behind the viewer
        if (variant == 2) m.stage = kStageAwaitsHorizontal;  // below the horizon
        drawMoon(canvas.dc, m, s);
        EXPECT_TRUE(canvas.trace.empty()) << variant;
    }
    // A direction that is not a number still gives a whole disc.
    SkyCanvas canvas;
    ViewSettings s;
    drawMoon(canvas.dc, moonAt(0, 0, std::nan(""), std::nan(""), 0.0), s);
    EXPECT_EQ(canvas.pixelsOf(kMoonDark).size(), 177u);
}

TEST(ConstellationLabels, CodesOrNamesInYellowAtTheLabelPoint) {
    ConstellationTable table = makeConstellationTable();
    std::size_t andromeda = 0;
    while (std::strcmp(table[andromeda].name, "Andromeda") != 0) ++andromeda;
    table[andromeda].labelX = -7;
    table[andromeda].labelY = 12;
    table[andromeda].labelCount = 3;

    struct Case {
        std::int16_t codes;
        const char* text;
    };
    for (const Case& c : {Case{1, "And"}, Case{0, "Andromeda"}}) {
        SkyCanvas canvas;
        ViewSettings s;
        s.showConstellationCodes = c.codes;
        s.showConstellationNames = static_cast<std::int16_t>(1 - c.codes);
        drawConstellationLabels(canvas.dc, table, s);
        const auto texts = callsNamed(canvas.trace, "textOut");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);
        EXPECT_EQ(texts[0].args, (std::vector<std::int32_t>{-7, 12}));
        EXPECT_EQ(texts[0].colour, gdi::rgb(255, 255, 0));
    }

    // Without placed labels nothing is written.
    SkyCanvas canvas;
    drawConstellationLabels(canvas.dc, makeConstellationTable(), ViewSettings{});
    EXPECT_TRUE(canvas.trace.empty());
}

TEST(BitmapCopy, CopiesTheWholeBitmapAndIgnoresANullOne) {
    SkyCanvas canvas;
    drawBitmapAt(canvas.dc, halfBitmap(kWhite), -2, -3, gdi::Rop::SrcCopy);
    EXPECT_EQ(canvas.pixelsOf(kWhite), block(2, 5, -3, 4));
    drawBitmapAt(canvas.dc, gdi::Bitmap(), 0, 0, gdi::Rop::SrcCopy);
    EXPECT_EQ(callsNamed(canvas.trace, "bitBlt").size(), 1u);
}

}  // namespace
}  // namespace nocturo
