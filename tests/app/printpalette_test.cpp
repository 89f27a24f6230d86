// The print colours, role by role: every part of a chart painted for paper
// has the colour meant for it. The chart is painted twice from one finished
// sky: once with a palette that gives every role a colour of its own (which
// tells, pixel by pixel, which role painted it) and once in print colours.
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "app/commandline.h"
#include "app/dataload.h"
#include "app/renderer.h"
#include "renderer_test_support.h"
#include "render/client.h"
#include "render/palette.h"
#include "kernel/angle.h"
#include "sky/driver.h"

namespace nocturo {
namespace {

using testing::Args;

struct Role {
    const char* name;
    gdi::Colour& (*colour)(Palette&);
    gdi::Colour printed;  // what paper shows for it
};

#define NOCTURO_ROLE(text, field, printed) \
    Role { text, [](Palette& p) -> gdi::Colour& { return p.field; }, printed }

// The print colours as meant: a white page, black stars and text, dark blue
// constellation names, dark red planet names, the line families in three
// greys, grey frames, and a white Moon with a grey dark side and a black rim.
const std::array<Role, 18> kRoles = {{
    NOCTURO_ROLE("window", window, gdi::rgb(255, 255, 255)),
    NOCTURO_ROLE("panel text", panelText, gdi::rgb(0, 0, 0)),
    NOCTURO_ROLE("frame dark", frameDark, gdi::rgb(96, 96, 96)),
    NOCTURO_ROLE("frame light", frameLight, gdi::rgb(192, 192, 192)),
    NOCTURO_ROLE("sky", sky, gdi::rgb(255, 255, 255)),
    NOCTURO_ROLE("star", star, gdi::rgb(0, 0, 0)),
    NOCTURO_ROLE("constellation label", constellationLabel, gdi::rgb(32, 32, 96)),
    NOCTURO_ROLE("planet name", planetName, gdi::rgb(128, 0, 0)),
    NOCTURO_ROLE("altitude lines", altitudeLines.colour, gdi::rgb(150, 150, 150)),
    NOCTURO_ROLE("azimuth lines", azimuthLines.colour, gdi::rgb(110, 110, 110)),
    NOCTURO_ROLE("declination lines", declinationLines.colour, gdi::rgb(120, 120, 120)),
    NOCTURO_ROLE("right ascension lines", rightAscensionLines.colour, gdi::rgb(120, 120, 120)),
    NOCTURO_ROLE("ecliptic", eclipticLine.colour, gdi::rgb(50, 50, 50)),
    NOCTURO_ROLE("celestial longitude lines", longitudeLines.colour, gdi::rgb(50, 50, 50)),
    NOCTURO_ROLE("heading", heading, gdi::rgb(0, 0, 0)),
    NOCTURO_ROLE("moon lit", moonLit, gdi::rgb(255, 255, 255)),
    NOCTURO_ROLE("moon dark", moonDark, gdi::rgb(128, 128, 128)),
    NOCTURO_ROLE("moon edge", moonEdge, gdi::rgb(0, 0, 0)),
}};
#undef NOCTURO_ROLE

// Every role in a colour no chart otherwise has. The colours lie on a
// circle, so that no blend of two of them (anti-aliased text over a line)
// is a third.
Palette taggedPalette() {
    Palette p = printPalette();
    for (std::size_t i = 0; i < kRoles.size(); ++i) {
        const double angle = 2.0 * kPi * static_cast<double>(i) / static_cast<double>(kRoles.size());
        kRoles[i].colour(p) = gdi::rgb(static_cast<int>(std::lround(128 + 120 * std::cos(angle))),
                                       static_cast<int>(std::lround(128 + 120 * std::sin(angle))), 61);
    }
    return p;
}

gdi::Colour pixelAt(const QImage& image, int x, int y) {
    return static_cast<gdi::Colour>(image.pixel(x, y)) & 0x00FFFFFFu;
}

// Text is anti-aliased: where a faint edge of a letter rounds to nothing in
// one palette it may leave a trace in the other.
bool near(gdi::Colour a, gdi::Colour b) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)) > 12) {
            return false;
        }
    }
    return true;
}

class PrintPaletteTest : public testing::RendererFixture {};

TEST_F(PrintPaletteTest, EveryRoleIsPrintedInItsColour) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // Saturn, Uranus, Neptune and the Moon above the southern horizon.
    const Args args = {"--city", "Toronto", "--date", "2026/12/20", "--time", "21:00:00",
                       "--towards", "180 0", "--constellations", "names", "--planet-names",
                       "--lines", "altitude,azimuth,declination,right-ascension,ecliptic,longitude", "--magnitude", "5"};
    auto app = std::make_unique<AppState>();
    std::string error;
    ASSERT_TRUE(loadDataFiles(*app, error)) << error;
    initialiseAppState(*app);
    const CommandLine line = parseCommandLine(args);
    ViewSettings settings;
    ASSERT_TRUE(buildViewSettings(line, app->cities, settings, error)) << error;
    const QFont font = skyFont();
    const FontUnits units = measureFontUnits(font);
    app->charWidth = units.charWidth;
    app->lineHeight = units.lineHeight;
    app->panelWidth = measureTextPanelWidth(font);
    settings.clientWidth = 900;
    settings.clientHeight = 640;
    adoptSettings(*app, settings);
    app->currentSettings.clientWidth = 900;
    app->currentSettings.clientHeight = 640;
    for (long k = 0; k < 1000000 && !driverIdle(*app); ++k) runUntilIdle(*app, 1);
    ASSERT_TRUE(driverIdle(*app));

    const SkyBitmaps bitmaps = loadSkyBitmaps(app->planets);
    const Palette tagged = taggedPalette();
    ShellTexts texts;  // made by the first paint, kept for the second, as the window keeps them
    const auto paint = [&](const Palette& palette) {
        QImage image(900, 640, QImage::Format_RGB32);
        std::int16_t earthFrame = 0;
        ClientPaintOptions options;
        options.palette = &palette;
        options.earthTurns = false;
        renderClientArea(*app, image, texts, bitmaps, earthFrame, font, options);
        return image;
    };
    const QImage roles = paint(tagged);
    const QImage printed = paint(printPalette());

    std::map<gdi::Colour, std::size_t> roleOf;
    Palette taggedCopy = tagged;
    for (std::size_t i = 0; i < kRoles.size(); ++i) roleOf[kRoles[i].colour(taggedCopy)] = i;
    std::array<long, kRoles.size()> seen{};
    std::array<long, kRoles.size()> wrong{};
    std::array<gdi::Colour, kRoles.size()> example{};
    for (int y = 0; y < roles.height(); ++y) {
        for (int x = 0; x < roles.width(); ++x) {
            const auto found = roleOf.find(pixelAt(roles, x, y));
            if (found == roleOf.end()) continue;
            const std::size_t i = found->second;
            ++seen[i];
            const gdi::Colour p = pixelAt(printed, x, y);
            if (!near(p, kRoles[i].printed)) {
                ++wrong[i];
                example[i] = p;
            }
        }
    }
    for (std::size_t i = 0; i < kRoles.size(); ++i) {
        SCOPED_TRACE(kRoles[i].name);
        EXPECT_GT(seen[i], 0) << "the chart does not show this role";
        EXPECT_EQ(wrong[i], 0) << "of " << seen[i] << " pixels, e.g. 0x" << std::hex << example[i];
    }
}

}  // namespace
}  // namespace nocturo
