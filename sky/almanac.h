// The almanac of a place: the day's events of the Sun, the Moon and the
// planets and the Moon's next phases, from the positions the sky is drawn
// with; and the points those positions give the events engine.
#pragma once

#include <string>
#include <vector>

#include "catalog/planets.h"
#include "catalog/starmotion.h"
#include "sky/events.h"
#include "sky/settings.h"

namespace nocturo {

// The Sun's semi-diameter for rising and setting, radians (16').
inline constexpr double kSunSemiDiameter = 16.0 / 60.0 * kPi / 180.0;

// The positions the picture uses (the classic model or precise positions, as
// the settings ask), seen from the place of the settings (its
// latitude and longitude; the instant comes from the engine), with the
// picture's sidereal time. The planets move once a day as in the picture
// (cached per day). The Sun is the picture's Sun from the same elements but
// at the full instant, as the Moon's phase takes it: moved once a day it
// would be up to two minutes late or early at rising and setting. The Moon
// is topocentric; a star is precessed to the year.
SkyPointAt planetPointAt(const PlanetTable& planets, int index, const ViewSettings& place);
SkyPointAt sunPointAt(const PlanetTable& planets, const ViewSettings& place);
SkyPointAt moonPointAt(const ViewSettings& place);
// With precise positions, the star's motion (may be null) moves it to the instant.
SkyPointAt starPointAt(const StarRecord& star, const ViewSettings& place,
                       const StarMotion* motion = nullptr);
// The Moon's longitude minus the Sun's, as the Moon's phase is drawn from;
// with the settings, from the model they ask for.
ElongationAt moonElongation(const PlanetTable& planets);
ElongationAt moonElongation(const PlanetTable& planets, const ViewSettings& settings);

struct AlmanacRow {
    std::string body;  // "SUN", "Moon", a planet's name as the picture labels it
    SkyEvent event;
};

// How far ahead the almanac looks for rises and sets, and for the phases.
inline constexpr double kAlmanacDays = 1.0;
inline constexpr double kPhaseDays = 30.0;

// The events from the settings' instant: rise, transit and set (or always
// up/down) of the Sun, the Moon and the planets in the next 24 hours, the
// Sun's twilights, and the next of each of the Moon's phases within 30 days,
// sorted by time. horizon: the observer's horizon altitude (radians).
std::vector<AlmanacRow> computeAlmanac(const PlanetTable& planets, const ViewSettings& settings,
                                       double horizon);

// The altitudes over one night for a chart: from local noon (the one at or
// before the settings' instant) to the next, the Sun, the Moon and the
// planets sampled evenly (radians).
struct AltitudeTrack {
    std::string body;
    std::vector<double> altitude;
};
struct NightChart {
    double from = 0.0;  // Julian dates
    double to = 0.0;
    double horizon = 0.0;  // the observer's, radians
    double zoneHours = 0.0;  // local civil time minus Greenwich
    std::vector<AltitudeTrack> tracks;  // the Sun first
};
NightChart computeNightChart(const PlanetTable& planets, const ViewSettings& settings,
                             double horizon, int samples);

// "Y/M/D H:MM" in the place's civil time (zone and daylight saving of the
// settings), to the nearest minute; and "Y/M/D H:MM:SS" Greenwich.
std::string almanacLocalTime(double julianDate, const ViewSettings& settings);
std::string almanacGmt(double julianDate);

// The CSV (header body,event,local,gmt,azimuth_deg,altitude_deg) and the
// same as a text table with aligned columns.
std::string formatAlmanacCsv(const std::vector<AlmanacRow>& rows, const ViewSettings& settings);
std::string formatAlmanacTable(const std::vector<AlmanacRow>& rows, const ViewSettings& settings);

}  // namespace nocturo
