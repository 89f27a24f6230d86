// Which constellation holds a point of the sky.
#pragma once

#include <vector>

#include "catalog/starnames.h"

namespace nocturo {

// The constellation (index into kConstellationCodes) holding a mean J2000.0
// place, radians. The boundaries are drawn for B1875.0, so the place is first
// precessed there (IAU 1976 precession, as the boundary table was made);
// -1 when the table covers nothing there.
int constellationAt(const std::vector<BoundaryRow>& rows, double raJ2000, double decJ2000);

}  // namespace nocturo
