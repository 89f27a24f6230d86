#include "sky/settings.h"

#include <cmath>

#include <cstring>

#include "sky/precise.h"

namespace nocturo {

namespace {

bool sameInstant(const DateTime& a, const DateTime& b) {
    return a.dayNumber == b.dayNumber && a.timeOfDay == b.timeOfDay;
}

// Both sidereal times follow the Greenwich instant, the longitude and the
// position model.
void deriveSiderealTimes(ViewSettings& s) {
    s.greenwichSiderealTime = modelSiderealTime(s);
    s.localSiderealTime = s.greenwichSiderealTime + s.location.second;
}

}  // namespace

bool sameSettings(const ViewSettings& a, const ViewSettings& b) {
    return a.location == b.location && a.timeZone == b.timeZone &&
           std::strncmp(a.cityName, b.cityName, kCityNameSize) == 0 &&
           sameInstant(a.gmtInstant, b.gmtInstant) && a.daylightSaving == b.daylightSaving &&
           a.declinationCutoff == b.declinationCutoff &&
           sameInstant(a.localInstant, b.localInstant) &&
           a.greenwichSiderealTime == b.greenwichSiderealTime &&
           a.localSiderealTime == b.localSiderealTime && a.viewAzimuth == b.viewAzimuth &&
           a.horizonProjection == b.horizonProjection && a.clientWidth == b.clientWidth &&
           a.clientHeight == b.clientHeight && a.gmtPrimary == b.gmtPrimary &&
           a.showStars == b.showStars && a.showPlanets == b.showPlanets &&
           a.showMoon == b.showMoon &&
           a.limitingMagnitude == b.limitingMagnitude && a.percentBright == b.percentBright &&
           a.timeShownAsGmt == b.timeShownAsGmt && a.showPlanetNames == b.showPlanetNames &&
           a.showConstellationNames == b.showConstellationNames &&
           a.showConstellationCodes == b.showConstellationCodes &&
           a.showAltitudeLines == b.showAltitudeLines &&
           a.showAzimuthLines == b.showAzimuthLines &&
           a.showRightAscensionLines == b.showRightAscensionLines &&
           a.showDeclinationLines == b.showDeclinationLines && a.showEcliptic == b.showEcliptic &&
           a.showCelestialLongitudeLines == b.showCelestialLongitudeLines &&
           a.animationMode == b.animationMode && a.precisePositions == b.precisePositions &&
           a.showConstellationFigures == b.showConstellationFigures &&
           a.showConstellationBoundaries == b.showConstellationBoundaries;
}

void deriveFromLocalInstant(ViewSettings& s) {
    s.gmtInstant = toUniversal(s.localInstant, s.daylightSaving, s.timeZone);
    deriveSiderealTimes(s);
}

void deriveFromGmtInstant(ViewSettings& s) {
    s.localInstant = toLocal(s.gmtInstant, s.daylightSaving, s.timeZone);
    deriveSiderealTimes(s);
}

void derivePlaceTimes(ViewSettings& s) {
    if (s.instantFromClock != 0) {
        s.daylightSaving = clockDaylightSavingFor(s.timeZone);
        deriveFromGmtInstant(s);
    } else if (s.gmtPrimary != 0) {
        deriveFromGmtInstant(s);
    } else {
        deriveFromLocalInstant(s);
    }
}

void setToClockInstant(ViewSettings& s) {
    s.gmtInstant = clockGreenwichInstant();
    s.gmtPrimary = 1;
    deriveFromGmtInstant(s);
}

void turnView(ViewSettings& s, double arcSeconds) {
    s.viewAzimuth.setArcSeconds(std::round(s.viewAzimuth.arcSeconds + arcSeconds));
}

double dragTurnArcSeconds(int dx, int skyRadius) {
    return dx * (648000.0 / (2.0 * (skyRadius > 0 ? skyRadius : 1)));
}

void deriveDeclinationCutoff(ViewSettings& s) {
    const Angle& latitude = s.location.first;
    s.declinationCutoff =
        latitude.signedArcSeconds() >= 0 ? latitude + AngleMinus90 : latitude + Angle90;
}

void copyCityIntoSettings(const CityRecord& city, ViewSettings& s) {
    s.location = city.location;
    s.timeZone = city.timeZone;
    std::memcpy(s.cityName, city.name, kCityNameSize);
    s.cityName[kCityNameSize - 1] = '\0';  // a full-length name still ends
}

double zoneOfLongitude(const Angle& longitude) {
    const double hours = longitude.signedArcSeconds() * kHoursPerArcSecond;
    return hours >= 0.0 ? std::trunc(hours + 0.5) : std::trunc(hours - 0.5);
}

}  // namespace nocturo
