// The binary star catalogue stars2.dat: 1,629 records of 18 bytes, brightest first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/loadresult.h"

namespace nocturo {

inline constexpr int kStarCount = 1629;
inline constexpr int kStarRecordBytes = 18;
// The stage byte of a record as read: every step of the computation is still
// to come, precession first (sky/stages.h names the others).
inline constexpr std::int8_t kStageAwaitsPrecession = 6;

struct StarRecord {
    float rightAscension = 0.0f;  // radians, equinox 2000.0
    float declination = 0.0f;     // radians
    float magnitude = 0.0f;       // visual; smaller is brighter
    std::int8_t constellation = -1;  // index into the constellation table, < 0 for none
    std::int8_t stage = kStageAwaitsPrecession;  // how far the staged computation has got
    float raOfDate = 0.0f;   // radians, [0, 2 pi), level 6
    float decOfDate = 0.0f;  // radians, signed, level 6
    float altitude = 0.0f;   // radians, signed, level 4
    float azimuth = 0.0f;    // radians, [0, 2 pi), level 4
    std::int16_t screenX = 0;  // sky-view pixels, level 3
    std::int16_t screenY = 0;
};

// Reads exactly kStarCount records from the file into catalogue (resized to
// kStarCount). On any fault the catalogue is left untouched and the result
// says what is wrong.
LoadResult loadStarCatalogue(const std::string& path, std::vector<StarRecord>& catalogue);

// Stars within the limit, by bisection over the magnitude-sorted catalogue:
// 0 when showStars is 0. count is the number of records in catalogue.
std::int16_t countVisibleStars(const StarRecord* catalogue, int count, std::int16_t showStars,
                               double limitingMagnitude);

}  // namespace nocturo
