// The constellation figures and boundaries file constellation_lines.dat:
// polylines of J2000 places. Every point is held as a star record so that it
// goes through the stars' own steps to the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/stars.h"

namespace nocturo {

// One family of polylines: points in drawing order; joinsPrevious[i] is 1 when
// point i continues the line from point i - 1, 0 where a new line starts.
struct SkyPolylines {
    std::vector<StarRecord> points;
    std::vector<std::uint8_t> joinsPrevious;
};

struct SkyLineCatalogue {
    SkyPolylines figures;
    SkyPolylines boundaries;
};

// Longest piece of a line, radians: longer ones are split along their great
// circle, so that the straight pieces on the screen follow the projection.
inline constexpr double kLongestLinePiece = 2.0 * 3.14159265358979323846 / 180.0;

// "F code ra dec ra dec" (a figure line) and "B n ra dec ..." (a boundary
// polyline of n points), RA in hours [0, 24], Dec in degrees [-90, 90].
// Fails with a message naming the line on anything else.
bool parseSkyLines(std::string_view text, SkyLineCatalogue& out, std::string& error);
bool loadSkyLines(const std::string& path, SkyLineCatalogue& out, std::string& error);

}  // namespace nocturo
