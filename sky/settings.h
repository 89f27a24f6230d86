// Everything that determines the picture of the sky, and the derivations that
// keep its instants and sidereal times consistent.
#pragma once

#include <cstdint>

#include "catalog/cities.h"
#include "kernel/angle.h"
#include "kernel/calendar.h"

namespace nocturo {

// How time runs on by itself once the picture is up to date. The stepping
// modes move the instant by a fixed step; real time follows the clock.
enum class AnimationMode : std::int16_t {
    stopped,
    byHour,
    bySiderealDay,
    byCivilDay,
    realTime,
};

// Short names, used where a mode is compared or set.
inline constexpr AnimationMode kAnimateByHour = AnimationMode::byHour;
inline constexpr AnimationMode kAnimateBySiderealDay = AnimationMode::bySiderealDay;
inline constexpr AnimationMode kAnimateByCivilDay = AnimationMode::byCivilDay;
inline constexpr AnimationMode kAnimateStopped = AnimationMode::stopped;
inline constexpr AnimationMode kAnimateRealTime = AnimationMode::realTime;

// True for the modes that take fixed steps (hour, sidereal day, civil day).
constexpr bool isSteppingMode(AnimationMode mode) {
    return mode == AnimationMode::byHour || mode == AnimationMode::bySiderealDay ||
           mode == AnimationMode::byCivilDay;
}

struct ViewSettings {
    AnglePair location;              // latitude (north +), longitude (east +)
    double timeZone = 0.0;           // hours east of Greenwich
    char cityName[kCityNameSize] = {};
    DateTime gmtInstant;
    std::int16_t daylightSaving = 0;
    Angle declinationCutoff;
    DateTime localInstant;
    Angle greenwichSiderealTime;
    Angle localSiderealTime;
    Angle viewAzimuth;
    std::int16_t horizonProjection = 1;
    std::int16_t clientWidth = 0;
    std::int16_t clientHeight = 0;
    std::int16_t gmtPrimary = 0;
    std::int16_t showStars = 1;
    std::int16_t showPlanets = 1;
    std::int16_t showMoon = 1;
    double limitingMagnitude = 3.5;
    double percentBright = 20.0;
    std::int16_t timeShownAsGmt = 0;
    std::int16_t showPlanetNames = 0;
    std::int16_t showConstellationNames = 0;
    std::int16_t showConstellationCodes = 0;
    std::int16_t showAltitudeLines = 0;
    std::int16_t showAzimuthLines = 0;
    std::int16_t showRightAscensionLines = 0;
    std::int16_t showDeclinationLines = 0;
    std::int16_t showEcliptic = 0;
    std::int16_t showCelestialLongitudeLines = 0;
    AnimationMode animationMode = AnimationMode::stopped;
    // 1 while the instant is the clock's "now", not yet set by the user: a
    // new place then keeps the true instant and takes summer time as the
    // computer keeps it (clockDaylightSavingFor). Draws nothing.
    std::int16_t instantFromClock = 0;
    // Precise positions (ERFA) in place of the classic model; the sidereal
    // times above follow the model.
    std::int16_t precisePositions = 0;
    // The constellation figures and the IAU boundaries, drawn under the stars.
    std::int16_t showConstellationFigures = 0;
    std::int16_t showConstellationBoundaries = 0;
};

// Field-by-field equality (Angles by arc-seconds, doubles exactly) of every
// field that the picture depends on.
bool sameSettings(const ViewSettings& a, const ViewSettings& b);

void deriveFromLocalInstant(ViewSettings& s);
void deriveFromGmtInstant(ViewSettings& s);
void deriveDeclinationCutoff(ViewSettings& s);

// After a change of place or zone: the instant the user set stays in its own
// time system (gmtPrimary); the clock's "now" stays the true instant, with
// summer time as the computer keeps it for the new zone.
void derivePlaceTimes(ViewSettings& s);

// The instant becomes the clock's true one, kept in the place's zone and
// summer time; from then on a change of place keeps it (gmtPrimary).
void setToClockInstant(ViewSettings& s);

// Turns the direction of view by a signed number of arc-seconds (east
// positive), normalised.
void turnView(ViewSettings& s, double arcSeconds);

// Arc-seconds the view turns for a horizontal drag of dx pixels on a sky of
// this radius: the horizon's 180 degrees across the diameter.
double dragTurnArcSeconds(int dx, int skyRadius);

// Copies a city over location, timeZone and cityName.
void copyCityIntoSettings(const CityRecord& city, ViewSettings& s);

// The zone a typed longitude implies: the nearest whole hour east of
// Greenwich, halves away from zero.
double zoneOfLongitude(const Angle& longitude);

}  // namespace nocturo
