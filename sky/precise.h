// Precise positions: the second position model, everything from ERFA. The
// classic model (the program's own precession, sidereal time and mean
// elements) stays the default; the switch is ViewSettings::precisePositions,
// and the stages, the driver and the settings' sidereal time ask this seam.
#pragma once

#include <cstdint>
#include <vector>

#include "catalog/starmotion.h"
#include "sky/appstate.h"
#include "sky/moon.h"

namespace nocturo {

// Which model a settings record asks for.
inline bool precisePositions(const ViewSettings& s) { return s.precisePositions != 0; }

// Greenwich sidereal time for the active model: the classic one, or the
// apparent sidereal time (universal time taken as UT1).
Angle modelSiderealTime(const ViewSettings& s);

// What every star and body of one instant shares: the Earth's orientation,
// its place and velocity for parallax and annual aberration.
struct PreciseFrame {
    EarthOrientation orientation;
    double earthBarycentric[3] = {};  // AU, GCRS axes
    double earthHeliocentric[3] = {};
    double velocity[3] = {};          // barycentric, in units of the speed of light
    double inverseLorentz = 1.0;      // sqrt(1 - v^2)
    double sunDistance = 1.0;         // AU
    double years = 0.0;               // Julian years of TT since J2000.0
    // Where the Earth came from: 0 epv00 (1900-2100), 1 plan94 with the Moon
    // taken off (1000-3000), 2 none (the bodies keep their mean elements).
    int earthSource = 0;
};
PreciseFrame preciseFrame(const DateTime& gmt);  // the last instant's is kept
PreciseFrame makePreciseFrame(const DateTime& gmt);

// Level 6 for one star: catalogue place moved by its proper motion and
// parallax, annual aberration, precession-nutation; stage 5. motion may be null.
void placeStarPrecisely(StarRecord& star, const StarMotion* motion, const PreciseFrame& frame);

// Level 4 for the Sun and planets within ERFA's ranges (light time, aberration,
// precession-nutation), after the classic step has placed every body: Pluto,
// and every body outside the ranges, keep their mean elements.
void placeBodiesPrecisely(PlanetTable& planets, const ViewSettings& s, std::int16_t scale);

// How each body was placed at the last level-4 step (for lists and cards).
bool bodyFromErfa(const ViewSettings& s, int record);

// The Moon's geocentric ecliptic longitude minus the Sun's apparent one
// (radians), as its phases count them: the Moon from moon98, the Sun from
// the Earth's place with annual aberration. NaN where the Earth has no place.
double preciseMoonElongation(const DateTime& gmt);

// A body's distances in the precise model at an instant (AU): from the centre
// of the Earth and from the Sun (0 for the Sun itself), at the place its light
// left. False where the model keeps the mean elements (Pluto, outside ERFA's
// ranges).
bool preciseBodyDistances(int record, const DateTime& gmt, double& fromEarth, double& fromSun);

// A direction in the GCRS (radians) to the true equator and equinox of date,
// stored like a star's place of date: whole arc-seconds, stage 5.
void storePlaceOfDate(StarRecord& body, const double ofDate[3]);

}  // namespace nocturo
