// The data files shipped in data/ must load as they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/cities.h"
#include "catalog/planets.h"
#include "catalog/stars.h"

namespace nocturo {
namespace {

std::string shippedFile(const char* name) {
    const std::string path = std::string(NOCTURO_SOURCE_DATADIR) + "/" + name;
    return std::filesystem::exists(path) ? path : "";
}

bool sameIgnoringCase(std::string a, std::string b) {
    auto lower = [](std::string& s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    lower(a);
    lower(b);
    return a == b;
}

TEST(ShippedData, StarCatalogueLoads) {
    const std::string path = shippedFile("stars2.dat");
    if (path.empty()) GTEST_SKIP() << "no data/stars2.dat";
    std::vector<StarRecord> stars;
    const LoadResult r = loadStarCatalogue(path, stars);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_LT(stars.front().magnitude, 0.0f);  // Sirius-class stars first
    EXPECT_EQ(countVisibleStars(stars.data(), kStarCount, 1, -1.5), 0);
    EXPECT_EQ(countVisibleStars(stars.data(), kStarCount, 1, stars.back().magnitude), kStarCount);
}

TEST(ShippedData, PlanetCatalogueLoadsInItsLineOrder) {
    const std::string path = shippedFile("planets.dat");
    if (path.empty()) GTEST_SKIP() << "no data/planets.dat";
    PlanetTable planets{};
    const LoadResult r = loadPlanetCatalogue(path, planets);
    ASSERT_TRUE(r.ok) << r.message;
    // Records 0 and 1 are the inferior planets, 3 to 8 the superior ones, and
    // each name must be one of the bitmaps.
    const std::vector<std::string> inferior = {"MERCURY", "VENUS"};
    const std::vector<std::string> superior = {"MARS", "JUPITER", "SATURN", "URANUS", "NEPTUNE", "PLUTO"};
    for (int i = 0; i < kPlanetCount; ++i) {
        if (i == kSunRecord) continue;
        const auto& group = i < kSunRecord ? inferior : superior;
        EXPECT_TRUE(std::any_of(group.begin(), group.end(),
                                [&](const std::string& n) { return sameIgnoringCase(n, planets[i].name); }))
            << "record " << i << ": " << planets[i].name;
    }
    EXPECT_NEAR(planets[kSunRecord].semiMajorAxis, 1.0, 0.001);
    EXPECT_NEAR(planets[kSunRecord].period, 1.0, 0.001);
}

TEST(ShippedData, CityListLoads) {
    const std::string path = shippedFile("cities.dat");
    if (path.empty()) GTEST_SKIP() << "no data/cities.dat";
    CityList cities{};
    const LoadResult r = loadCityList(path, cities);
    ASSERT_TRUE(r.ok) << r.message;
    for (const CityRecord& c : cities) {
        EXPECT_GE(c.timeZone, -12.0) << c.name;
        EXPECT_LE(c.timeZone, 14.0) << c.name;
    }
}

}  // namespace
}  // namespace nocturo
