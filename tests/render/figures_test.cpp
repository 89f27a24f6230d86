// The constellation figures and boundaries from the shipped data file through
// the driver and the painter, and the thin crescent of the Moon.
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <erfa.h>
#include <gtest/gtest.h>

#include "catalog/skylines.h"
#include "catalog/starnames.h"
#include "catalog/stars.h"
#include "kernel/calendar.h"
#include "render/client.h"
#include "render/objects.h"
#include "render/palette.h"
#include "render_test_support.h"
#include "sky/constellationat.h"
#include "sky/driver.h"
#include "sky/stages.h"

namespace nocturo {
namespace {

using testing::dataFile;
using testing::pixelAt;


bool exists(const std::string& path) { return std::ifstream(path).good(); }

double separationArcSec(double ra1, double dec1, double ra2, double dec2) {
    return eraSeps(ra1, dec1, ra2, dec2) * 180.0 / kPi * 3600.0;
}

constexpr double kHour = kPi / 12.0;
constexpr double kDegree = kPi / 180.0;

// 45 N, 75 W, zone -5, local midnight of 12 December 2026: Orion high in the south.
struct SkyLinesTest : ::testing::Test {
    AppState app;
    ShellTexts texts;
    SkyBitmaps bitmaps;
    QFont font;
    std::int16_t earthCounter = 0;

    void SetUp() override {
        if (!exists(dataFile("stars2.dat")) || !exists(dataFile("constellation_lines.dat"))) {
            GTEST_SKIP() << "data files not present";
        }
        testing::startRealSky(app, font);
        if (HasFatalFailure()) return;
        app.currentSettings.viewAzimuth = testing::deg(180);
        app.currentSettings.showMoon = 0;
        app.currentSettings.showPlanets = 0;  // a planet's picture ORed on a line would blend
        bitmaps = loadSkyBitmaps(app.planets);
    }

    void loadLines() {
        std::string error;
        ASSERT_TRUE(loadSkyLines(dataFile("constellation_lines.dat"), app.skyLines, error)) << error;
    }

    QImage picture() {
        for (long slice = 0; slice < 100000 && !driverIdle(app); ++slice) runRecomputeSlice(app);
        EXPECT_TRUE(driverIdle(app));
        QImage image;
        ClientPaintOptions options;
        options.earthTurns = false;
        renderClientArea(app, image, texts, bitmaps, earthCounter, font, options);
        return image;
    }

    // The record of the catalogue star at a J2000 place (within 1').
    const StarRecord* starAt(double raHours, double decDeg) const {
        for (const StarRecord& s : app.starBlock) {
            if (separationArcSec(s.rightAscension, s.declination, raHours * kHour,
                                 decDeg * kDegree) < 60.0) {
                return &s;
            }
        }
        return nullptr;
    }
};

// Betelgeuse and Bellatrix, J2000.
constexpr double kBetelgeuse[2] = {5.91953, 7.40706};
constexpr double kBellatrix[2] = {5.41885, 6.34970};

TEST_F(SkyLinesTest, FiguresDrawTheShoulderLineOfOrionAndNothingElse) {
    for (const std::int16_t horizon : {std::int16_t{1}, std::int16_t{0}}) {
        SCOPED_TRACE(horizon != 0 ? "Horizon" : "Zenith");
        app.currentSettings.horizonProjection = horizon;
        app.currentSettings.showConstellationFigures = 0;
        const QImage plain = picture();
        // The data loaded but switched off changes no pixel.
        loadLines();
        app.currentSettings.horizonProjection = horizon == 0 ? 1 : 0;
        picture();
        app.currentSettings.horizonProjection = horizon;
        ASSERT_EQ(picture(), plain);

        app.currentSettings.showConstellationFigures = 1;
        const QImage figures = picture();
        const StarRecord* betelgeuse = starAt(kBetelgeuse[0], kBetelgeuse[1]);
        const StarRecord* bellatrix = starAt(kBellatrix[0], kBellatrix[1]);
        ASSERT_NE(betelgeuse, nullptr);
        ASSERT_NE(bellatrix, nullptr);
        ASSERT_EQ(betelgeuse->stage, kStageOnScreen);
        ASSERT_EQ(bellatrix->stage, kStageOnScreen);
        const gdi::Colour line = screenPalette().constellationFigures;
        const double x0 = app.skyCentreX + betelgeuse->screenX;
        const double y0 = app.skyCentreY + betelgeuse->screenY;
        const double x1 = app.skyCentreX + bellatrix->screenX;
        const double y1 = app.skyCentreY + bellatrix->screenY;
        ASSERT_GT(std::hypot(x1 - x0, y1 - y0), 10.0);
        int onLine = 0;
        int samples = 0;
        for (double t = 0.2; t <= 0.8; t += 0.05) {
            ++samples;
            const int x = static_cast<int>(std::lround(x0 + t * (x1 - x0)));
            const int y = static_cast<int>(std::lround(y0 + t * (y1 - y0)));
            bool found = false;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    found = found || (pixelAt(figures, x + dx, y + dy) == line &&
                                      pixelAt(plain, x + dx, y + dy) != line);
                }
            }
            onLine += found ? 1 : 0;
        }
        EXPECT_GE(onLine, samples - 1) << "of " << samples;
        // Every pixel the figures changed is a figure pixel, inside the sky.
        int changed = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                if (plain.pixel(x, y) == figures.pixel(x, y)) continue;
                ++changed;
                ASSERT_EQ(pixelAt(figures, x, y), line) << x << "," << y;
                const double r = std::hypot(x - app.skyCentreX, y - app.skyCentreY);
                ASSERT_LE(r, app.skyRadius + 1.0) << x << "," << y;
            }
        }
        EXPECT_GT(changed, 500);
        app.currentSettings.showConstellationFigures = 0;
        app.skyLines = SkyLineCatalogue{};
    }
}

// A line end stands where its star is drawn, in the classic and in the precise
// positions, now and a thousand years ago (the figures move with the stars).
TEST_F(SkyLinesTest, FigureEndsMoveWithTheirStars) {
    loadLines();
    picture();  // first as the window starts, in the Horizon view
    app.currentSettings.showConstellationFigures = 1;
    app.currentSettings.horizonProjection = 0;
    const struct {
        bool precise;
        int year;
    } cases[] = {{false, 2026}, {true, 2026}, {false, 1026}, {true, 1026}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + (c.precise ? " precise" : " classic"));
        ViewSettings& s = app.currentSettings;
        s.precisePositions = c.precise ? 1 : 0;
        // 5:00 Greenwich time: local midnight at 75 W.
        s.gmtInstant.dayNumber = dayNumberFromDate(static_cast<std::int16_t>(c.year), 12, 12);
        setHours(s.gmtInstant, 5.0);
        deriveFromGmtInstant(s);
        picture();
        const StarRecord* betelgeuse = starAt(kBetelgeuse[0], kBetelgeuse[1]);
        ASSERT_NE(betelgeuse, nullptr);
        ASSERT_EQ(betelgeuse->stage, kStageOnScreen);
        // Some 40 degrees from the zenith: well away from the centre.
        EXPECT_GT(std::hypot(betelgeuse->screenX, betelgeuse->screenY), 0.2 * app.skyRadius);
        const std::vector<StarRecord>& points = app.skyLines.figures.points;
        ASSERT_EQ(points.size(), app.skyLineScreen.figures.size());
        int ends = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (separationArcSec(points[i].rightAscension, points[i].declination,
                                 betelgeuse->rightAscension, betelgeuse->declination) > 5.0) {
                continue;
            }
            ++ends;
            const SkyLinePoint& p = app.skyLineScreen.figures[i];
            EXPECT_EQ(p.drawable, 1);
            EXPECT_LE(std::abs(p.x - betelgeuse->screenX), 1);
            EXPECT_LE(std::abs(p.y - betelgeuse->screenY), 1);
        }
        EXPECT_GE(ends, 2);  // the shoulder line and the arm
    }
}

TEST_F(SkyLinesTest, BoundariesAreDrawnWhereTheyLie) {
    loadLines();
    picture();  // first as the window starts, in the Horizon view
    app.currentSettings.horizonProjection = 0;
    const QImage plain = picture();
    app.currentSettings.showConstellationBoundaries = 1;
    const QImage bounds = picture();
    const gdi::Colour line = screenPalette().constellationBoundaries;
    // Every point of a boundary well inside the disc is on a drawn boundary
    // pixel, unless a star, a planet or another line covers it there.
    int inside = 0;
    int drawn = 0;
    const std::vector<SkyLinePoint>& screen = app.skyLineScreen.boundaries;
    ASSERT_EQ(screen.size(), app.skyLines.boundaries.points.size());
    for (const SkyLinePoint& p : screen) {
        if (p.drawable == 0 || std::hypot(p.x, p.y) > app.skyRadius - 3) continue;
        ++inside;
        bool found = false;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                found = found || pixelAt(bounds, app.skyCentreX + p.x + dx,
                                         app.skyCentreY + p.y + dy) == line;
            }
        }
        drawn += found ? 1 : 0;
    }
    EXPECT_GT(inside, 500);
    EXPECT_GE(drawn, inside * 95 / 100);
    EXPECT_NE(plain, bounds);
}

// The shipped boundary lines against Roman's table: they run between two
// constellations, and the parallels of B1875 stay on their parallel.
TEST(SkyLinesData, BoundariesSeparateConstellationsAndFollowTheB1875Parallels) {
    if (!exists(dataFile("constellation_lines.dat"))) GTEST_SKIP() << "data files not present";
    SkyLineCatalogue lines;
    std::vector<BoundaryRow> rows;
    std::string error;
    ASSERT_TRUE(loadSkyLines(dataFile("constellation_lines.dat"), lines, error)) << error;
    ASSERT_TRUE(loadBoundaries(dataFile("constellation_bounds.dat"), rows, error)) << error;
    const std::vector<StarRecord>& p = lines.boundaries.points;
    ASSERT_GT(p.size(), 3000u);
    double toB1875[3][3];
    double d1 = 0;
    double d2 = 0;
    eraEpb2jd(1875.0, &d1, &d2);
    eraPmat76(d1, d2, toB1875);
    int pieces = 0;
    int separating = 0;
    int alongParallels = 0;
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (lines.boundaries.joinsPrevious[i] == 0) continue;
        ++pieces;
        // Either side of the middle of the piece, a tenth of a degree off.
        double a[3];
        double b[3];
        eraS2c(p[i - 1].rightAscension, p[i - 1].declination, a);
        eraS2c(p[i].rightAscension, p[i].declination, b);
        double mid[3];
        double along[3];
        double side[3];
        for (int k = 0; k < 3; ++k) {
            mid[k] = a[k] + b[k];
            along[k] = b[k] - a[k];
        }
        eraPxp(mid, along, side);
        double n[3];
        double m[3];
        eraPn(side, &d1, n);
        eraPn(mid, &d2, m);
        std::set<int> found;
        for (const double off : {-0.1 * kDegree, 0.1 * kDegree}) {
            double q[3];
            for (int k = 0; k < 3; ++k) q[k] = m[k] + off * n[k];
            double ra = 0;
            double dec = 0;
            eraC2s(q, &ra, &dec);
            found.insert(constellationAt(rows, eraAnp(ra), dec));
        }
        separating += found.size() == 2 ? 1 : 0;

        // Back in B1875: a piece whose ends share a declination lies along a
        // parallel and is short enough (a degree) to follow it.
        double aq[3];
        double bq[3];
        eraRxp(toB1875, a, aq);
        eraRxp(toB1875, b, bq);
        double raA = 0;
        double decA = 0;
        double raB = 0;
        double decB = 0;
        eraC2s(aq, &raA, &decA);
        eraC2s(bq, &raB, &decB);
        if (std::abs(decA - decB) < 1e-6 && std::abs(eraAnpm(raA - raB)) > 1e-6) {
            ++alongParallels;
            EXPECT_LE(eraSepp(a, b) / kDegree, 1.0 + 1e-6);
            // Roman's parallels are whole or half degrees or quarter-degrees
            // (or sixths): the precessed ends land back on them.
            const double d = decA / kDegree;
            EXPECT_NEAR(d * 60, std::round(d * 60), 0.01) << d;
        }
    }
    // Short pieces at the corners may have the same constellation on both
    // sides a tenth of a degree off the middle; nearly every piece separates.
    EXPECT_GE(separating, pieces * 98 / 100) << separating << " of " << pieces;
    EXPECT_GT(alongParallels, 1000);
}

// Figure ends against python3-ephem's Hipparcos places (the fixture).
TEST(SkyLinesData, FigureEndsMatchAnIndependentCatalogue) {
    if (!exists(dataFile("constellation_lines.dat"))) GTEST_SKIP() << "data files not present";
    SkyLineCatalogue lines;
    std::string error;
    ASSERT_TRUE(loadSkyLines(dataFile("constellation_lines.dat"), lines, error)) << error;
    std::ifstream in(std::string(NOCTURO_TEST_FIXTURES) + "/figure_ends.txt");
    ASSERT_TRUE(in) << "tests/fixtures/figure_ends.txt";
    int checked = 0;
    for (std::string row; std::getline(in, row);) {
        if (row.empty() || row[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(row);
        for (std::string field; std::getline(ss, field, '|');) f.push_back(field);
        ASSERT_EQ(f.size(), 6u) << row;
        const double ra = std::stod(f[3]) * kHour;
        const double dec = std::stod(f[4]) * kDegree;
        double best = 1e9;
        for (std::size_t i = 0; i < lines.figures.points.size(); ++i) {
            const StarRecord& p = lines.figures.points[i];
            best = std::min(best, separationArcSec(p.rightAscension, p.declination, ra, dec));
        }
        // Hipparcos (ephem) against the Bright Star Catalogue: a few arc-seconds.
        EXPECT_LT(best, 10.0) << f[0];
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

TEST(SkyLinesParse, RefusesMalformedLines) {
    SkyLineCatalogue lines;
    std::string error;
    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"F Ori 5.9 7.4 5.4\n", "line 1: expected F"},
        {"F Xyz 5.9 7.4 5.4 6.3\n", "line 1: unknown constellation"},
        {"# c\nF Ori 25 7.4 5.4 6.3\n", "line 2: expected F"},
        {"F Ori 5.9 91 5.4 6.3\n", "line 1: expected F"},
        {"F Ori nan 7 5.4 6.3\n", "line 1: expected F"},
        {"B 1 1 1\n", "line 1: expected B"},
        {"B 3 1 1 2 2\n", "line 1: expected B"},
        {"B 2 1 1 2 -95\n", "line 1: place 2 is not"},
        {"B 99999999999 1 1\n", "line 1: expected B"},
        {"X 1 2\n", "line 1: expected a line starting with F or B"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(parseSkyLines(c.text, lines, error));
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        EXPECT_TRUE(lines.figures.points.empty() && lines.boundaries.points.empty());
    }
    // A long line is split along its great circle; each polyline starts anew.
    ASSERT_TRUE(parseSkyLines("F Ori 0 0 1 0\nB 2 0 10 0 20\n", lines, error)) << error;
    ASSERT_EQ(lines.figures.points.size(), 9u);  // 15 degrees in pieces of at most 2
    EXPECT_EQ(lines.figures.joinsPrevious[0], 0);
    for (std::size_t i = 1; i < 9; ++i) {
        EXPECT_EQ(lines.figures.joinsPrevious[i], 1);
        EXPECT_NEAR(lines.figures.points[i].declination, 0.0, 1e-6);
        EXPECT_NEAR(lines.figures.points[i].rightAscension, i * 15.0 / 8 * kDegree, 1e-6);
    }
    ASSERT_EQ(lines.boundaries.points.size(), 6u);
    EXPECT_EQ(lines.boundaries.joinsPrevious[0], 0);
}

// Lit pixels of a Moon drawn alone on a black ground, and how many 8-connected
// groups they make.
std::pair<int, int> litPixels(double illuminated, double limbAngle) {
    QImage image = testing::filledImage(40, 40, gdi::rgb(0, 0, 0));
    gdi::DeviceContext dc(&image);
    MoonRecord moon;
    moon.stage = kStageOnScreen;
    moon.screenX = 20;
    moon.screenY = 20;
    moon.illuminated = illuminated;
    moon.limbX = std::cos(limbAngle);
    moon.limbY = std::sin(limbAngle);
    ViewSettings s;
    s.showMoon = 1;
    drawMoon(dc, moon, s, screenPalette());
    const gdi::Colour lit = screenPalette().moonLit;
    std::vector<std::vector<int>> group(40, std::vector<int>(40, 0));
    int count = 0;
    int groups = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (pixelAt(image, x, y) != lit || group[y][x] != 0) continue;
            ++groups;
            std::vector<std::pair<int, int>> stack{{x, y}};
            group[y][x] = groups;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++count;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int qx = px + dx;
                        const int qy = py + dy;
                        if (qx < 0 || qy < 0 || qx >= 40 || qy >= 40 || group[qy][qx] != 0) continue;
                        if (pixelAt(image, qx, qy) != lit) continue;
                        group[qy][qx] = groups;
                        stack.emplace_back(qx, qy);
                    }
                }
            }
        }
    }
    return {count, groups};
}

TEST(ThinCrescent, IsOneContinuousArc) {
    for (const double k : {0.005, 0.01, 0.02, 0.03, 0.039}) {
        for (int step = 0; step < 16; ++step) {
            const double angle = step * kPi / 8 + 0.1;
            SCOPED_TRACE("lit " + std::to_string(k) + " limb " + std::to_string(angle));
            const auto [count, groups] = litPixels(k, angle);
            EXPECT_EQ(groups, 1);
            // Horn to horn round half the limb of a disc 15 pixels across.
            EXPECT_GE(count, 16);
        }
    }
    // Nothing lit at new Moon.
    EXPECT_EQ(litPixels(0.0, 0.3).first, 0);
}

}  // namespace
}  // namespace nocturo
