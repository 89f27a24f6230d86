// The palettes as records: night colours are red or black to the last entry,
// paper tells the six line families apart, and the pictures change with the
// palette as meant.
#include <cstddef>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "catalog/planets.h"
#include "platform/gdi/gdi.h"
#include "render/objects.h"
#include "render/palette.h"

namespace nocturo {
namespace {

// How many fields an aggregate has: the longest brace list of "anything"
// that initialises it.
struct AnyField {
    template <class T>
    operator T() const;  // never called: only asked about
};
template <class T, class... Fields>
constexpr std::size_t fieldCount() {
    if constexpr (requires { T{Fields{}..., AnyField{}}; }) {
        return fieldCount<T, Fields..., AnyField>();
    } else {
        return sizeof...(Fields);
    }
}

// planetRop, pictures and moonEdged: the fields that hold no colour.
constexpr std::size_t kFieldsWithoutColour = 3;

std::vector<std::pair<std::string, gdi::Colour>> coloursOf(const Palette& palette) {
    std::vector<std::pair<std::string, gdi::Colour>> out;
    forEachColour(palette, [&out](const char* name, gdi::Colour c) { out.emplace_back(name, c); });
    return out;
}

TEST(PaletteTest, TheColourWalkReachesEveryField) {
    // A colour added to the record but not to forEachColour would escape the
    // night check below and the GIF colour table.
    const std::size_t walked = coloursOf(screenPalette()).size();
    EXPECT_EQ(fieldCount<Palette>(), walked + kFieldsWithoutColour)
        << "a Palette field is missing from forEachColour (or a field without a colour was "
           "added: update kFieldsWithoutColour)";
    std::set<std::string> names;
    for (const auto& [name, colour] : coloursOf(screenPalette())) {
        EXPECT_TRUE(names.insert(name).second) << name << " walked twice";
    }
}

TEST(PaletteTest, NightColoursAreRedOrBlack) {
    for (const auto& [name, colour] : coloursOf(nightPalette())) {
        SCOPED_TRACE(name);
        EXPECT_EQ(colour & 0x00FFFFu, 0u) << std::hex << "0x" << colour;
    }
    EXPECT_EQ(nightPalette().pictures, PictureStyle::Red);
    // Black sky and window, and the stars still the brightest thing.
    EXPECT_EQ(nightPalette().sky, gdi::rgb(0, 0, 0));
    EXPECT_EQ(nightPalette().window, gdi::rgb(0, 0, 0));
    EXPECT_EQ(nightPalette().star, gdi::rgb(255, 0, 0));
}

TEST(PaletteTest, StyleNames) {
    EXPECT_EQ(paletteNamed("screen"), &screenPalette());
    EXPECT_EQ(paletteNamed("night"), &nightPalette());
    EXPECT_EQ(paletteNamed("print"), &printPalette());
    EXPECT_EQ(paletteNamed("Night"), nullptr);
    EXPECT_EQ(paletteNamed(""), nullptr);
    EXPECT_EQ(paletteNamed(nullptr), nullptr);
}

std::vector<std::pair<const char*, LineStyle>> families(const Palette& p) {
    return {{"altitude", p.altitudeLines},         {"azimuth", p.azimuthLines},
            {"declination", p.declinationLines},   {"right ascension", p.rightAscensionLines},
            {"ecliptic", p.eclipticLine},          {"longitude", p.longitudeLines}};
}

TEST(PaletteTest, PrintLineFamiliesDifferInPatternAndShade) {
    const auto lines = families(printPalette());
    std::set<std::tuple<gdi::Dash, int>> patterns;
    std::set<gdi::Colour> shades;
    for (const auto& [name, style] : lines) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(patterns.insert({style.dash, style.width}).second)
            << "dash and weight shared with another family";
        shades.insert(style.colour);
        // Dark enough to read on white, and grey (no colour on a mono printer).
        const int r = static_cast<int>((style.colour >> 16) & 255);
        EXPECT_LE(r, 160);
        EXPECT_EQ(style.colour, gdi::rgb(r, r, r));
        // The equator stays wider than the other declination lines.
        EXPECT_GT(style.pen(1).width, style.pen().width);
    }
    EXPECT_GE(shades.size(), 3u);
}

TEST(PaletteTest, ScreenLinesAreTheClassicOnes) {
    // Solid single pixels in blue, cyan and red, two families to a colour.
    const gdi::Colour expected[] = {gdi::rgb(0, 0, 255),   gdi::rgb(0, 0, 255),
                                    gdi::rgb(0, 255, 255), gdi::rgb(0, 255, 255),
                                    gdi::rgb(255, 0, 0),   gdi::rgb(255, 0, 0)};
    std::size_t k = 0;
    for (const auto& [name, style] : families(screenPalette())) {
        SCOPED_TRACE(name);
        EXPECT_EQ(style.colour, expected[k++]);
        EXPECT_EQ(style.width, 1);
        EXPECT_EQ(style.dash, gdi::Dash::Solid);
    }
}

class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        gdi::ensureGuiApplication();
        for (int i = 0; i < kPlanetCount; ++i) {
            static const char* const kNames[kPlanetCount] = {
                "MERCURY", "VENUS", "SUN", "MARS", "JUPITER", "SATURN", "URANUS", "NEPTUNE", "PLUTO"};
            bitmaps_.planets[i] = gdi::loadBitmap(kNames[i]);
        }
        for (int k = 0; k < kEarthFrameCount; ++k) {
            bitmaps_.earth[k] = gdi::loadBitmap("EARTH" + std::to_string(k + 1));
        }
    }
    static gdi::Colour at(const gdi::Bitmap& b, int x, int y) {
        return static_cast<gdi::Colour>(b.image().pixel(x, y)) & 0xFFFFFFu;
    }
    SkyBitmaps bitmaps_;
};

TEST_F(PicturesTest, ScreenPicturesAreUntouched) {
    const SkyBitmaps same = picturesFor(bitmaps_, screenPalette());
    for (int i = 0; i < kPlanetCount; ++i) EXPECT_EQ(same.planets[i].image(), bitmaps_.planets[i].image());
    for (int k = 0; k < kEarthFrameCount; ++k) EXPECT_EQ(same.earth[k].image(), bitmaps_.earth[k].image());
}

TEST_F(PicturesTest, NightPicturesAreRedAndKeepTheirShapes) {
    const SkyBitmaps red = picturesFor(bitmaps_, nightPalette());
    std::vector<std::pair<const gdi::Bitmap*, const gdi::Bitmap*>> pairs;
    for (int i = 0; i < kPlanetCount; ++i) pairs.emplace_back(&bitmaps_.planets[i], &red.planets[i]);
    for (int k = 0; k < kEarthFrameCount; ++k) pairs.emplace_back(&bitmaps_.earth[k], &red.earth[k]);
    std::set<gdi::Colour> earthShades;
    for (const auto& [before, after] : pairs) {
        ASSERT_FALSE(after->isNull());
        ASSERT_EQ(after->image().size(), before->image().size());
        for (int y = 0; y < before->height(); ++y) {
            for (int x = 0; x < before->width(); ++x) {
                const gdi::Colour c = at(*after, x, y);
                EXPECT_EQ(c & 0x00FFFFu, 0u);
                EXPECT_EQ(c == 0, at(*before, x, y) == 0) << "black stays black, nothing else turns black";
                if (before == &bitmaps_.earth[0]) earthShades.insert(c);
            }
        }
    }
    // Land and sea stay apart on the globe.
    EXPECT_GE(earthShades.size(), 3u);
}

TEST_F(PicturesTest, PaperPicturesAreRingedAndTheGlobeLosesItsSquare) {
    const Palette& paper = printPalette();
    const SkyBitmaps out = picturesFor(bitmaps_, paper);
    // Saturn: every black pixel beside the planet or its rings now carries the ring colour.
    const gdi::Bitmap& saturn = bitmaps_.planets[5];
    const gdi::Bitmap& ringed = out.planets[5];
    int ringPixels = 0;
    for (int y = 0; y < saturn.height(); ++y) {
        for (int x = 0; x < saturn.width(); ++x) {
            const bool lit = at(saturn, x, y) != 0;
            bool besideLit = false;
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < saturn.width() && ny < saturn.height() &&
                    at(saturn, nx, ny) != 0) {
                    besideLit = true;
                }
            }
            if (lit) {
                EXPECT_EQ(at(ringed, x, y), at(saturn, x, y));
            } else if (besideLit) {
                EXPECT_EQ(at(ringed, x, y), paper.pictureEdge);
                ++ringPixels;
            } else {
                EXPECT_EQ(at(ringed, x, y), 0u);
            }
        }
    }
    EXPECT_GT(ringPixels, 8);
    // The globe: the corners take the page's colour; the globe itself is as drawn.
    const gdi::Bitmap& globe = out.earth[0];
    for (const auto& [x, y] : {std::pair{0, 0}, {47, 0}, {0, 47}, {47, 47}}) {
        EXPECT_EQ(at(globe, x, y), paper.window);
    }
    EXPECT_EQ(at(globe, 24, 24), at(bitmaps_.earth[0], 24, 24));
    for (int k = 0; k < kEarthFrameCount; ++k) {
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) EXPECT_NE(at(out.earth[k], x, y), 0u) << "black left at " << x << "," << y;
        }
    }
}

// Dashes in pixels: a line keeps its rhythm along its longer axis, an
// outline around its centre; solid pens are unchanged.
TEST(DashTest, PatternsAlongALine) {
    gdi::ensureGuiApplication();
    struct Case {
        gdi::Dash dash;
        const char* row;  // 24 pixels from x = 0
    };
    const Case cases[] = {
        {gdi::Dash::Solid, "########################"},
        {gdi::Dash::Dash, "#####...#####...#####..."},
        {gdi::Dash::Dot, "#..#..#..#..#..#..#..#.."},
        {gdi::Dash::DashDot, "######..#..######..#..##"},
    };
    for (const Case& c : cases) {
        QImage image(30, 3, QImage::Format_RGB32);
        image.fill(0);
        gdi::DeviceContext dc(&image);
        dc.selectPen(gdi::Pen{false, 1, gdi::rgb(255, 255, 255), c.dash});
        dc.moveTo(0, 1);
        dc.lineTo(12, 1);  // two segments: the pattern runs on across the join
        dc.lineTo(24, 1);
        std::string row;
        for (int x = 0; x < 24; ++x) row += (image.pixel(x, 1) & 0xFFFFFFu) != 0 ? '#' : '.';
        EXPECT_EQ(row, c.row) << static_cast<int>(c.dash);
        // Drawn backwards the same pixels light.
        image.fill(0);
        dc.moveTo(24, 1);
        dc.lineTo(0, 1);
        std::string back;
        for (int x = 1; x <= 24; ++x) back += (image.pixel(x, 1) & 0xFFFFFFu) != 0 ? '#' : '.';
        std::string expected;
        for (int x = 1; x <= 24; ++x) expected += gdi::dashOn(c.dash, x) ? '#' : '.';
        EXPECT_EQ(back, expected);
    }
}

TEST(DashTest, BrokenOutlinesKeepPartOfTheSolidOne) {
    gdi::ensureGuiApplication();
    const auto outline = [](gdi::Dash dash) {
        QImage image(80, 80, QImage::Format_RGB32);
        image.fill(0);
        gdi::DeviceContext dc(&image);
        dc.selectBrush(gdi::nullBrush());
        dc.selectPen(gdi::Pen{false, 1, gdi::rgb(255, 255, 255), dash});
        dc.ellipse(5, 5, 75, 75);
        return image;
    };
    const QImage solid = outline(gdi::Dash::Solid);
    const auto count = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFFu) != 0;
        }
        return n;
    };
    const int all = count(solid);
    for (const auto& [dash, low, high] : {std::tuple{gdi::Dash::Dash, 0.5, 0.75},
                                          std::tuple{gdi::Dash::Dot, 0.2, 0.5},
                                          std::tuple{gdi::Dash::DashDot, 0.5, 0.8}}) {
        const QImage broken = outline(dash);
        const int n = count(broken);
        EXPECT_GT(n, low * all) << static_cast<int>(dash);
        EXPECT_LT(n, high * all) << static_cast<int>(dash);
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 80; ++x) {
                if ((broken.pixel(x, y) & 0xFFFFFFu) != 0) {
                    ASSERT_NE(solid.pixel(x, y) & 0xFFFFFFu, 0u) << "a pixel off the outline";
                }
            }
        }
    }
}

}  // namespace
}  // namespace nocturo
