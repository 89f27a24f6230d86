// A long, seeded soak of the sky computation with the shipped catalogues:
// random settings over every place and the years -999 to 3000, jumps and
// single changes as a user makes them, each finished sky checked against
// rules a user would see broken (sky_invariants.h); the Sun against a solar
// position formula of its own; and long animations that must end at the
// right instant.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "catalog/cities.h"
#include "catalog/planets.h"
#include "catalog/stars.h"
#include "sky/animation.h"
#include "sky/driver.h"
#include "sky/stages.h"
#include "sky_invariants.h"
#include "soak_support.h"

namespace {

using namespace nocturo;
using namespace soak;
using skytest::Lcg;

constexpr double kDegree = 0.017453292519943295;

// ---- an independent solar position ------------------------------------
//
// The low-precision Sun of the astronomical almanacs (about 0.01 degree near
// 2000) with the Greenwich mean sidereal time of the IAU 1982 expression,
// both from the Julian date of the Greenwich instant.

double normalDegrees(double d) {
    d = std::fmod(d, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

struct SolarPlace {
    double rightAscension, declination;  // radians, mean equinox of date
    double siderealDegrees;              // Greenwich mean sidereal time
};

SolarPlace solarPlace(double julianDate) {
    const double n = julianDate - 2451545.0;
    const double meanLongitude = normalDegrees(280.460 + 0.9856474 * n);
    const double g = normalDegrees(357.528 + 0.9856003 * n) * kDegree;
    const double lambda = (meanLongitude + 1.915 * std::sin(g) + 0.020 * std::sin(2.0 * g)) * kDegree;
    const double epsilon = (23.439 - 0.0000004 * n) * kDegree;
    const double t = n / 36525.0;
    SolarPlace p;
    p.rightAscension = std::atan2(std::cos(epsilon) * std::sin(lambda), std::cos(lambda));
    p.declination = std::asin(std::sin(epsilon) * std::sin(lambda));
    p.siderealDegrees = normalDegrees(280.46061837 + 360.98564736629 * n + 0.000387933 * t * t);
    return p;
}

double solarAltitude(double julianDate, double latitudeDeg, double eastLongitudeDeg) {
    const SolarPlace p = solarPlace(julianDate);
    const double hourAngle = (p.siderealDegrees + eastLongitudeDeg) * kDegree - p.rightAscension;
    const double phi = latitudeDeg * kDegree;
    return std::asin(std::sin(phi) * std::sin(p.declination) +
                     std::cos(phi) * std::cos(p.declination) * std::cos(hourAngle)) /
           kDegree;
}

// The program's Sun (record 2) as altitude in degrees, from its position of
// date and the sidereal time of the settings.
double programSunAltitude(const AppState& app) {
    const StarRecord& sun = app.planets[kSunRecord];
    const ViewSettings& s = app.drawnSettings;
    double altitude = 0.0;
    double azimuth = 0.0;
    skycheck::horizontalOf(sun.decOfDate, sun.raOfDate, skycheck::signedRadiansOf(s.location.first),
                           s.localSiderealTime.arcSeconds * skycheck::kArcSecond, altitude, azimuth);
    return altitude / kDegree;
}

// The Julian date of the instant as the user set it: the local clock less the
// zone and the daylight-saving hour (not through the program's conversion).
double julianDateAsSet(const ViewSettings& s) {
    const double hours = s.localInstant.timeOfDay.arcSeconds / 54000.0 - s.timeZone -
                         (s.daylightSaving != 0 ? 1.0 : 0.0);
    return s.localInstant.dayNumber + hours / 24.0;
}

// Days by which a date of the Julian calendar (before 1583) stands from the
// same day of the Gregorian calendar.
double julianCalendarOffset(int year) {
    if (year >= 1583) return 0.0;
    return std::fabs(std::floor(year / 100.0) - std::floor(year / 400.0) - 2.0);
}

// How far the program's Sun may stand from the formula's: a degree, plus
// what the program's model gives away by design: the Sun's place changes
// once a day (half a day of its motion); sidereal time is counted from one
// fixed value at January 0 of every year, which follows neither the leap-year
// cycle (0.75 degree) nor, before 1583, the Julian calendar (about a degree
// for each day its dates stand from the Gregorian ones); and the orbital
// elements are fixed, fitted around 2000.
double sunTolerance(int year) {
    return 1.0 + 0.5 + 0.75 + 0.986 * julianCalendarOffset(year) +
           0.6 * std::max(0.0, std::fabs(year - 2000.0) - 500.0) / 1000.0;
}

// The Sun's place among the stars (its position of date, which the program
// takes at 12 h of the Greenwich date) within a degree from the year 500 on,
// where the fixed elements still hold.
double sunPlaceTolerance(int year) {
    return 1.0 + 0.6 * std::max(0.0, 500.0 - year) / 1000.0;
}

// ---- the soak ----------------------------------------------------------

TEST(SkySoak, RandomSettingsKeepEveryRule) {
    ASSERT_TRUE(shipped().loaded) << "the shipped data files do not load";
    constexpr int kSettings = 100000;
    const auto start = std::chrono::steady_clock::now();
    Lcg rng(20261212);
    const std::int16_t fonts[][2] = {{9, 15}, {7, 16}, {12, 19}, {8, 13}};

    std::unique_ptr<AppState> app = freshApp();
    int jumps = 0;
    int compared = 0;
    int sunChecks = 0;
    double worstSunGregorian = 0.0;
    double worstSunJulian = 0.0;
    double worstSunPlace = 0.0;
    for (int i = 0; i < kSettings; ++i) {
        ViewSettings& s = app->currentSettings;
        if (i % 4 == 0) {
            // A jump to settings unlike the last, sometimes with other font units.
            ++jumps;
            if (i % 1000 == 0) {
                const auto* f = fonts[(i / 1000) % 4];
                app->charWidth = f[0];
                app->lineHeight = f[1];
                app->drawnSettings.clientWidth = 0;  // a new font: the window is laid out again
            }
            randomPlace(s, rng);
            randomInstant(s, rng);
            randomSize(s, rng);
            randomView(s, rng);
            randomOptions(s, rng);
            derive(s);
        } else {
            randomChange(s, rng);
        }
        app->hasCoprocessor = rng.next() % 16 != 0;
        // Now and then the user changes something again while the sky is
        // still being computed: a few slices, then another change.
        if (rng.next() % 3 == 0) {
            runUntilIdle(*app, rng.range(1, 12));
            randomChange(s, rng);
        }

        const long slices = runUntilIdle(*app);
        ASSERT_LT(slices, 1000000) << "settings " << i;
        const std::string broken = skycheck::checkFinishedSky(*app);
        ASSERT_EQ(broken, "") << "settings " << i;

        // Now and then the same settings computed from scratch must give the
        // same picture as the change-by-change computation.
        if (i % 97 == 0) {
            std::unique_ptr<AppState> fresh = freshApp(app->charWidth, app->lineHeight);
            fresh->currentSettings = app->currentSettings;
            runUntilIdle(*fresh);
            ASSERT_EQ(skycheck::compareSkies(*app, *fresh), "") << "settings " << i;
            ++compared;
        }

        // The Sun where the formula puts it, at the sample places.
        if (i % 5 == 0 && app->drawnSettings.showPlanets != 0) {
            const ViewSettings& d = app->drawnSettings;
            const int year = toDate(d.gmtInstant).year;
            const StarRecord& sun = app->planets[kSunRecord];
            const SolarPlace noon = solarPlace(d.gmtInstant.dayNumber + 0.5);
            const double place = skycheck::chord(skycheck::unitVector(noon.declination, noon.rightAscension),
                                                 skycheck::unitVector(sun.decOfDate, sun.raOfDate)) /
                                 kDegree;
            ASSERT_LE(place, sunPlaceTolerance(year))
                << "settings " << i << ": the Sun stands " << place << " degrees off in year " << year;
            const double mine = programSunAltitude(*app);
            const double reference =
                solarAltitude(julianDateAsSet(d), skycheck::signedRadiansOf(d.location.first) / kDegree,
                              skycheck::signedRadiansOf(d.location.second) / kDegree);
            const double error = std::fabs(mine - reference);
            if (year >= 1583) {
                worstSunGregorian = std::max(worstSunGregorian, error);
            } else {
                worstSunJulian = std::max(worstSunJulian, error);
            }
            worstSunPlace = std::max(worstSunPlace, place);
            ASSERT_LE(error, sunTolerance(year))
                << "settings " << i << ": the Sun at altitude " << mine << " instead of "
                << reference << " in year " << year;
            // Drawn or hidden as the formula's Sun stands above or below the
            // horizon, away from the bound.
            const int stage = sun.stage;
            if (reference > sunTolerance(year)) {
                ASSERT_TRUE(stage == kStageOnScreen || stage == kStageAwaitsProjection) << "settings " << i << ": the Sun is up";
            } else if (reference < -sunTolerance(year)) {
                ASSERT_TRUE(stage == kStageAwaitsHorizontal || stage == kStageAwaitsLatitude) << "settings " << i << ": the Sun is down";
            }
            ++sunChecks;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sky soak: %d settings (%d jumps), %d compared with a fresh computation, "
                "%d Sun checks (place within %.2f deg; altitude within %.2f deg from 1583, %.2f deg "
                "before), %.1f s\n",
                kSettings, jumps, compared, sunChecks, worstSunPlace, worstSunGregorian,
                worstSunJulian, seconds);
}

// The Sun rises and sets when the formula says, at the sample places, over a
// day every few years of the Gregorian calendar.
TEST(SkySoak, SunriseAndSunsetAtSamplePlaces) {
    ASSERT_TRUE(shipped().loaded);
    std::unique_ptr<AppState> app = freshApp();
    struct Place {
        const char* name;
        double latitude, longitude;
    };
    const Place places[] = {{"Toronto", 43.65, -79.38}, {"Quito", -0.22, -78.51},
                            {"Sydney", -33.87, 151.21}, {"Tromso", 69.65, 18.96},
                            {"Cape Town", -33.92, 18.42}, {"Tokyo", 35.68, 139.69}};
    int checked = 0;
    for (int year = 1600; year <= 3000; year += 7) {
        for (const Place& p : places) {
            ViewSettings& s = app->currentSettings;
            s.location.first.setArcSeconds(p.latitude * 3600.0);
            s.location.second.setArcSeconds(p.longitude * 3600.0);
            s.timeZone = 0.0;
            s.daylightSaving = 0;
            s.gmtPrimary = 1;
            s.showPlanets = 1;
            s.clientWidth = 640;
            s.clientHeight = 480;
            s.gmtInstant.dayNumber = dayNumberFromDate(static_cast<std::int16_t>(year),
                                                       static_cast<std::int16_t>(1 + year % 12), 10);
            // Hour by hour through the day: up exactly when the formula's Sun
            // is up, away from the horizon.
            for (int hour = 0; hour < 24; ++hour) {
                s.gmtInstant.timeOfDay.setArcSeconds(hour * 54000.0);
                derive(s);
                runUntilIdle(*app);
                const double reference =
                    solarAltitude(s.gmtInstant.dayNumber + s.gmtInstant.timeOfDay.arcSeconds / 1296000.0,
                                  p.latitude, p.longitude);
                const int stage = app->planets[kSunRecord].stage;
                if (reference > sunTolerance(year)) {
                    ASSERT_TRUE(stage == kStageOnScreen || stage == kStageAwaitsProjection) << p.name << " " << year << " " << hour;
                } else if (reference < -sunTolerance(year)) {
                    ASSERT_TRUE(stage == kStageAwaitsHorizontal || stage == kStageAwaitsLatitude) << p.name << " " << year << " " << hour;
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// Animation by civil day from 1 January 1000 BC to the end of year 3000, each
// frame computed by the driver as the window does, ends on the right day at
// the same clock time with every derived field in agreement.
TEST(SkySoak, CivilDayAnimationFromMinus999To3000) {
    ASSERT_TRUE(shipped().loaded);
    std::unique_ptr<AppState> app = freshApp();
    ViewSettings& s = app->currentSettings;
    copyCityIntoSettings(shipped().cities[static_cast<std::size_t>(findCity(shipped().cities, "Toronto"))], s);
    s.gmtPrimary = 0;
    s.localInstant.dayNumber = dayNumberFromDate(-999, 1, 1);
    s.localInstant.timeOfDay.setArcSeconds(21 * 54000.0);
    s.limitingMagnitude = -1.0;  // the brightest stars only: the frames stay quick
    s.showConstellationNames = 1;
    s.clientWidth = 320;
    s.clientHeight = 240;
    derive(s);
    runUntilIdle(*app);

    const double first = s.localInstant.dayNumber;
    const double last = dayNumberFromDate(3000, 12, 31);
    const long frames = static_cast<long>(last - first);
    s.animationMode = kAnimateByCivilDay;
    long steps = 0;
    int yearChecked = -1000;
    while (steps < frames) {
        const SliceReport r = runRecomputeSlice(*app);
        ASSERT_TRUE(r.didWork);
        if (app->counters.animationSteps > steps) {
            steps = app->counters.animationSteps;
            continue;
        }
        // Once a year, the finished frame keeps every rule.
        if (driverIdle(*app)) {
            const int year = toDate(app->drawnSettings.localInstant).year;
            if (year != yearChecked) {
                yearChecked = year;
                ASSERT_EQ(skycheck::checkFinishedSky(*app), "") << "year " << year;
            }
        }
    }
    s.animationMode = kAnimateStopped;
    runUntilIdle(*app);
    EXPECT_EQ(steps, frames);
    EXPECT_EQ(s.localInstant.dayNumber, last);
    const CivilDate end = toDate(s.localInstant);
    EXPECT_EQ(end.year, 3000);
    EXPECT_EQ(end.month, 12);
    EXPECT_EQ(end.day, 31);
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, 21 * 54000);
    EXPECT_EQ(skycheck::checkDerivedFields(s), "");
    EXPECT_EQ(skycheck::checkFinishedSky(*app), "");
    std::printf("civil-day animation: %ld frames from -999/1/1 to 3000/12/31\n", steps);
}

// Animation by the hour through a whole year with every star of the
// catalogue: 8,760 frames later the clock shows the same time a year on.
TEST(SkySoak, HourlyAnimationThroughAYear) {
    ASSERT_TRUE(shipped().loaded);
    std::unique_ptr<AppState> app = freshApp();
    ViewSettings& s = app->currentSettings;
    copyCityIntoSettings(shipped().cities[static_cast<std::size_t>(findCity(shipped().cities, "Sydney"))], s);
    s.daylightSaving = 1;
    s.localInstant.dayNumber = dayNumberFromDate(2027, 1, 1);
    s.localInstant.timeOfDay.setArcSeconds(0.0);
    s.limitingMagnitude = 5.0;
    s.horizonProjection = 0;
    s.showConstellationCodes = 1;
    s.clientWidth = 800;
    s.clientHeight = 600;
    derive(s);
    runUntilIdle(*app);

    constexpr long kFrames = 365 * 24;
    s.animationMode = kAnimateByHour;
    long steps = 0;
    while (steps < kFrames) {
        runRecomputeSlice(*app);
        if (app->counters.animationSteps > steps) {
            steps = app->counters.animationSteps;
        } else if (driverIdle(*app) && steps % 97 == 0) {
            ASSERT_EQ(skycheck::checkFinishedSky(*app), "") << "frame " << steps;
        }
    }
    s.animationMode = kAnimateStopped;
    runUntilIdle(*app);
    EXPECT_EQ(s.localInstant.dayNumber, dayNumberFromDate(2028, 1, 1));
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, 0);
    EXPECT_EQ(skycheck::checkDerivedFields(s), "");
    EXPECT_EQ(skycheck::checkFinishedSky(*app), "");
}

}  // namespace
