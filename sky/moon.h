// The Moon: its place from ERFA's lunar theory at the full instant, the shift
// for the observer's place on the Earth, and its phase from the program's Sun.
#pragma once

#include <cstdint>

#include "catalog/planets.h"
#include "catalog/stars.h"
#include "sky/settings.h"

namespace nocturo {

// The drawn disc: pixels each side of the centre, 15 across (the painter
// draws it, a click picks it).
inline constexpr int kMoonRadius = 7;

// The Moon passes through the star steps like a planet; beside them it keeps
// what the picture and the positions list need of its phase.
struct MoonRecord : StarRecord {
    double illuminated = 0.0;  // lit fraction of the disc, 0..1
    double distanceKm = 0.0;   // from the centre of the Earth
    // The Sun the phase was taken from, in the frame the Moon is drawn in
    // (the stars' place of date), for the lit limb's direction.
    double sunRightAscension = 0.0;
    double sunDeclination = 0.0;
    // Unit vector on the screen (x right, y down) from the disc's centre towards
    // the Sun as it stands in the projection; set when the Moon is in view.
    double limbX = 1.0;
    double limbY = 0.0;
};

// Terrestrial minus universal time in seconds for a decimal year: the
// Espenak-Meeus polynomials, and their long-term parabola outside 500 BC to AD 2150.
double deltaTSeconds(double year);

// The decimal year of a Julian date.
double decimalYear(double julianDate);

struct MoonGeocentric {
    double eclipticLongitude = 0.0;  // radians, mean ecliptic and equinox of date
    double eclipticLatitude = 0.0;   // radians
    double distanceKm = 0.0;
    double obliquity = 0.0;          // mean obliquity of date, radians
    double rightAscension = 0.0;     // radians [0, 2 pi), mean equator and equinox of date
    double declination = 0.0;        // radians, signed
    double terrestrialTime = 0.0;    // Julian date (TT) the place belongs to
};

// The Moon's place seen from the centre of the Earth at a Greenwich instant.
// Total: an instant that is not finite is taken as J2000.
MoonGeocentric geocentricMoon(const DateTime& gmt);

// The Earth's orientation at a Greenwich instant (universal time taken as the
// clock's, terrestrial time from it with Delta T): the matrix from the GCRS
// (J2000) to the true equator and equinox of date, and the apparent sidereal
// time at Greenwich. Within two centuries of 2000 the IAU 2006/2000A
// precession-nutation; further out ERFA's long-term precession with the
// 2000A nutation on top, which stays sound for thousands of years.
struct EarthOrientation {
    double ut1 = 0.0, ut2 = 0.0;  // two-part Julian date, UT1 (= UTC)
    double tt1 = 0.0, tt2 = 0.0;  // two-part Julian date, TT
    double npb[3][3] = {};        // GCRS -> true of date
    double apparentSidereal = 0.0;  // radians [0, 2 pi)
};
// Without nutation (mean orientation, long-term precession at every epoch) it
// costs a tenth as much and is good to a few tens of arc-seconds: enough for
// the observer's shift of the Moon, whose direction it only turns.
EarthOrientation earthOrientation(const DateTime& gmt, bool withNutation = true);

// The Moon's direction (radians, GCRS: the J2000 equator and equinox) seen
// from a place on the WGS 84 ellipsoid at sea level (geodetic latitude, east
// longitude in radians) at the orientation's instant.
struct MoonDirection {
    double rightAscension = 0.0;  // [0, 2 pi)
    double declination = 0.0;
    double distanceKm = 0.0;      // from the observer
};
// The observer's place on the WGS 84 ellipsoid at sea level as a vector from
// the Earth's centre, AU, GCRS axes.
void observerInGcrs(const EarthOrientation& e, double latitude, double longitude, double out[3]);

MoonDirection topocentricMoonJ2000(const EarthOrientation& e, double latitude, double longitude);

// Right ascension and declination (radians) seen from a place on the Earth's
// ellipsoid at the given geodetic latitude and local sidereal time.
struct Topocentric {
    double rightAscension = 0.0;
    double declination = 0.0;
};
Topocentric topocentricPlace(double rightAscension, double declination, double distanceKm,
                             double latitude, double localSiderealTime);

// The Sun from the program's elements (the Earth's record of planets.dat) at a
// Julian date (TT): ecliptic longitude of date (radians) and distance (AU).
struct SunPlace {
    double longitude = 0.0;
    double distanceAu = 1.0;
};
SunPlace sunForPhase(const PlanetRecord& earthElements, double terrestrialTime);

struct MoonPhase {
    double illuminated = 0.0;  // 0..1
};
// From the Moon's and the Sun's geocentric places. (The lit limb's direction
// is taken on the screen, where the Moon is drawn: see limbX and limbY.)
MoonPhase moonPhase(const MoonGeocentric& moon, const SunPlace& sun);

// The Moon's step at a level of the driver, beside the planets: level 4
// computes place and phase and carries the record through the never-rises
// test and altitude and azimuth; level 3 projects it and turns the lit limb.
// Nothing with the Moon off.
void computeMoonPosition(MoonRecord& moon, const PlanetRecord& earthElements,
                         const ViewSettings& s, int level, std::int16_t scale);

}  // namespace nocturo
