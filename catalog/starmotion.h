// Proper motions and parallaxes of the catalogue's stars, record by record
// (starmotion.dat beside stars2.dat); only the precise positions use them.
#pragma once

#include <string>
#include <vector>

#include "catalog/loadresult.h"

namespace nocturo {

struct StarMotion {
    double properMotionRa = 0.0;   // mas/yr, in right ascension times cos(declination)
    double properMotionDec = 0.0;  // mas/yr
    double parallax = 0.0;         // mas
};

// Reads one line per star record (after '#' comments): HR, HD, the two
// motions, the parallax and a join mark. On any fault the list is left
// untouched and the result says where; a motion beyond 10"/yr or a parallax
// beyond 1" is a fault (no such star is in the sky). A measured parallax may
// be negative; it is used as 0.
LoadResult loadStarMotions(const std::string& path, std::vector<StarMotion>& motions);

// The same from text already read (for tests and fuzzing).
LoadResult parseStarMotions(const std::string& text, std::vector<StarMotion>& motions);

}  // namespace nocturo
