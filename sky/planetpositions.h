// Sun and planet positions from mean orbital elements.
#pragma once

#include <cstdint>

#include "sky/appstate.h"

namespace nocturo {

struct OrbitPoint {
    double longitude = 0.0;    // heliocentric longitude in the orbit, l
    double trueAnomaly = 0.0;  // nu
    double radius = 0.0;       // AU
};

OrbitPoint orbitPosition(const PlanetRecord& elements, const ViewSettings& s);
void storeEclipticPosition(StarRecord& body, double beta, double lambda);
void computePlanetPositions(PlanetTable& planets, const ViewSettings& s, int level,
                            std::int16_t scale);

}  // namespace nocturo
