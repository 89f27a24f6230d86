#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "catalog/planets.h"
#include "catalog/test_files.h"

namespace nocturo {
namespace {

using testfiles::joinLines;
using testfiles::TempFolder;

constexpr double kDeg = 0.017453292519943295;
constexpr double kArcSec = 4.84813681109536e-06;

std::vector<std::string> goodLines() {
    return {
        "Mercury, 2000 0.24085 252.25084 77.45645 0.20563 0.387099 7.00487 48.33167 6.74 -0.42",
        "Venus, 2000 0.61521 181.97973 131.53298 0.00677 0.723332 3.39471 76.68069 16.92 -4.40",
        "Earth, 2000 1.00004 100.46435 102.94719 0.01671 1.000000 0.00005 -11.26064 1919.26 -26.74",
        "Mars, 2000 1.88089 355.45332 336.04084 0.09340 1.523662 1.85061 49.57854 9.36 -1.52",
        "Jupiter, 2000 11.86224 34.40438 14.75385 0.04849 5.203363 1.30530 100.55615 196.74 -9.40",
        "Saturn, 2000 29.45771 49.94432 92.43194 0.05551 9.537070 2.48446 113.71504 165.60 -8.88",
        "Uranus, 2000 84.01247 313.23218 170.96424 0.04630 19.191264 0.76986 74.22988 65.80 -7.19",
        "Neptune, 2000 164.79558 304.88003 44.97135 0.00899 30.068963 1.76917 131.72169 62.20 -6.87",
        "Pluto, 2000 248.09 238.92881 224.06676 0.24881 39.481687 17.14175 110.30347 8.20 -1.0",
    };
}

LoadResult loadText(const TempFolder& dir, const std::string& text, PlanetTable& planets) {
    return loadPlanetCatalogue(dir.write("planets.dat", text), planets);
}

TEST(PlanetCatalogue, LoadsAndConvertsEveryColumn) {
    TempFolder dir;
    PlanetTable planets{};
    const LoadResult r = loadText(dir, joinLines(goodLines()), planets);
    ASSERT_TRUE(r.ok) << r.message;

    const PlanetRecord& mars = planets[3];
    EXPECT_STREQ(mars.name, "Mars");
    EXPECT_EQ(mars.epochYear, 2000.0);
    EXPECT_EQ(mars.period, 1.88089);
    EXPECT_EQ(mars.longitudeAtEpoch, 355.45332 * kDeg);
    EXPECT_EQ(mars.perihelionLongitude, 336.04084 * kDeg);
    EXPECT_EQ(mars.eccentricity, 0.09340);
    EXPECT_EQ(mars.semiMajorAxis, 1.523662);
    EXPECT_EQ(mars.inclination, 1.85061 * kDeg);
    EXPECT_EQ(mars.nodeLongitude, 49.57854 * kDeg);
    EXPECT_EQ(mars.diameterAt1AU, 9.36 * kArcSec);
    EXPECT_EQ(mars.magnitudeAt1AU, -1.52);
    EXPECT_EQ(planets[2].nodeLongitude, -11.26064 * kDeg);  // negative degrees convert too
    for (const PlanetRecord& p : planets) {
        EXPECT_EQ(p.magnitude, 0.0f);
        EXPECT_EQ(p.stage, kStageAwaitsPrecession);
    }
}

TEST(PlanetCatalogue, RecordTwoIsTheSunWhateverItsName) {
    TempFolder dir;
    std::vector<std::string> lines = goodLines();
    lines[2].replace(0, 5, "Terra Mater");
    PlanetTable planets{};
    ASSERT_TRUE(loadText(dir, joinLines(lines), planets).ok);
    EXPECT_STREQ(planets[2].name, "Terra Mater");
    EXPECT_STREQ(planetLabel(planets, 2), "SUN");
    EXPECT_EQ(planetBitmapName(planets, 2), "SUN");
    EXPECT_STREQ(planetLabel(planets, 0), "Mercury");
    EXPECT_EQ(planetBitmapName(planets, 8), "Pluto");
    EXPECT_STREQ(planetLabel(planets, -1), "");
    EXPECT_EQ(planetBitmapName(planets, 9), "");
}

TEST(PlanetCatalogue, ReadsAsTheScanFormatDoes) {
    std::vector<std::string> lines = goodLines();
    lines[1] = "  \t Venus, 2000 0.61521 181.97973 131.53298 0.00677 0.723332 3.39471 76.68069 16.92 -4.40";
    lines[3] = "\r\n\n   Mars,2000\t+1.88089   355.45332 3.3604084e2 9.340E-2 1.523662 1.85061 49.57854 .936e1 -1.52   ";
    lines[4] = "Sky  Wanderer Nine1, 2000. 11.86224 34.40438 14.75385 0x1.8p-4 5.203363 1.30530 100.55615 196.74 -9.40\r";
    TempFolder dir;
    PlanetTable planets{};
    const LoadResult r = loadText(dir, " " + joinLines(lines) + "\n\n  \n", planets);
    ASSERT_TRUE(r.ok) << r.message;
    // The first line is taken from its very first character.
    EXPECT_STREQ(planets[0].name, " Mercury");
    // White space at the start of later lines, and blank lines, are skipped.
    EXPECT_STREQ(planets[1].name, "Venus");
    EXPECT_STREQ(planets[3].name, "Mars");
    EXPECT_EQ(planets[3].period, 1.88089);
    EXPECT_EQ(planets[3].perihelionLongitude, 336.04084 * kDeg);
    EXPECT_EQ(planets[3].eccentricity, 0.0934);
    EXPECT_EQ(planets[3].diameterAt1AU, 9.36 * kArcSec);
    // A name of 19 characters with blanks inside, verbatim; hexadecimal numbers.
    EXPECT_STREQ(planets[4].name, "Sky  Wanderer Nine1");
    EXPECT_EQ(planets[4].eccentricity, 0.09375);
}

TEST(PlanetCatalogue, NumbersReadTheSameInAnyLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    bool commaLocale = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            commaLocale = true;
            break;
        }
    }
    if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma installed";
    TempFolder dir;
    PlanetTable planets{};
    const LoadResult r = loadText(dir, joinLines(goodLines()), planets);
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(planets[3].period, 1.88089);
    EXPECT_EQ(planets[3].magnitudeAt1AU, -1.52);
}

struct BadPlanetFile {
    const char* label;
    std::string text;
    std::string fragment;
};

std::vector<BadPlanetFile> badPlanetFiles() {
    const std::vector<std::string> good = goodLines();
    auto with = [&](int index, const std::string& line) {
        std::vector<std::string> l = good;
        l[index] = line;
        return joinLines(l);
    };
    std::vector<std::string> eight(good.begin(), good.end() - 1);
    const std::string rest = " 2000 1.88089 355.45332 336.04084 0.09340 1.523662 1.85061 49.57854 9.36 -1.52";
    return {
        {"empty", "", "the file ends after 0 records; 9 are needed"},
        {"eight lines", joinLines(eight), "the file ends after 8 records; 9 are needed"},
        {"eight lines then blanks", joinLines(eight) + "\n  \n", "the file ends after 8 records"},
        {"a tenth line", joinLines(good) + good[3] + "\n", "line 10: text after the last of the 9 records"},
        {"text after blank lines", joinLines(good) + "\n\nx", "line 12: text after the last"},
        {"blank first line", "\n" + joinLines(good), "line 1 (record 1): blank line where the first record"},
        {"no comma", with(3, "Mars" + rest), "line 4 (record 4): no comma after the name"},
        {"empty name", with(3, "," + rest), "line 4 (record 4): the name is empty"},
        {"blank name on later line", with(3, "   ," + rest), "line 4 (record 4): the name is empty"},
        {"name of 20", with(5, "Saturn Saturn Saturn," + rest), "line 6 (record 6): the name is longer than 19"},
        {"NUL in name", with(5, std::string("Sat\0urn,", 8) + rest), "the name holds a NUL byte"},
        {"word for a number", with(3, "Mars, 2000 1.88 abc 336.04084 0.09340 1.523662 1.85061 49.57854 9.36 -1.52"),
         "column 3 (longitude at epoch) is not a number: \"abc"},
        {"two signs", with(3, "Mars, 2000 1.88 +-5 336.04084 0.09340 1.523662 1.85061 49.57854 9.36 -1.52"),
         "column 3 (longitude at epoch) is not a number"},
        {"nine numbers", with(8, "Pluto, 2000 248.09 238.92881 224.06676 0.24881 39.481687 17.14175 110.30347 8.20"),
         "line 9 (record 9): column 10 (magnitude at 1 AU) is missing"},
        {"record over two lines", with(3, "Mars, 2000 1.88089 355.45332\n336.04084 0.09340 1.523662 1.85061 49.57854 9.36 -1.52"),
         "line 4 (record 4): column 4 (perihelion longitude) is missing"},
        {"comma between numbers", with(3, "Mars, 2000, 1.88089 355.45332 336.04084 0.09340 1.523662 1.85061 49.57854 9.36 -1.52"),
         "column 2 (period) is not a number"},
        {"NaN", with(3, "Mars, 2000 1.88089 355.45332 336.04084 0.09340 nan 1.85061 49.57854 9.36 -1.52"),
         "column 6 (semi-major axis) is not a finite number"},
        {"infinity", with(0, "Mercury, 2000 0.24085 252.25084 77.45645 0.20563 0.387099 7.00487 -inf 6.74 -0.42"),
         "line 1 (record 1): column 8 (node longitude) is not a finite number"},
        {"too large", with(3, "Mars, 1e999 1.88089 355.45332 336.04084 0.09340 1.5 1.85061 49.57854 9.36 -1.52"),
         "column 1 (epoch year) is out of range"},
        {"zero period", with(3, "Mars, 2000 0 355.45332 336.04084 0.09340 1.523662 1.85061 49.57854 9.36 -1.52"),
         "line 4 (record 4): the period must be positive, not 0"},
        {"negative period", with(3, "Mars, 2000 -1.88 355.45332 336.04084 0.09340 1.523662 1.85061 49.57854 9.36 -1.52"),
         "the period must be positive, not -1.88"},
        {"eccentricity 1", with(3, "Mars, 2000 1.88 355.45332 336.04084 1 1.523662 1.85061 49.57854 9.36 -1.52"),
         "the eccentricity must be at least 0 and below 1, not 1"},
        {"negative eccentricity", with(3, "Mars, 2000 1.88 355.45332 336.04084 -0.01 1.523662 1.85061 49.57854 9.36 -1.52"),
         "the eccentricity must be at least 0 and below 1, not -0.01"},
        {"zero semi-major axis", with(3, "Mars, 2000 1.88 355.45332 336.04084 0.09 0 1.85061 49.57854 9.36 -1.52"),
         "the semi-major axis must be positive, not 0"},
        {"text after the numbers", with(7, "Neptune, 2000 164.8 304.88003 44.97135 0.00899 30.068963 1.76917 131.72169 62.20 -6.87 junk"),
         "line 8 (record 8): text after the tenth number: \"junk\""},
    };
}

TEST(PlanetCatalogue, BadFilesAreRefusedAndLoadNothing) {
    TempFolder dir;
    int n = 0;
    for (const BadPlanetFile& c : badPlanetFiles()) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.write("planets" + std::to_string(n++) + ".dat", c.text);
        PlanetTable planets{};
        std::snprintf(planets[3].name, kPlanetNameSize, "%s", "untouched");
        planets[8].period = 7.0;
        const LoadResult r = loadPlanetCatalogue(path, planets);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(path + ": "), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.fragment), std::string::npos) << r.message;
        EXPECT_STREQ(planets[3].name, "untouched");
        EXPECT_EQ(planets[8].period, 7.0);
    }
}

TEST(PlanetCatalogue, MissingFile) {
    TempFolder dir;
    PlanetTable planets{};
    const LoadResult r = loadPlanetCatalogue(dir.file("planets.dat"), planets);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("cannot open " + dir.file("planets.dat")), std::string::npos)
        << r.message;
}

}  // namespace
}  // namespace nocturo
