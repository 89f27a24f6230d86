// What the soak tests share: the shipped data files read once, an
// application record set up as the program sets it up, and random settings
// and changes as the dialogs, the menu and the window make them.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/cities.h"
#include "catalog/planets.h"
#include "catalog/stars.h"
#include "sky/appstate.h"
#include "sky/driver.h"
#include "sky/settings.h"
#include "sky_test_support.h"

namespace soak {

using namespace nocturo;
using skytest::Lcg;

inline std::string dataFile(const char* name) { return std::string(NOCTURO_SOURCE_DATADIR) + "/" + name; }

// The shipped data files, read once.
struct ShippedData {
    std::vector<StarRecord> stars;
    PlanetTable planets{};
    CityList cities{};
    bool loaded = false;
    ShippedData() {
        loaded = loadStarCatalogue(dataFile("stars2.dat"), stars).ok &&
                 loadPlanetCatalogue(dataFile("planets.dat"), planets).ok &&
                 loadCityList(dataFile("cities.dat"), cities).ok;
    }
};

inline const ShippedData& shipped() {
    static const ShippedData data;
    return data;
}

// Window creation with the shipped catalogues and the window's first
// picture, as the program makes them before the first settings arrive.
inline std::unique_ptr<AppState> freshApp(std::int16_t charWidth = 9, std::int16_t lineHeight = 15) {
    auto app = std::make_unique<AppState>();
    skytest::FixedClock clock(skytest::clockAt(2026, 12, 12, 21, 0, 0));
    app->starBlock = shipped().stars;
    app->planets = shipped().planets;
    app->cities = shipped().cities;
    app->charWidth = charWidth;
    app->lineHeight = lineHeight;
    initialiseAppState(*app);
    app->zoom = 1;
    // The window shows itself at its first size before any settings come.
    app->currentSettings.clientWidth = 900;
    app->currentSettings.clientHeight = 640;
    runUntilIdle(*app);
    return app;
}

inline std::int16_t flag(Lcg& rng) { return static_cast<std::int16_t>(rng.next() & 1); }

// The instant and place fields brought into agreement, as a dialog does.
inline void derive(ViewSettings& s) {
    s.location.foldOverPole();
    deriveDeclinationCutoff(s);
    if (s.gmtPrimary != 0) {
        deriveFromGmtInstant(s);
    } else {
        deriveFromLocalInstant(s);
    }
}

inline void randomPlace(ViewSettings& s, Lcg& rng) {
    const int kind = rng.range(0, 5);
    if (kind == 0) {
        // A city of the list.
        const CityRecord& city = shipped().cities[static_cast<std::size_t>(rng.range(0, kCityCount - 1))];
        copyCityIntoSettings(city, s);
        return;
    }
    const double poles[] = {90.0, -90.0, 0.0, 89.99, -89.99};
    const double latitude = kind == 1 ? poles[rng.range(0, 4)] : rng.uniform() * 180.0 - 90.0;
    s.location.first.setArcSeconds(latitude * 3600.0);
    s.location.second.setArcSeconds(rng.uniform() * 1296000.0);
    s.location.foldOverPole();
    // The zone a typed longitude sets: the nearest whole hour.
    const double hours = s.location.second.signedArcSeconds() / 54000.0;
    s.timeZone = hours >= 0.0 ? std::trunc(hours + 0.5) : std::trunc(hours - 0.5);
    s.cityName[0] = '\0';
}

inline void randomInstant(ViewSettings& s, Lcg& rng) {
    s.gmtPrimary = flag(rng);
    s.daylightSaving = flag(rng);
    DateTime& primary = s.gmtPrimary ? s.gmtInstant : s.localInstant;
    primary.dayNumber = dayNumberFromDate(static_cast<std::int16_t>(rng.range(-999, 3000)),
                                          static_cast<std::int16_t>(rng.range(1, 12)),
                                          static_cast<std::int16_t>(rng.range(1, 28)));
    primary.timeOfDay.setArcSeconds(rng.range(0, kFullTurn - 1));
}

inline void randomSize(ViewSettings& s, Lcg& rng) {
    // Mostly window-like sizes, sometimes anything from nothing to 4000.
    if (rng.next() % 4 == 0) {
        s.clientWidth = static_cast<std::int16_t>(rng.range(0, 4000));
        s.clientHeight = static_cast<std::int16_t>(rng.range(0, 4000));
    } else {
        s.clientWidth = static_cast<std::int16_t>(rng.range(200, 1600));
        s.clientHeight = static_cast<std::int16_t>(rng.range(150, 1200));
    }
}

inline void randomView(ViewSettings& s, Lcg& rng) {
    s.viewAzimuth.setArcSeconds(rng.next() % 3 == 0 ? 324000.0 * rng.range(0, 3)
                                                    : rng.uniform() * 1296000.0);
    s.horizonProjection = flag(rng);
}

inline void randomOptions(ViewSettings& s, Lcg& rng) {
    s.showStars = rng.next() % 6 == 0 ? 0 : 1;
    s.showPlanets = rng.next() % 4 == 0 ? 0 : 1;
    s.limitingMagnitude = rng.next() % 5 == 0 ? (rng.next() % 2 ? -1.5 : 5.0)
                                              : std::round((-1.5 + 6.5 * rng.uniform()) * 100.0) / 100.0;
    s.percentBright = rng.range(0, 100);
    s.timeShownAsGmt = flag(rng);
    s.showPlanetNames = flag(rng);
    s.showConstellationNames = flag(rng);
    s.showConstellationCodes = s.showConstellationNames ? 0 : flag(rng);
    s.showAltitudeLines = flag(rng);
    s.showAzimuthLines = flag(rng);
    s.showRightAscensionLines = flag(rng);
    s.showDeclinationLines = flag(rng);
    s.showEcliptic = flag(rng);
    s.showCelestialLongitudeLines = flag(rng);
    s.showMoon = rng.next() % 4 == 0 ? 0 : 1;
}

// One change as a user makes it: a menu switch, one dialog, a resize.
inline void randomChange(ViewSettings& s, Lcg& rng) {
    switch (rng.range(0, 9)) {
        case 0: randomPlace(s, rng); break;
        case 1: randomInstant(s, rng); break;
        case 2: {  // the View At arrows: an hour or a day
            DateTime& shown = s.timeShownAsGmt ? s.gmtInstant : s.localInstant;
            if (rng.next() & 1) {
                shown.dayNumber += rng.next() & 1 ? 1.0 : -1.0;
            } else {
                setHours(shown, shown.timeOfDay.arcSeconds / 54000.0 + (rng.next() & 1 ? 1.0 : -1.0));
            }
            s.gmtPrimary = s.timeShownAsGmt;
            break;
        }
        case 3: randomSize(s, rng); break;
        case 4: randomView(s, rng); break;
        case 5: s.viewAzimuth = s.viewAzimuth + Angle5; break;
        case 6: s.limitingMagnitude = std::round((-1.5 + 6.5 * rng.uniform()) * 100.0) / 100.0; break;
        case 7: s.showStars = static_cast<std::int16_t>(1 - s.showStars); break;
        case 8: s.showPlanets = static_cast<std::int16_t>(1 - s.showPlanets); break;
        default: randomOptions(s, rng); break;
    }
    derive(s);
}

}  // namespace soak
