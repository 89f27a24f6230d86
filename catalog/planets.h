// The planet catalogue planets.dat: nine lines of a name and ten orbital elements.
#pragma once

#include <array>
#include <string>

#include "catalog/loadresult.h"
#include "catalog/stars.h"

namespace nocturo {

inline constexpr int kPlanetCount = 9;
inline constexpr int kSunRecord = 2;  // the Earth's orbit, drawn as the Sun
inline constexpr int kPlanetNameSize = 20;

struct PlanetRecord : StarRecord {
    double epochYear = 0.0;
    double period = 0.0;             // tropical years
    double longitudeAtEpoch = 0.0;   // radians
    double perihelionLongitude = 0.0;  // radians
    double eccentricity = 0.0;
    double semiMajorAxis = 0.0;      // AU
    double inclination = 0.0;        // radians
    double nodeLongitude = 0.0;      // radians
    double diameterAt1AU = 0.0;      // radians; held, unused
    double magnitudeAt1AU = 0.0;     // held, unused
    char name[kPlanetNameSize] = {};
};

using PlanetTable = std::array<PlanetRecord, kPlanetCount>;

// The bitmap resource a record is drawn with: "SUN" for record 2, else its name.
std::string planetBitmapName(const PlanetTable& planets, int index);
// The label written beside a body: "SUN" for record 2, else its name.
const char* planetLabel(const PlanetTable& planets, int index);

// Reads the nine lines; on any fault planets is left untouched.
LoadResult loadPlanetCatalogue(const std::string& path, PlanetTable& planets);

}  // namespace nocturo
