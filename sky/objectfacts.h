// What the sky says about one picked object: where it stands now, its places
// J2000 and of date, its next rise, transit and set, and for the bodies their
// distances and phase. Computed from the same settings, records and model as
// the picture, so the numbers agree with what is drawn and listed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/resolver.h"
#include "sky/appstate.h"
#include "sky/events.h"

namespace nocturo {

enum class PickKind { star, sun, planet, moon, point, constellation };

// What was picked: a star by its catalogue record, the Sun, a planet by its
// record of planets.dat, the Moon, a constellation, or a point of the sky by
// its mean J2000 direction.
struct PickedObject {
    PickKind kind = PickKind::point;
    int index = -1;               // star record, planet record (the Sun: kSunRecord), constellation
    double rightAscension = 0.0;  // point: mean J2000, radians
    double declination = 0.0;

    friend bool operator==(const PickedObject&, const PickedObject&) = default;
};

PickedObject pickStar(int record);
PickedObject pickSun();
PickedObject pickPlanet(int record);  // the Sun's record gives the Sun
PickedObject pickMoon();
PickedObject pickConstellation(int index);
PickedObject pickPoint(double rightAscensionJ2000, double declinationJ2000);
// A point given where it stands for the settings' observer (radians: altitude,
// azimuth from north through east), as a click finds it, turned back to J2000
// with the settings' model.
PickedObject pickPointAt(const ViewSettings& s, double altitude, double azimuth);
// What the resolver found.
PickedObject pickedFromSkyObject(const SkyObject& object);

struct ObjectFacts {
    PickedObject picked;
    std::string name;                       // what the object is called on screen
    std::vector<std::string> designations;  // a star's, best first; empty otherwise
    std::vector<std::string> otherNames;    // a star's further proper names
    std::optional<double> magnitude;
    int constellation = -1;  // index into kConstellationCodes, -1 when unknown
    double rightAscensionJ2000 = 0.0;  // radians
    double declinationJ2000 = 0.0;
    double rightAscensionOfDate = 0.0;  // radians, the model's place of date
    double declinationOfDate = 0.0;
    // Where it stands, as the picture stores it (radians; the altitude signed,
    // below the horizon too).
    float altitude = 0.0f;
    float azimuth = 0.0f;
    bool aboveHorizon = false;
    NextEvents events;  // from the settings' instant, at the given horizon
    double instant = 0.0;  // Julian date (UT) of the settings

    // The Sun, a planet and the Moon.
    std::optional<double> earthDistanceAu;
    std::optional<double> sunDistanceAu;  // planets (not the Sun itself)
    // A planet's angle from the Sun seen from the Earth (radians, 0..pi), and
    // whether it stands east of the Sun (an evening object).
    std::optional<double> elongation;
    bool elongationEast = false;

    // The Moon.
    std::optional<double> illuminated;      // lit fraction, 0..1
    std::optional<double> phaseAngle;       // its longitude minus the Sun's, [0, 2 pi)
    std::optional<double> ageDays;          // since the last new Moon
    std::optional<double> moonDistanceKm;   // from the centre of the Earth
};

// The facts of a picked object for the drawn settings of app (place, instant,
// model): its records are run through the very steps the driver runs.
// horizon: the observer's horizon altitude for rising and setting (radians).
// Without withEvents the rise, transit and set are left out (they cost the
// most: two days of the object's path). A star record or planet record out
// of range gives an empty name.
ObjectFacts computeObjectFacts(const AppState& app, const PickedObject& picked,
                               double horizon = 0.0, bool withEvents = true);

// "new Moon", "waxing crescent", "first quarter", ... for the Moon's
// longitude minus the Sun's (radians).
const char* moonPhaseName(double phaseAngle);

}  // namespace nocturo
