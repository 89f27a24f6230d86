#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "catalog/constellations.h"
#include "catalog/starnames.h"
#include "sky/constellationat.h"

namespace nocturo {
namespace {

// Points of the sky and the constellation astropy's get_constellation gives
// them (tools/make_names.py).
TEST(ConstellationAt, AgreesWithAstropy) {
    std::vector<BoundaryRow> rows;
    std::string error;
    ASSERT_TRUE(loadBoundaries(std::string(NOCTURO_SOURCE_DATADIR) + "/constellation_bounds.dat",
                               rows, error))
        << error;
    std::ifstream in(std::string(NOCTURO_TEST_FIXTURES) + "/constellation_points.txt");
    ASSERT_TRUE(in);
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double raDeg = 0;
        double decDeg = 0;
        std::string code;
        ASSERT_TRUE(fields >> raDeg >> decDeg >> code) << line;
        const double toRad = M_PI / 180.0;
        const int i = constellationAt(rows, raDeg * toRad, decDeg * toRad);
        ASSERT_GE(i, 0) << line;
        EXPECT_EQ(kConstellationCodes[i], code) << line;
        ++checked;
    }
    EXPECT_EQ(checked, 405);
    EXPECT_EQ(constellationAt(rows, NAN, 0.0), -1);
}

}  // namespace
}  // namespace nocturo
