// Pins the pixels of whole client areas drawn from the real catalogues with
// every layer on, so that work on the painters and the drawing layer can be
// checked to leave every pixel as it was. The digests were taken from the
// straightforward implementation; text is part of them, so they hold for the
// pinned font (DejaVu Sans at 12 pixels) only.
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QFontInfo>
#include <gtest/gtest.h>

#include "catalog/planets.h"
#include "catalog/stars.h"
#include "kernel/calendar.h"
#include "render/client.h"
#include "render_test_support.h"
#include "sky/driver.h"

namespace nocturo {
namespace {

using testing::dataFile;

std::uint64_t imageDigest(const QImage& image) {
    std::uint64_t h = 14695981039346656037ULL;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const std::uint32_t p = row[x] & 0x00FFFFFFu;
            for (int b = 0; b < 3; ++b) {
                h ^= (p >> (8 * b)) & 255u;
                h *= 1099511628211ULL;
            }
        }
    }
    return h;
}

struct Scene {
    const char* what;
    double latitude, longitude, zone;
    int year, month, day;
    double hours;
    double azimuth;
    int horizon;
    int layers;  // 1: every line family, names and planet names; 0: none of them
    int codes;   // constellation codes instead of names
    int width, height;
};

const Scene kScenes[] = {
    {"toronto north, everything", 43.65, -79.38, -5, 2026, 12, 12, 21.0, 0, 1, 1, 0, 1280, 800},
    {"toronto north, bare", 43.65, -79.38, -5, 2026, 12, 12, 21.0, 0, 1, 0, 0, 1280, 800},
    {"zenith, odd azimuth", 43.65, -79.38, -5, 2026, 12, 12, 21.0, 225.5041, 0, 1, 1, 1280, 800},
    {"sydney 3000, south", -33.87, 151.21, 10, 3000, 7, 4, 23.5, 180, 1, 1, 0, 1280, 800},
    {"north pole zenith", 90, 0, 0, 2000, 1, 1, 12.0, 0, 0, 1, 0, 800, 600},
    {"equator -999, west", 0, 0, 0, -999, 3, 21, 18.0, 270, 1, 1, 1, 1024, 700},
    {"south pole", -90, 45, 3, 2000, 6, 21, 0.0, 180, 1, 1, 0, 1280, 800},
};
constexpr std::size_t kSceneCount = sizeof kScenes / sizeof kScenes[0];

void apply(const Scene& scene, ViewSettings& s) {
    s.location.first.setArcSeconds(scene.latitude * 3600.0);
    s.location.second.setArcSeconds(scene.longitude * 3600.0);
    s.location.foldOverPole();
    s.timeZone = scene.zone;
    deriveDeclinationCutoff(s);
    s.localInstant.dayNumber = dayNumberFromDate(static_cast<std::int16_t>(scene.year),
                                                 static_cast<std::int16_t>(scene.month),
                                                 static_cast<std::int16_t>(scene.day));
    s.localInstant.timeOfDay.setArcSeconds(scene.hours * 54000.0);
    deriveFromLocalInstant(s);
    s.viewAzimuth.setArcSeconds(scene.azimuth * 3600.0);
    s.horizonProjection = static_cast<std::int16_t>(scene.horizon);
    s.limitingMagnitude = 5.0;
    const std::int16_t on = scene.layers != 0 ? 1 : 0;
    s.showConstellationNames = on != 0 && scene.codes == 0 ? 1 : 0;
    s.showConstellationCodes = on != 0 && scene.codes != 0 ? 1 : 0;
    s.showPlanetNames = on;
    s.showAltitudeLines = on;
    s.showAzimuthLines = on;
    s.showRightAscensionLines = on;
    s.showDeclinationLines = on;
    s.showEcliptic = on;
    s.showCelestialLongitudeLines = on;
    s.clientWidth = static_cast<std::int16_t>(scene.width);
    s.clientHeight = static_cast<std::int16_t>(scene.height);
}

class PixelIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::ifstream(dataFile("stars2.dat")).good() ||
            !std::ifstream(dataFile("planets.dat")).good()) {
            GTEST_SKIP() << "data files not present";
        }
        font = testing::testFont();
        if (QFontInfo(font).family() != QStringLiteral("DejaVu Sans")) {
            GTEST_SKIP() << "the pinned font is not installed";
        }
        ASSERT_TRUE(loadStarCatalogue(dataFile("stars2.dat"), app.starBlock).ok);
        ASSERT_TRUE(loadPlanetCatalogue(dataFile("planets.dat"), app.planets).ok);
        setClockReader([] { return ClockReading{2026, 12, 12, 21, 0, 0}; });
        initialiseAppState(app);
        setClockReader({});
        const FontUnits units = measureFontUnits(font);
        app.charWidth = units.charWidth;
        app.lineHeight = units.lineHeight;
        bitmaps = loadSkyBitmaps(app.planets);
    }

    // The scene computed to the end and painted whole, as the renderer does.
    QImage paint(const Scene& scene, SkyPaintCache* cache) {
        apply(scene, app.currentSettings);
        runUntilIdle(app);
        EXPECT_TRUE(driverIdle(app));
        QImage image;
        ShellTexts texts;
        std::int16_t earthCounter = 0;
        ClientPaintOptions options;
        options.earthTurns = false;
        options.cache = cache;
        const ClientPaintResult result =
            renderClientArea(app, image, texts, bitmaps, earthCounter, font, options);
        EXPECT_TRUE(result.skyDrawn);
        EXPECT_TRUE(result.headingDrawn);
        return image;
    }

    AppState app;
    SkyBitmaps bitmaps;
    QFont font;
};

TEST_F(PixelIdentity, EveryPixelMatchesThePinnedPictures) {
    // Four scenes hold a grid line whose image circle is 16,000 pixels or more
    // in radius; their digests were taken again when such circles stopped
    // being drawn as straight lines through the sky and became true circles.
    static const std::uint64_t kExpected[kSceneCount] = {
        0xd2e6d1729aac2215ULL,  // toronto north, everything
        0x546a84999d32502eULL,  // toronto north, bare
        0x86d1b69bc68c6135ULL,  // zenith, odd azimuth
        0xf7849e04b1a56f32ULL,  // sydney 3000, south
        0xedbf399496c21870ULL,  // north pole zenith
        0x9d4a0d3fea0c7197ULL,  // equator -999, west
        0xef50ef178700c500ULL,  // south pole
    };
    std::vector<std::uint64_t> actual;
    std::string table;
    for (const Scene& scene : kScenes) {
        actual.push_back(imageDigest(paint(scene, nullptr)));
        char line[96];
        std::snprintf(line, sizeof line, "        0x%016" PRIx64 "ULL,  // %s\n", actual.back(),
                      scene.what);
        table += line;
    }
    for (std::size_t i = 0; i < kSceneCount; ++i) {
        EXPECT_EQ(actual[i], kExpected[i]) << "scene \"" << kScenes[i].what
                                           << "\"; all scenes give\n" << table;
    }
}

// The window keeps its back buffer from paint to paint: a reused buffer,
// whatever it held, must give the picture a fresh one gives.
TEST_F(PixelIdentity, AReusedBackBufferGivesTheSamePictures) {
    std::vector<std::uint64_t> fresh;
    for (const Scene& scene : kScenes) fresh.push_back(imageDigest(paint(scene, nullptr)));
    SkyPaintCache cache;
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < kSceneCount; ++i) {
            EXPECT_EQ(imageDigest(paint(kScenes[i], &cache)), fresh[i])
                << "scene \"" << kScenes[i].what << "\", round " << round;
        }
    }
}

// With the panels as wide as the font's widest panel text (as the window and
// the renderer lay them out), a longitude of three-digit degrees shows whole:
// the picture is pinned, and the panel's last columns hold no ink.
TEST_F(PixelIdentity, PanelsAsWideAsTheirTextsArePinnedToo) {
    const Scene anchorage = {"anchorage, bare", 61.2167, -149.9, -9, 2026, 12, 12, 21.0, 0, 1, 0, 0,
                             1024, 700};
    app.panelWidth = measureTextPanelWidth(font);
    ASSERT_GT(app.panelWidth, 8 * app.charWidth);  // DejaVu Sans 12 px needs more than the least
    const QImage image = paint(anchorage, nullptr);
    const ChildRect place = app.placeTextRect;
    EXPECT_EQ(place.width, app.panelWidth);
    // The longitude line: ink up to near the end, none in the last two columns.
    int lastInk = -1;
    for (int x = place.x; x < place.x + place.width; ++x) {
        for (int y = place.y + app.lineHeight; y < place.y + place.height; ++y) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) < 64 && qGreen(p) < 64 && qBlue(p) < 64) lastInk = x;
        }
    }
    EXPECT_GT(lastInk, place.x + place.width - 12);
    EXPECT_LT(lastInk, place.x + place.width - 1);
    EXPECT_EQ(imageDigest(image), 0x1e0e59cd62f64ab9ULL) << std::hex << imageDigest(image);
}

}  // namespace
}  // namespace nocturo
