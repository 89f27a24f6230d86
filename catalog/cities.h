// The city list cities.dat: 82 lines, sorted by name without regard to case.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "catalog/loadresult.h"
#include "kernel/angle.h"

namespace nocturo {

inline constexpr int kCityCount = 82;
inline constexpr int kCityNameSize = 30;

// Same layout as the first three fields of ViewSettings.
struct CityRecord {
    AnglePair location;   // latitude north positive, longitude east positive
    double timeZone = 0.0;  // hours east of Greenwich
    char name[kCityNameSize] = {};
};

using CityList = std::array<CityRecord, kCityCount>;

// Reads the 82 lines; on any fault (a line that does not scan, too few or too
// many lines, names out of case-blind alphabetical order) cities is left
// untouched.
LoadResult loadCityList(const std::string& path, CityList& cities);

// Orders two names alphabetically without regard to (ASCII) case, as the
// city list is sorted and shown: negative, 0 or positive.
int compareCityNames(const char* a, const char* b);

// Index of the city whose name matches (without regard to case), or -1.
int findCity(const CityList& cities, const std::string& name);

// The named cities ordered by how near their names are to `name`, without
// regard to case: names that begin with it first, then names that hold it,
// then by edit distance; list order among equals. Each with its score
// (0 for a name that begins with it, at most 1 for one that holds it, else
// the edit distance).
struct RankedCityName {
    std::size_t score = 0;
    std::string name;
};
std::vector<RankedCityName> rankCityNames(const CityList& cities, const std::string& name);

// Up to max city names close enough to the given one to be offered as "did
// you mean", best first; none when nothing is near.
std::vector<std::string> closeCityNames(const CityList& cities, const std::string& name,
                                        std::size_t max = 3);

}  // namespace nocturo
