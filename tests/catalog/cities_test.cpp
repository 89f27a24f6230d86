#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catalog/cities.h"
#include "catalog/test_files.h"

namespace nocturo {
namespace {

using testfiles::joinLines;
using testfiles::TempFolder;

std::string placeName(int i) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "Place %02d", i);
    return buffer;
}

// 82 sorted lines "Place NN, ..."; the tests replace some of them.
std::vector<std::string> goodLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < kCityCount; ++i) {
        lines.push_back(placeName(i) + ", " + std::to_string(i % 80) + ", 15N, " +
                        std::to_string(i) + ", 45E, 1.0");
    }
    return lines;
}

std::int32_t latitudeOf(const CityRecord& c) { return c.location.first.signedArcSeconds(); }
std::int32_t longitudeOf(const CityRecord& c) { return c.location.second.signedArcSeconds(); }

TEST(CityList, PlacesFromDegreesMinutesAndLetters) {
    std::vector<std::string> lines = goodLines();
    lines[1] = "Place 01, 45, 30S, 0, 0E, 0";
    lines[2] = "Place 02, 45, 30N, 0, 0E, 0";
    lines[3] = "Place 03, 45, 30s, 0, 0E, 0";  // only an upper-case S is south
    lines[4] = "Place 04, 28, 36N, 77, 12E, 5.5";
    lines[5] = "Place 05, 10, 90N, 0, 0E, 0";  // minutes of 60 or more are taken as they are
    lines[6] = "Place 06, 100, 0N, 10, 0E, 0";
    lines[7] = "Place 07, 100, 0N, 0, 0E, 0";
    lines[8] = "Place 08, 40, 43N, 73, 58W, -5";
    lines[9] = "Place 09, 40, 43N, 73, 58w, -5";
    lines[10] = "Place 10, 33, 52S, 151, 12E, +10";
    lines[11] = "Place 11, 0, 7S, 0, 1W, -0.5";
    lines[12] = "Place 12 xxxxxxxxxxxxxxxxxxxx, 1, 0N, 1, 0E, 1";  // 29 characters
    lines[13] = "Place 13,45,30S,\t10,0W,-3";
    lines[14] = "  \t Place 14 ,  45,   30N, 10,  0?,  2.5e0  \r";
    TempFolder dir;
    CityList cities{};
    const LoadResult r = loadCityList(dir.write("cities.dat", joinLines(lines) + "\n \n"), cities);
    ASSERT_TRUE(r.ok) << r.message;

    EXPECT_EQ(latitudeOf(cities[1]), -163800);  // -45.5 degrees
    EXPECT_EQ(latitudeOf(cities[2]), 163800);
    EXPECT_EQ(latitudeOf(cities[3]), 163800);
    EXPECT_EQ(cities[4].timeZone, 5.5);
    EXPECT_EQ(latitudeOf(cities[5]), 41400);  // 11.5 degrees
    // Over the pole: 80 degrees, longitude turned by 180 degrees.
    EXPECT_EQ(latitudeOf(cities[6]), 288000);
    EXPECT_EQ(cities[6].location.second.arcSeconds, 684000);
    EXPECT_EQ(latitudeOf(cities[7]), 288000);
    EXPECT_EQ(cities[7].location.second.arcSeconds, 648000);
    EXPECT_EQ(longitudeOf(cities[8]), -(73 * 3600 + 58 * 60));
    EXPECT_EQ(cities[8].timeZone, -5.0);
    EXPECT_EQ(longitudeOf(cities[9]), 73 * 3600 + 58 * 60);
    EXPECT_EQ(latitudeOf(cities[10]), -(33 * 3600 + 52 * 60));
    EXPECT_EQ(longitudeOf(cities[10]), 151 * 3600 + 12 * 60);
    EXPECT_EQ(cities[10].timeZone, 10.0);
    EXPECT_EQ(latitudeOf(cities[11]), -420);
    EXPECT_EQ(longitudeOf(cities[11]), -60);
    EXPECT_EQ(cities[11].timeZone, -0.5);
    EXPECT_STREQ(cities[12].name, "Place 12 xxxxxxxxxxxxxxxxxxxx");
    EXPECT_STREQ(cities[13].name, "Place 13");
    EXPECT_EQ(latitudeOf(cities[13]), -163800);
    EXPECT_EQ(longitudeOf(cities[13]), -36000);
    EXPECT_STREQ(cities[14].name, "Place 14 ");  // verbatim up to the comma
    EXPECT_EQ(latitudeOf(cities[14]), 163800);
    EXPECT_EQ(longitudeOf(cities[14]), 36000);
    EXPECT_EQ(cities[14].timeZone, 2.5);
    EXPECT_STREQ(cities[81].name, "Place 81");
}

struct BadCityFile {
    const char* label;
    std::string text;
    std::string fragment;
};

std::vector<BadCityFile> badCityFiles() {
    const std::vector<std::string> good = goodLines();
    auto with = [&](int index, const std::string& line) {
        std::vector<std::string> l = good;
        l[index] = line;
        return joinLines(l);
    };
    const std::vector<std::string> short81(good.begin(), good.end() - 1);
    std::vector<std::string> swapped = good;
    std::swap(swapped[20], swapped[21]);
    const std::string where = "line 31 (record 31): ";
    return {
        {"empty", "", "the file ends after 0 records; 82 are needed"},
        {"81 lines", joinLines(short81), "the file ends after 81 records; 82 are needed"},
        {"an 83rd line", joinLines(good) + "Zanzibar, 6, 10S, 39, 12E, 3\n",
         "line 83: text after the last of the 82 records"},
        {"blank first line", "\n" + joinLines(good), "line 1 (record 1): blank line"},
        {"blank before the letter", with(30, "Place 30, 45, 30 S, 0, 0E, 0"),
         where + "the latitude minutes must be followed at once by a hemisphere letter"},
        {"no letter", with(30, "Place 30, 45, 30, 0, 0E, 0"),
         "the latitude minutes must be followed at once by a hemisphere letter"},
        {"line ends after minutes", with(30, "Place 30, 45, 30"),
         "the latitude minutes must be followed at once by a hemisphere letter"},
        {"blank before the longitude letter", with(30, "Place 30, 45, 30S, 10, 0 W, 0"),
         where + "the longitude minutes must be followed at once by a hemisphere letter"},
        {"two letters", with(30, "Place 30, 45, 30SS, 0, 0E, 0"),
         "a comma must follow the latitude hemisphere letter"},
        {"blank before a comma", with(30, "Place 30, 45 , 30S, 0, 0E, 0"),
         where + "a comma must follow the latitude degrees"},
        {"decimal degrees", with(30, "Place 30, 45.5, 0S, 0, 0E, 0"),
         "a comma must follow the latitude degrees"},
        {"word for degrees", with(30, "Place 30, north, 30S, 0, 0E, 0"),
         "the latitude degrees are not a whole number: \"north"},
        {"huge degrees", with(30, "Place 30, 99999999999, 0N, 0, 0E, 0"),
         "the latitude degrees are out of range"},
        {"missing longitude", with(30, "Place 30, 45, 30S, "), "the longitude degrees are missing"},
        {"word for a zone", with(30, "Place 30, 45, 30S, 0, 0E, GMT"),
         where + "the time zone is not a number: \"GMT\""},
        {"missing zone", with(30, "Place 30, 45, 30S, 0, 0E,"), "the time zone is missing"},
        {"NaN zone", with(30, "Place 30, 45, 30S, 0, 0E, nan"), "the time zone is not a finite number"},
        {"text after the zone", with(30, "Place 30, 45, 30S, 0, 0E, 1 (summer 2)"),
         "text after the time zone: \"(summer 2)\""},
        {"name of 30", with(30, "Place 30 xxxxxxxxxxxxxxxxxxxxx, 1, 0N, 1, 0E, 1"),
         where + "the name is longer than 29 characters"},
        {"empty name", with(30, ", 1, 0N, 1, 0E, 1"), where + "the name is empty"},
        {"no comma", with(30, "Place 30 1 0N 1 0E 1"), where + "no comma after the name"},
        {"out of order", joinLines(swapped),
         "line 22 (record 22): \"Place 20\" does not come after \"Place 21\""},
        {"same name twice", with(21, "PLACE 20, 0, 0N, 0, 0E, 0"),
         "line 22 (record 22): \"PLACE 20\" does not come after \"Place 20\""},
    };
}

TEST(CityList, BadFilesAreRefusedAndLoadNothing) {
    TempFolder dir;
    int n = 0;
    for (const BadCityFile& c : badCityFiles()) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.write("cities" + std::to_string(n++) + ".dat", c.text);
        CityList cities{};
        std::snprintf(cities[0].name, kCityNameSize, "%s", "untouched");
        cities[81].timeZone = 9.0;
        const LoadResult r = loadCityList(path, cities);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(path + ": "), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.fragment), std::string::npos) << r.message;
        EXPECT_STREQ(cities[0].name, "untouched");
        EXPECT_EQ(cities[81].timeZone, 9.0);
    }
    CityList cities{};
    const LoadResult r = loadCityList(dir.file("missing/cities.dat"), cities);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("cannot open " + dir.file("missing/cities.dat")), std::string::npos);
}

TEST(CityList, FindsNamesWithoutRegardToCase) {
    TempFolder dir;
    CityList cities{};
    ASSERT_TRUE(loadCityList(dir.write("cities.dat", joinLines(goodLines())), cities).ok);
    EXPECT_EQ(findCity(cities, "Place 05"), 5);
    EXPECT_EQ(findCity(cities, "pLACE 81"), 81);
    EXPECT_EQ(findCity(cities, "Place"), -1);
    EXPECT_EQ(findCity(cities, "Place 05 "), -1);
    EXPECT_EQ(findCity(cities, ""), -1);

    EXPECT_LT(compareCityNames("New York", "Newark"), 0);  // a blank sorts before letters
    EXPECT_EQ(compareCityNames("san jose", "San Jose"), 0);
    EXPECT_LT(compareCityNames("abc", "ABCD"), 0);
    EXPECT_GT(compareCityNames("Zurich", "york"), 0);
}

}  // namespace
}  // namespace nocturo
