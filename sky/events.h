// Events of the sky at one place: rise, transit and set of any object, the
// Sun's twilights and the Moon's phases. Plain functions of an instant and a
// position model seen from the place; they never ask which model it is.
// Instants are Julian dates in universal time (the program's Greenwich time).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "kernel/calendar.h"

namespace nocturo {

// Where an object stands for the observer at an instant (radians).
struct SkyPoint {
    double altitude = 0.0;      // geometric, of the centre, signed
    double azimuth = 0.0;       // from north through east, [0, 2 pi)
    double hourAngle = 0.0;     // west of the meridian, (-pi, pi]
    double semiDiameter = 0.0;  // of the disc; 0 for a point
};

// A position model seen from one place: the object's point at an instant.
using SkyPointAt = std::function<SkyPoint(double julianDate)>;

// The Moon's ecliptic longitude minus the Sun's at an instant (radians).
using ElongationAt = std::function<double(double julianDate)>;

enum class EventKind {
    Rise,
    Transit,
    Set,
    CivilDawn,
    CivilDusk,
    NauticalDawn,
    NauticalDusk,
    AstronomicalDawn,
    AstronomicalDusk,
    AlwaysUp,
    AlwaysDown,
    NewMoon,
    FirstQuarter,
    FullMoon,
    LastQuarter,
};

// The name the almanac writes: "rise", "civil-dawn", "first-quarter" ...
const char* eventName(EventKind kind);

struct SkyEvent {
    EventKind kind = EventKind::Rise;
    double julianDate = 0.0;
    SkyPoint point;  // where the object stood then
};

// Refraction at the horizon, 34 arc-minutes, in radians.
inline constexpr double kHorizonRefraction = 34.0 / 60.0 * kPi / 180.0;

// Refraction for an apparent altitude (radians): Bennett's formula scaled to
// give exactly 34' at the horizon.
double refractionAt(double apparentAltitude);

// The geometric altitude of the centre when the upper limb stands on an
// apparent horizon raised by horizon (radians) above the astronomical one.
double riseAltitude(double horizon, double semiDiameter);

struct EventOptions {
    double horizon = 0.0;   // the observer's horizon altitude, radians
    bool twilight = false;  // also the dawns and dusks (for the Sun)
};

// Every rise, transit (upper culmination) and set in [from, to), and with
// twilight the dawns and dusks, in time order. When no rise or set happens
// and the object stays on one side of the horizon for a whole turn of the
// sky, one always-up or always-down event at from instead.
std::vector<SkyEvent> findEvents(const SkyPointAt& at, double from, double to,
                                 const EventOptions& options);

// The next rise, transit and set from an instant, looking ahead up to days.
struct NextEvents {
    std::optional<SkyEvent> rise;
    std::optional<SkyEvent> transit;
    std::optional<SkyEvent> set;
    bool alwaysUp = false;    // no rise or set: above the horizon all along
    bool alwaysDown = false;  // no rise or set: below it all along
};
NextEvents nextRiseTransitSet(const SkyPointAt& at, double from, double horizon,
                              double days = 2.0);

// The next instant after from when the elongation reaches quarter * 90
// degrees (0 new, 1 first quarter, 2 full, 3 last quarter).
double nextPhase(const ElongationAt& elongation, double from, int quarter);

// Days since the last new Moon.
double moonAge(const ElongationAt& elongation, double at);

// The instant of a Julian date, to the nearest arc-second of time, and back.
DateTime dateTimeFromJulian(double julianDate);
double julianFromDateTime(const DateTime& instant);

}  // namespace nocturo
