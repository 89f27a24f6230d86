// The constellation figures and boundaries on the screen: every point of the
// lines goes through the stars' steps (precession or the precise places,
// altitude and azimuth, projection), at the label pass of the driver.
#pragma once

#include <cstdint>
#include <vector>

#include "catalog/skylines.h"
#include "sky/settings.h"

namespace nocturo {

struct SkyLinePoint {
    std::int16_t x = 0;  // sky-view pixels
    std::int16_t y = 0;
    // 0 when the point lies so far from the projection centre (beyond 120
    // degrees) that a piece to it would not stand for its arc.
    std::uint8_t drawable = 0;
    std::uint8_t joinsPrevious = 0;
};

struct SkyLineScreen {
    std::vector<SkyLinePoint> figures;
    std::vector<SkyLinePoint> boundaries;
};

// Places the points of the families that settings switch on (the others are
// emptied). scale as handed to the projection of the stars.
void placeSkyLines(const SkyLineCatalogue& catalogue, const ViewSettings& s, std::int16_t scale,
                   SkyLineScreen& out);

}  // namespace nocturo
