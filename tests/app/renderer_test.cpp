/*
 * Runs the command-line renderer through render() and checks what it prints, its exit code, and
 * the PNG and CSV files it writes. Failing command lines must exit with kExitBadInput, print a
 * message beginning "nocturo: " and leave the fixture's folder empty. Tests that draw a real sky
 * skip when the data files are absent. Positions files are read back with splitCsv and
 * RendererTest::rows into Row values. These are then checked against the star catalogue, the
 * window layout, or a second run with the Moon off or with the same settings.
 */
#include "app/renderer.h"
#include "renderer_test_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QImage>
#include <gtest/gtest.h>

#include "app/version.h"
#include "catalog/datafiles.h"
#include "kernel/calendar.h"
#include "platform/gdi/gdi.h"
#include "render/client.h"
#include "render/objects.h"
#include "sky/layout.h"

namespace nocturo {
namespace {

namespace fs = std::filesystem;
using testing::Args;
using testing::readLines;
using testing::render;
using testing::RunResult;


// Splits on every comma, with no quoting. getline gives nothing for a final empty field, so one is
// added: "a,,b," gives a, empty, b, empty (four fields), and an empty line gives none.
std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    return fields;
}

// One row of the positions file. Magnitude stays text because labels leave it empty; altitude and
// azimuth are in degrees, and x and y are offsets from the sky's centre.
struct Row {
    std::string kind;
    int index = 0;
    std::string name;
    std::string magnitude;
    double altitude = 0.0;
    double azimuth = 0.0;
    int x = 0;
    int y = 0;
    std::string designation;
    std::string properName;
};

class RendererTest : public testing::RendererFixture {
protected:
    // True when the fixture's folder holds no entry at all, the sign that a failing run created no
    // file.
    bool nothingWritten() const { return fs::is_empty(dir_); }

    // Skips the comment line and the column names. Each row must have the ten Moon-off columns, so
    // callers pass --no-moon output; a row of any other width is reported and left out.
    static std::vector<Row> rows(const std::vector<std::string>& lines) {
        std::vector<Row> out;
        for (std::size_t i = 2; i < lines.size(); ++i) {
            const std::vector<std::string> f = splitCsv(lines[i]);
            EXPECT_EQ(f.size(), 10u) << lines[i];
            if (f.size() != 10) continue;
            Row r;
            r.kind = f[0];
            r.index = std::stoi(f[1]);
            r.name = f[2];
            r.magnitude = f[3];
            // Labels have empty magnitude, altitude and azimuth, and std::stod throws on an empty
            // field, so only the other kinds are parsed.
            if (r.kind != "label") {
                r.altitude = std::stod(f[4]);
                r.azimuth = std::stod(f[5]);
            } else {
                EXPECT_TRUE(f[3].empty() && f[4].empty() && f[5].empty()) << lines[i];
            }
            r.x = std::stoi(f[6]);
            r.y = std::stoi(f[7]);
            r.designation = f[8];
            r.properName = f[9];
            out.push_back(r);
        }
        return out;
    }

};

TEST_F(RendererTest, HelpAndVersionPrintAndSucceed) {
    // Help must print exactly commandLineUsage() and nothing on the error stream.
    RunResult r = render({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, commandLineUsage());
    EXPECT_TRUE(r.err.empty());

    r = render({"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, std::string(versionText()) + "\n");
}

TEST_F(RendererTest, BadCommandLinesWriteNothing) {
    // Each line breaks one rule: an unknown option, an unreadable date, a size out of range, a bad
    // value, an option missing its value, or no output asked for.
    const Args cases[] = {
        {"--render", path("sky.png"), "--bogus"},
        {"--render", path("sky.png"), "--date", "abc"},
        {"--render", path("sky.png"), "--size", "0x0"},
        {"--render", path("sky.png"), "--size", "5000x10"},
        {"--render", path("sky.png"), "--positions", path("sky.csv"), "--magnitude", "9"},
        {"--positions", path("sky.csv"), "--zone", "nan"},
        {"--render", path("sky.png"), "--latitude"},
        {"--zenith"},  // nothing to write
    };
    for (const Args& args : cases) {
        // The last argument tells the cases apart in a failure.
        SCOPED_TRACE(args.back());
        const RunResult r = render(args);
        EXPECT_EQ(r.code, kExitBadInput);
        // rfind from 0 checks that the message starts with the program's name.
        EXPECT_EQ(r.err.rfind("nocturo: ", 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty());
        // No file may be created before the whole command line has been checked.
        EXPECT_TRUE(nothingWritten());
    }
    // The message names the option whose value was bad.
    EXPECT_NE(render({"--render", path("a.png"), "--date", "abc"}).err.find("--date"),
              std::string::npos);
}

TEST_F(RendererTest, UnknownCityNamesCloseOnesAndWritesNothing) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // A misspelling of Toronto; the message must both quote the unknown name and offer the close
    // one.
    const RunResult r = render({"--render", path("sky.png"), "--city", "Toronot"});
    EXPECT_EQ(r.code, kExitBadInput);
    EXPECT_NE(r.err.find("unknown city \"Toronot\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Toronto"), std::string::npos) << r.err;
    EXPECT_TRUE(nothingWritten());
}

TEST_F(RendererTest, InvalidDataFileIsNamedAndNothingWritten) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // A folder searched first that holds a truncated star catalogue, beside
    // a good city list (read first; a packaged build has no other to fall
    // back on).
    const fs::path data = dir_ / "data";
    // The folder gets a good city list and a star catalogue of a few bytes; setenv with 1 replaces
    // any earlier value of the variable.
    fs::create_directories(data);
    fs::copy_file(fs::path(NOCTURO_SOURCE_DATADIR) / "cities.dat", data / "cities.dat");
    std::ofstream(data / "stars2.dat", std::ios::binary) << "too short";
    ::setenv("NOCTURO_DATA_DIR", data.c_str(), 1);
    // dir_ now holds the data folder, so nothingWritten cannot be used; a separate output folder
    // is checked for emptiness instead.
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    const RunResult r = render({"--render", (out / "sky.png").string()});
    EXPECT_EQ(r.code, kExitBadInput);
    // The failing data file is named in the message.
    EXPECT_NE(r.err.find("stars2.dat"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(RendererTest, UnwritablePlaceIsReportedAndTheOtherFileIsNotWritten) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // The PNG goes into a folder that does not exist. The CSV is named first and could be written,
    // yet it must not be written either.
    const std::string bad = (dir_ / "no-such-folder" / "sky.png").string();
    const RunResult r = render({"--positions", path("sky.csv"), "--render", bad});
    EXPECT_EQ(r.code, kExitBadInput);
    EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
    EXPECT_TRUE(nothingWritten());
}

// Toronto at local midnight in January, looking north.
TEST_F(RendererTest, WinterMidnightAtToronto) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const RunResult r =
        render({"--render", path("sky.png"), "--positions", path("sky.csv"), "--size", "640x480",
                "--city", "toronto", "--date", "2024/1/15", "--time", "0:00:00",
                "--constellations", "codes", "--no-moon"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;

    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path("sky.png")), "PNG"));
    EXPECT_EQ(image.width(), 640);
    EXPECT_EQ(image.height(), 480);
    // QImage::pixel returns ARGB, so the mask drops alpha before the colour is compared.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, 0x808080u);  // the window's grey

    // The Earth indicator has settled on the globe of Toronto's longitude,
    // the Americas ("EARTH7"), at the bottom of the left column.
    const FontUnits units = measureFontUnits(skyFont());
    const QImage earth = gdi::loadBitmap("EARTH7").image();
    ASSERT_EQ(earth.size(), QSize(48, 48));
    // Cuts where the indicator is drawn: one character width in, with its 48 rows ending one line
    // height above the bottom, at y = 480 - lineHeight - 48. Converting to the bitmap's format
    // makes the comparison one of pixels in the same format.
    const QImage shown = image.copy(units.charWidth, 480 - units.lineHeight - 48, 48, 48)
                             .convertToFormat(earth.format());
    EXPECT_TRUE(shown == earth);

    const std::vector<std::string> lines = readLines(path("sky.csv"));
    ASSERT_GE(lines.size(), 3u);
    std::smatch m;
    // Captures scale, then the Greenwich day number and time; the day number is printed with one
    // decimal.
    const std::regex header(
        R"(# scale=(\d+) projection=horizon gmt_day_number=(\d+\.\d) gmt_time=(\d+:\d\d:\d\d))");
    ASSERT_TRUE(std::regex_match(lines[0], m, header)) << lines[0];
    // The radius in pixels that every drawn point must lie within.
    const int scale = std::stoi(m[1].str());
    EXPECT_GT(scale, 0);
    // Midnight at zone -5 is 5:00 Greenwich time the same day.
    EXPECT_EQ(m[2].str(), "2460324.5");
    EXPECT_EQ(m[3].str(), "5:00:00");
    // The names came last, after the columns older readers know.
    EXPECT_EQ(lines[1], "kind,index,name,magnitude,altitude_deg,azimuth_deg,x,y,designation,"
                        "proper_name");

    const std::vector<Row> all = rows(lines);
    int stars = 0;
    int labels = 0;
    // Indices must rise strictly, so rows follow catalogue order with no star listed twice.
    int previousStar = -1;
    std::map<int, Row> starsByIndex;
    for (const Row& row : all) {
        if (row.kind == "star") {
            ++stars;
            EXPECT_GT(row.index, previousStar);  // catalogue order
            previousStar = row.index;
            starsByIndex[row.index] = row;
            // Drawn stars lie above the horizon, inside the half-disc.
            EXPECT_GE(row.altitude, -0.5) << row.index;
            // Screen y grows downward and the horizon is at y = 0, so drawn stars have y of at
            // most 0.
            EXPECT_LE(row.y, 0) << row.index;
            EXPECT_LE(std::hypot(row.x, row.y), scale + 1.0) << row.index;
            // A star's name is either empty or a three-letter constellation code.
            EXPECT_TRUE(row.name.empty() || row.name.size() == 3u) << row.index;
        } else if (row.kind == "planet") {
            EXPECT_NE(row.name, "SUN");  // the Sun is well below the horizon
            EXPECT_GE(row.altitude, -0.5);
        } else {
            ASSERT_EQ(row.kind, "label");
            ++labels;
            EXPECT_EQ(row.name.size(), 3u);
            EXPECT_LE(std::hypot(row.x, row.y), scale + 1.0);
        }
    }
    // Bounds low enough for any midnight sky, yet high enough to catch an empty one.
    EXPECT_GT(stars, 50);
    EXPECT_GT(labels, 5);

    // Polaris, the brightest star within a degree of the pole, stands at the
    // latitude of Toronto (43 deg 39 min), nearly due north.
    std::vector<StarRecord> catalogue;
    ASSERT_TRUE(loadStarCatalogue(findDataFile("stars2.dat"), catalogue).ok);
    int polaris = -1;
    for (int i = 0; i < static_cast<int>(catalogue.size()); ++i) {
        if (catalogue[static_cast<std::size_t>(i)].declination > (89.0 * kPi / 180.0)) {
            polaris = i;
            break;
        }
    }
    ASSERT_GE(polaris, 0);
    ASSERT_TRUE(starsByIndex.count(polaris)) << "pole star not drawn";
    const Row& pole = starsByIndex[polaris];
    // Pole altitude equals latitude: 43 deg 39 min is 43 + 39/60 = 43.65 degrees.
    EXPECT_NEAR(pole.altitude, 43.65, 1.0);
    // Due north is azimuth 0, which wraps to 360, so both ends are allowed.
    EXPECT_TRUE(pole.azimuth < 2.0 || pole.azimuth > 358.0) << pole.azimuth;
    EXPECT_EQ(pole.name, "UMi");
    EXPECT_EQ(pole.designation, "α UMi");
    EXPECT_EQ(pole.properName, "Polaris");
    // Looking north, the pole lies on the centre column, within 3% of the radius.
    EXPECT_NEAR(pole.x, 0, 0.03 * scale);
    // Every drawn star has a designation; labels and planets have a name only.
    for (const Row& row : all) {
        // Designation is empty exactly when the row is not a star, and every label and planet
        // still carries a proper name.
        EXPECT_EQ(row.designation.empty(), row.kind != "star") << row.kind << row.index;
        if (row.kind != "star") {
            EXPECT_FALSE(row.properName.empty()) << row.kind << row.index;
        }
    }
}

TEST_F(RendererTest, ZenithPositionsOnlyAndTheSunByDay) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // The --positions=file form with an equals sign is accepted too, and with no --render no
    // picture is written.
    const RunResult r = render({"--positions=" + path("day.csv"), "--zenith", "--latitude", "0",
                          "--longitude", "0", "--gmt", "--date", "2024/3/20", "--time", "12:00:00",
                          "--planet-names", "--size", "300x200", "--no-moon"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(path("sky.png")));
    const std::vector<std::string> lines = readLines(path("day.csv"));
    ASSERT_GE(lines.size(), 2u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, std::regex(R"(# scale=(\d+) projection=zenith .*)")))
        << lines[0];
    const int scale = std::stoi(m[1].str());
    // A session that starts in the Zenith projection still gets its scale.
    EXPECT_GT(scale, 0);
    bool sun = false;
    for (const Row& row : rows(lines)) {
        // Every row, whatever its kind, lies within the radius.
        EXPECT_LE(std::hypot(row.x, row.y), scale + 1.0);
        if (row.kind == "planet" && row.name == "SUN") {
            sun = true;
            // Noon at the equinox on the Greenwich meridian: the Sun is high.
            EXPECT_GT(row.altitude, 80.0);
            EXPECT_EQ(row.index, 2);
        }
    }
    // A run at noon must list the Sun.
    EXPECT_TRUE(sun);
}

// The Moon on adds its row and two columns and nothing else: every other row is
// the Moon-off row with two empty fields, and the picture differs only on the
// disc and its name.
TEST_F(RendererTest, TheMoonAddsItsRowAndColumnsOnly) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const Args common = {"--city", "toronto", "--date", "2024/1/18", "--time", "19:00:00",
                         "--towards", "200 0", "--planet-names", "--constellations", "codes",
                         "--size", "640x480"};
    Args on = common;
    on.insert(on.end(), {"--positions", path("on.csv"), "--render", path("on.png")});
    Args off = common;
    off.insert(off.end(), {"--positions", path("off.csv"), "--render", path("off.png"), "--no-moon"});
    ASSERT_EQ(render(on).code, 0);
    ASSERT_EQ(render(off).code, 0);

    const std::vector<std::string> withMoon = readLines(path("on.csv"));
    const std::vector<std::string> without = readLines(path("off.csv"));
    // The Moon adds exactly one row.
    ASSERT_EQ(withMoon.size(), without.size() + 1);
    EXPECT_EQ(withMoon[0], without[0]);
    // The Moon's columns stand before the two name columns.
    const auto withMoonColumns = [](const std::string& row, const std::string& columns) {
        std::size_t cut = row.rfind(',');
        cut = row.rfind(',', cut - 1);
        return row.substr(0, cut) + columns + row.substr(cut);
    };
    EXPECT_EQ(withMoon[1], withMoonColumns(without[1], ",illuminated,distance_km"));
    // k walks the Moon-off rows while i walks the Moon-on rows, so the Moon's row is skipped
    // without losing step.
    std::size_t k = 2;
    std::vector<std::string> moonFields;
    for (std::size_t i = 2; i < withMoon.size(); ++i) {
        if (withMoon[i].rfind("moon,", 0) == 0) {
            moonFields = splitCsv(withMoon[i]);
            continue;
        }
        ASSERT_LT(k, without.size());
        // Every other row has the two Moon columns empty.
        EXPECT_EQ(withMoon[i], withMoonColumns(without[k], ",,"));
        ++k;
    }
    // A waxing Moon past first quarter, in the south-west in the evening.
    ASSERT_EQ(moonFields.size(), 12u);
    EXPECT_TRUE(moonFields[10].empty());
    EXPECT_EQ(moonFields[11], "Moon");
    EXPECT_EQ(moonFields[1], "0");
    EXPECT_EQ(moonFields[2], "Moon");
    EXPECT_TRUE(moonFields[3].empty());
    EXPECT_GT(std::stod(moonFields[4]), 20.0);
    EXPECT_NEAR(std::stod(moonFields[5]), 200.0, 40.0);
    // An illuminated value between 0.5 and 0.8 fits a waxing Moon past first quarter.
    EXPECT_GT(std::stod(moonFields[8]), 0.5);
    EXPECT_LT(std::stod(moonFields[8]), 0.8);
    // The distance in kilometres lies within bounds around the Moon's nearest and farthest
    // distances.
    EXPECT_GT(std::stod(moonFields[9]), 356000.0);
    EXPECT_LT(std::stod(moonFields[9]), 407000.0);

    QImage a(QString::fromStdString(path("on.png")));
    QImage b(QString::fromStdString(path("off.png")));
    ASSERT_EQ(a.size(), b.size());
    const FontUnits units = measureFontUnits(skyFont());
    // The sky's centre on the client: the first x past the panels, and the horizon line.
    AppState layout;
    layout.charWidth = units.charWidth;
    layout.lineHeight = units.lineHeight;
    layout.panelWidth = measureTextPanelWidth(skyFont());
    layout.drawnSettings.clientWidth = 640;
    layout.drawnSettings.clientHeight = 480;
    layout.drawnSettings.horizonProjection = 1;
    layoutMainWindow(layout);
    // The Moon's centre in image pixels.
    const int mx = layout.skyCentreX + std::stoi(moonFields[6]);
    const int my = layout.skyCentreY + std::stoi(moonFields[7]);
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            ++changed;
            // On the disc, or on the name above it.
            const bool disc = std::abs(x - mx) <= kMoonRadius && std::abs(y - my) <= kMoonRadius;
            // The name lies within 30 px on either side, in the band from 40 px above the centre
            // down to the disc's top.
            const bool name = std::abs(x - mx) <= 30 && y < my - kMoonRadius && y >= my - 40;
            EXPECT_TRUE(disc || name) << x << "," << y;
        }
    }
    // More than 100 changed pixels shows the Moon was really drawn.
    EXPECT_GT(changed, 100);
    const QRgb centreColour = a.pixel(mx, my) & 0xFFFFFFu;
    // With alpha masked off, the centre takes one of the screen palette's two Moon colours.
    EXPECT_TRUE(centreColour == screenPalette().moonLit || centreColour == screenPalette().moonDark);
}

TEST_F(RendererTest, SameSettingsGiveTheSamePicture) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // A fixed place and date with altitude lines and the ecliptic on, rendered twice with only the
    // output name changed.
    const Args common = {"--latitude", "51 28 N", "--longitude", "0 0 W", "--date", "1999/8/11",
                         "--time", "22:00:00", "--lines", "altitude,ecliptic", "--size", "400x300"};
    Args a = common;
    a.insert(a.end(), {"--render", path("a.png")});
    Args b = common;
    b.insert(b.end(), {"--render", path("b.png")});
    ASSERT_EQ(render(a).code, 0);
    ASSERT_EQ(render(b).code, 0);
    QImage first(QString::fromStdString(path("a.png")));
    QImage second(QString::fromStdString(path("b.png")));
    // Two images that both failed to load would also compare equal, so the first is checked before
    // ==.
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(400, 300));
    EXPECT_TRUE(first == second);
}

}  // namespace
}  // namespace nocturo
