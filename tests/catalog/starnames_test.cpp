#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalog/constellations.h"
#include "catalog/starnames.h"
#include "catalog/stars.h"

namespace nocturo {
namespace {

const std::string kData = NOCTURO_SOURCE_DATADIR;

TEST(StarNames, RealFileFollowsTheStarFile) {
    std::vector<StarName> names;
    std::string error;
    ASSERT_TRUE(loadStarNames(kData + "/starnames.dat", names, error)) << error;
    ASSERT_EQ(names.size(), 1629u);
    // Sirius is the first record; Betelgeuse carries every kind of designation.
    EXPECT_EQ(names[0].hr, 2491);
    EXPECT_EQ(names[0].properNames.front(), "Sirius");
    const StarName* betelgeuse = nullptr;
    for (const StarName& s : names) {
        if (s.hr == 2061) betelgeuse = &s;
    }
    ASSERT_NE(betelgeuse, nullptr);
    EXPECT_EQ(betelgeuse->properNames.front(), "Betelgeuse");
    EXPECT_EQ(starDesignations(*betelgeuse),
              (std::vector<std::string>{"α Ori", "58 Ori", "HR 2061", "HD 39801"}));
    // The catalogue's constellation agrees with the one the star file has from
    // the boundaries, but for a few stars on a boundary and those without one.
    std::vector<StarRecord> stars;
    const LoadResult loaded = loadStarCatalogue(kData + "/stars2.dat", stars);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    ASSERT_EQ(stars.size(), names.size());
    int differ = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].constellation >= 0 && stars[i].constellation != names[i].constellation) {
            ++differ;
        }
    }
    EXPECT_LT(differ, 20) << "the names file does not follow the star file's order";
}

TEST(StarNames, DesignationForms) {
    StarName a;
    a.hr = 5459;
    a.hd = 128620;
    a.bayer = "alpha";
    a.bayerIndex = 1;
    const int cen = static_cast<int>(
        std::find_if(kConstellationCodes, kConstellationCodes + kConstellationCount,
                     [](const char* c) { return std::string(c) == "Cen"; }) -
        kConstellationCodes);
    ASSERT_LT(cen, kConstellationCount);
    a.constellation = cen;
    EXPECT_EQ(starDesignation(a), "α¹ Cen");
    StarName f;
    f.hr = 1;
    f.flamsteed = 12;
    f.constellation = cen;
    EXPECT_EQ(starDesignations(f), (std::vector<std::string>{"12 Cen", "HR 1"}));
    StarName bare;
    bare.hr = 77;
    EXPECT_EQ(starDesignation(bare), "HR 77");
}

TEST(StarNames, BadLinesAreRefusedWithTheirNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0\t1\t2\t3\talpha\t\tOri\tX\n1\t2\t\t\t\t\tOri\n", "line 2: expected 8"},
        {"1\t1\t2\t3\talpha\t\tOri\tX\n", "line 1: record out of order"},
        {"0\t0\t2\t3\talpha\t\tOri\tX\n", "line 1: bad HR"},
        {"0\t1\t-2\t3\talpha\t\tOri\tX\n", "line 1: bad HD"},
        {"0\t1\t2\t3\talfa\t\tOri\tX\n", "line 1: unknown Greek"},
        {"0\t1\t2\t3\talpha\t12\tOri\tX\n", "line 1: bad superscript"},
        {"0\t1\t2\t3\talpha\t\tXyz\tX\n", "line 1: unknown constellation"},
        {"0\t1\t2\t3\t\t\t\tX\n", "line 1: a designation without"},
        {"0\t1\t99999999999999\t3\talpha\t\tOri\tX\n", "line 1: bad HD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<StarName> out;
        std::string error;
        EXPECT_FALSE(parseStarNames(c.text, out, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(out.empty());
    }
    std::vector<StarName> out;
    std::string error;
    ASSERT_TRUE(parseStarNames("# c\n\n0\t1\t\t\t\t\tOri\t A ;; B \n", out, error)) << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].properNames, (std::vector<std::string>{"A", "B"}));
}

TEST(Boundaries, TableAndLookup) {
    std::vector<BoundaryRow> rows;
    std::string error;
    ASSERT_TRUE(loadBoundaries(kData + "/constellation_bounds.dat", rows, error)) << error;
    EXPECT_EQ(rows.size(), 357u);
    const struct {
        double ra, dec;
        const char* code;
    } cases[] = {
        {0.0, 90.0, "UMi"}, {12.0, -90.0, "Oct"}, {5.5, 0.0, "Ori"},
        {23.99, 0.0, "Psc"}, {24.0, 88.5, "UMi"}, {-0.5, 88.5, "UMi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int i = constellationAtB1875(rows, c.ra, c.dec);
        ASSERT_GE(i, 0);
        EXPECT_STREQ(kConstellationCodes[i], c.code);
    }
    EXPECT_EQ(constellationAtB1875(rows, std::nan(""), 0.0), -1);
    EXPECT_EQ(constellationAtB1875({}, 1.0, 0.0), -1);

    for (const char* bad : {"1 2 3\n", "2 1 0 Ori\n", "0 25 0 Ori\n", "0 1 91 Ori\n",
                            "0 1 0 Xyz\n", "0 1 nan Ori\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseBoundaries(bad, rows, error));
        EXPECT_EQ(error.rfind("line 1:", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace nocturo
