// Equatorial, horizontal and ecliptic coordinates.
#pragma once

#include <cstdint>

#include "kernel/angle.h"

namespace nocturo {

// (declination, right ascension) -> (altitude, azimuth from north through east).
// With a visibility flag, a point below the horizon sets it to 0 and the
// returned pair holds no position.
AnglePair equatorialToHorizontal(const AnglePair& equatorial, const Angle& latitude,
                                 const Angle& localSiderealTime,
                                 std::int16_t* visible = nullptr);
AnglePair horizontalToEquatorial(const AnglePair& horizontal, const Angle& latitude,
                                 const Angle& localSiderealTime);
AnglePair equatorialToEcliptic(const AnglePair& equatorial);
AnglePair eclipticToEquatorial(const AnglePair& ecliptic);
// The same with the obliquity of a given date instead of the program's fixed one.
AnglePair eclipticToEquatorial(const AnglePair& ecliptic, const Angle& obliquity);

}  // namespace nocturo
