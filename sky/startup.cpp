#include "sky/startup.h"

#include <cstring>

namespace nocturo {

void setStartupSettings(ViewSettings& s) {
    s.gmtPrimary = 0;
    s.timeShownAsGmt = 0;

    s.location.first = Angle45;
    s.location.second.setArcSeconds(-270000.0);  // 75 degrees west
    s.location.foldOverPole();

    s.timeZone = -5.0;
    std::memset(s.cityName, 0, sizeof s.cityName);

    deriveDeclinationCutoff(s);
    // Now: the clock's true instant, shown in the place's zone; summer time
    // as the computer keeps it when the place shares its zone.
    s.instantFromClock = 1;
    s.gmtInstant = clockGreenwichInstant();
    s.daylightSaving = clockDaylightSavingFor(s.timeZone);
    deriveFromGmtInstant(s);

    s.viewAzimuth = Angle0;
    s.limitingMagnitude = 3.5;
    s.percentBright = 20.0;
    s.showPlanets = 1;
    s.showMoon = 1;
    s.showStars = 1;
    s.horizonProjection = 1;

    s.showCelestialLongitudeLines = 0;
    s.showEcliptic = 0;
    s.showDeclinationLines = 0;
    s.showRightAscensionLines = 0;
    s.showConstellationCodes = 0;
    s.showPlanetNames = 0;
    s.showConstellationNames = 0;
    s.showAzimuthLines = 0;
    s.showAltitudeLines = 0;
    s.showConstellationFigures = 0;
    s.showConstellationBoundaries = 0;

    s.animationMode = kAnimateStopped;
    s.clientHeight = 0;
    s.clientWidth = 0;
}

}  // namespace nocturo
