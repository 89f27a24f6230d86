#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "catalog/constellations.h"

namespace nocturo {
namespace {

TEST(ConstellationTable, RowsInStarFileOrder) {
    const ConstellationTable table = makeConstellationTable();
    ASSERT_EQ(table.size(), 88u);
    EXPECT_STREQ(table[0].code, "And");
    EXPECT_STREQ(table[87].name, "Vulpecula");
    // Serpens stands between Ophiuchus and Orion.
    EXPECT_STREQ(table[58].name, "Ophiuchus");
    EXPECT_STREQ(table[59].code, "Ser");
    EXPECT_STREQ(table[59].name, "Serpens");
    EXPECT_STREQ(table[60].name, "Orion");

    std::set<std::string> codes;
    std::size_t longest = 0;
    std::string previous;
    for (int i = 0; i < kConstellationCount; ++i) {
        SCOPED_TRACE(i);
        const ConstellationEntry& e = table[i];
        EXPECT_EQ(std::strlen(e.code), 3u);
        EXPECT_TRUE(codes.insert(e.code).second) << "code twice: " << e.code;
        EXPECT_EQ(e.labelX, 0);
        EXPECT_EQ(e.labelY, 0);
        EXPECT_EQ(e.labelCount, 0);
        longest = std::max(longest, std::strlen(e.name));
        // Alphabetical by name apart from Serpens.
        if (i == 59) continue;
        EXPECT_LT(previous, e.name);
        previous = e.name;
    }
    EXPECT_EQ(longest, 19u);
    EXPECT_STREQ(table[80].name, "Triangulum Australe");
}

}  // namespace
}  // namespace nocturo
