// Whole charts in the other styles and at finer pixels: night colours are
// red on black in every pixel and every shape; --scale draws the same chart
// on a finer grid, not a doubled copy.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "renderer_test_support.h"

namespace nocturo {
namespace {

using testing::Args;
using testing::render;

// Everything that can be drawn: all six line families, names, planets with
// their names, the Moon, faint stars.
const Args kBusySky = {"--city", "Toronto", "--date", "2026/12/20", "--time", "21:00:00",
                       "--towards", "180 0", "--constellations", "names", "--planet-names",
                       "--lines", "altitude,azimuth,declination,right-ascension,ecliptic,longitude",
                       "--magnitude", "5", "--size", "640x480"};

// Overload for a brace list, so that with(kBusySky, {"--style", "night"}) appends the flags in
// order; args is taken by value, so kBusySky itself never changes.
Args with(Args args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
}

// Whole file as bytes, in binary mode with no newline translation, so two outputs can be compared
// exactly; a file that cannot be opened gives an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class StylesTest : public testing::RendererFixture {};

// The night style is checked three ways: no pixel has any green or blue, more than 5000 pixels are
// lit, and more than 8 red levels occur so the layers stay distinguishable. At scale 2 only the
// first check is repeated.
TEST_F(StylesTest, NightChartIsRedOnBlackInEveryPixel) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const std::string png = path("night.png");
    const auto r = render(with(kBusySky, {"--style", "night", "--render", png}));
    ASSERT_EQ(r.code, 0) << r.err;
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(640, 480));
    long other = 0, lit = 0;
    std::set<int> levels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qGreen(c) != 0 || qBlue(c) != 0) ++other;
            if (qRed(c) != 0) ++lit;
            levels.insert(qRed(c));
        }
    }
    EXPECT_EQ(other, 0) << "pixels with green or blue";
    EXPECT_GT(lit, 5000) << "hardly anything drawn";
    EXPECT_GT(levels.size(), 8u) << "the layers should differ in brightness";

    // At a finer scale too (smoothed edges blend red with black only).
    const std::string fine = path("night2.png");
    ASSERT_EQ(render(with(kBusySky, {"--style", "night", "--scale", "2", "--render", fine})).code, 0);
    const QImage twice(QString::fromStdString(fine));
    other = 0;
    for (int y = 0; y < twice.height(); ++y) {
        for (int x = 0; x < twice.width(); ++x) {
            const QRgb c = twice.pixel(x, y);
            if (qGreen(c) != 0 || qBlue(c) != 0) ++other;
        }
    }
    EXPECT_EQ(other, 0) << "pixels with green or blue at scale 2";
}

TEST_F(StylesTest, NightShapesAreRedOrBlack) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // Every colour an SVG names, and every pixel of its pictures, red or black.
    const std::string svg = path("night.svg");
    ASSERT_EQ(render(with(kBusySky, {"--style", "night", "--render", svg})).code, 0);
    const std::string text = readText(svg);
    // Six hex digits after '#'; the \b means a longer run of hex digits does not match. Group 1's
    // characters from index 2 are the green and blue digits, so #7F0000 passes and #7F0100 fails.
    const std::regex colour("#([0-9a-fA-F]{6})\\b");
    int named = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), colour);
         it != std::sregex_iterator(); ++it) {
        ++named;
        EXPECT_EQ((*it)[1].str().substr(2), "0000") << (*it)[0].str();
    }
    EXPECT_GT(named, 10);
    // Pictures are embedded as base64 PNG data; each is decoded and must load. Fully transparent
    // pixels are skipped because their colour never shows.
    const std::regex picture("data:image/png;base64,([A-Za-z0-9+/=]+)");
    int pictures = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), picture);
         it != std::sregex_iterator(); ++it) {
        const QImage image = QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString((*it)[1].str())));
        ASSERT_FALSE(image.isNull());
        ++pictures;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                if (qAlpha(c) == 0) continue;
                EXPECT_EQ(qGreen(c) | qBlue(c), 0) << "picture " << pictures << " at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(pictures, 0) << "no planet or Earth pictures found";
}

// Averages each scale x scale block into one pixel.
QImage shrink(const QImage& image, int scale) {
    // The output size is truncated by integer division, so leftover edge rows and columns are
    // dropped. Averages also truncate: with scale 2 and a block whose reds are 255, 255, 0, 0, the
    // sum is 510 and the result is 510 / 4 = 127.
    QImage out(image.width() / scale, image.height() / scale, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const QRgb c = image.pixel(x * scale + dx, y * scale + dy);
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                }
            }
            const int n = scale * scale;
            out.setPixel(x, y, qRgb(r / n, g / n, b / n));
        }
    }
    return out;
}

// Mean absolute difference per channel, from 0 to 255; b must be at least as large as a. For
// example, one channel off by 30 in every pixel gives 10.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// For scales 2 and 3, the fine chart is shrunk back and must stay within a mean difference of 6 of
// the base chart. It is then compared with the base blown up by nearest-neighbour scaling: more
// than 2000 pixels must differ, and more than 1000 blocks must not be a single colour. A
// pixel-doubled copy would give zero for both counts.
TEST_F(StylesTest, ScaleDrawsTheSameChartOnAFinerGrid) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const std::string one = path("one.png");
    ASSERT_EQ(render(with(kBusySky, {"--render", one})).code, 0);
    const QImage base(QString::fromStdString(one));
    for (const int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        const std::string name = path("scaled" + std::to_string(scale) + ".png");
        const auto r = render(with(kBusySky, {"--scale", std::to_string(scale), "--render", name}));
        ASSERT_EQ(r.code, 0) << r.err;
        const QImage fine(QString::fromStdString(name));
        ASSERT_EQ(fine.size(), QSize(640 * scale, 480 * scale));
        // Seen from afar it is the same chart: every object in its place.
        const double afar = meanDifference(shrink(fine, scale), base);
        EXPECT_LT(afar, 6.0);
        // Not a copy blown up: within the blocks the pixels differ.
        const QImage blownUp = base.scaled(fine.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                   .convertToFormat(QImage::Format_RGB32);
        long differing = 0, unevenBlocks = 0;
        for (int y = 0; y < fine.height(); ++y) {
            for (int x = 0; x < fine.width(); ++x) differing += fine.pixel(x, y) != blownUp.pixel(x, y);
        }
        // Blocks sit on multiples of scale, the same grid that shrink averages and that
        // FastTransformation repeats pixels on.
        for (int y = 0; y + scale <= fine.height(); y += scale) {
            for (int x = 0; x + scale <= fine.width(); x += scale) {
                const QRgb first = fine.pixel(x, y);
                bool uneven = false;
                for (int dy = 0; dy < scale && !uneven; ++dy) {
                    for (int dx = 0; dx < scale && !uneven; ++dx) uneven = fine.pixel(x + dx, y + dy) != first;
                }
                unevenBlocks += uneven;
            }
        }
        EXPECT_GT(differing, 2000) << "the finer chart is a blown-up copy";
        EXPECT_GT(unevenBlocks, 1000) << "every block of pixels is one colour: pixel-doubled";
    }
}

// The two files must be equal byte for byte, so --scale 1 changes nothing in the output.
TEST_F(StylesTest, ScaleOneIsTheChartAsBefore) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const std::string plain = path("plain.png"), one = path("one.png");
    ASSERT_EQ(render(with(kBusySky, {"--render", plain})).code, 0);
    ASSERT_EQ(render(with(kBusySky, {"--scale", "1", "--render", one})).code, 0);
    EXPECT_EQ(readText(plain), readText(one));
}

// Every non-PNG output (SVG, PDF, positions CSV, GIF) is refused with exit code 2 and a message
// naming --scale, and the scratch folder must still be empty after each case. A PNG series accepts
// the flag: 320x240 at scale 2 makes each frame file 640x480, and "%02d" names the second frame
// f-02.png.
TEST_F(StylesTest, ScaleAppliesToPngPicturesOnly) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    struct Case {
        Args args;
        const char* says;
    };
    const Case cases[] = {
        {{"--scale", "2", "--render", path("a.svg")}, "--scale"},
        {{"--scale", "2", "--render", path("a.pdf")}, "--scale"},
        {{"--scale", "2", "--positions", path("a.csv")}, "--scale"},
        {{"--scale", "2", "--animate", "hour", "--frames", "2", "--render", path("a.gif")}, "--scale"},
    };
    for (const Case& c : cases) {
        const auto r = render(c.args);
        // c.args[3] is the output path, printed to show which case failed.
        EXPECT_EQ(r.code, 2) << c.args[3];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "a file was left behind";
    }
    // A frame series takes it.
    ASSERT_EQ(render({"--scale", "2", "--animate", "hour", "--frames", "2", "--size", "320x240",
                      "--render", path("f-%02d.png")})
                  .code,
              0);
    EXPECT_EQ(QImage(QString::fromStdString(path("f-02.png"))).size(), QSize(640, 480));
}

}  // namespace
}  // namespace nocturo
