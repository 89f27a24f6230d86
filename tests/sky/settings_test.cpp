/*
 * Tests the view settings: the declination cutoff derived from latitude, and the round trip
 * between local and Greenwich instants with their sidereal times. They also cover comparing
 * settings by value, copying a city in, the startup defaults under a fixed clock, initialising the
 * application state, and choosing a time zone from a longitude. Angles are checked in arc-seconds,
 * where a full turn is 1296000 and an hour of time is 54000.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "sky/appstate.h"
#include "sky/settings.h"
#include "sky/startup.h"
#include "sky_test_support.h"

namespace {

using namespace nocturo;
using skytest::clockAt;
using skytest::FixedClock;

// The cutoff is stored as an arc-second angle in [0, 1296000), so negative declinations wrap: -45
// degrees is 1296000 - 162000 = 1134000. North of the equator, and at it, the cutoff is the
// latitude minus 90 degrees. South of it, the cutoff is 90 degrees minus the southern latitude, so
// 30 S gives +60.
TEST(DeclinationCutoff, FollowsTheSignedLatitude) {
    struct Case {
        double latitudeArcSeconds;
        std::int32_t cutoff;
    } cases[] = {
        {45 * 3600.0, 1134000},    // 45 N: -45
        {-30 * 3600.0, 216000},    // 30 S: +60
        {0.0, 972000},             // equator: -90
        {90 * 3600.0, 0},          // north pole: 0
        {-90 * 3600.0, 0},         // south pole: 0
        {-1.0, 323999},            // just south of the equator: +90 less a second
    };
    for (const Case& c : cases) {
        ViewSettings s;
        s.location.first.setArcSeconds(c.latitudeArcSeconds);
        deriveDeclinationCutoff(s);
        EXPECT_EQ(s.declinationCutoff.arcSeconds, c.cutoff) << c.latitudeArcSeconds;
    }
}

TEST(DeriveInstants, LocalAndGreenwichAgreeBothWays) {
    ViewSettings s;
    // -270000 arc-seconds is 75 degrees west.
    s.location.second.setArcSeconds(-270000.0);
    s.timeZone = -5.0;
    s.daylightSaving = 1;
    s.localInstant.dayNumber = dayNumberFromDate(2024, 12, 31);
    s.localInstant.timeOfDay.setArcSeconds(22 * 54000.0);
    deriveFromLocalInstant(s);
    // 22:00 local with daylight saving at zone -5 is 02:00 Greenwich the next day.
    EXPECT_EQ(s.gmtInstant.dayNumber, dayNumberFromDate(2025, 1, 1));
    EXPECT_EQ(s.gmtInstant.timeOfDay.arcSeconds, 2 * 54000);
    EXPECT_EQ(s.greenwichSiderealTime, siderealTime(s.gmtInstant));
    // Local sidereal time adds the longitude of -75 degrees, written as 1026000 (285 degrees) to
    // stay non-negative, modulo a full turn.
    EXPECT_EQ(s.localSiderealTime.arcSeconds,
              (s.greenwichSiderealTime.arcSeconds + 1026000) % 1296000);

    ViewSettings back = s;
    // Clearing the local instant shows that deriveFromGmtInstant rebuilds it from the Greenwich
    // one.
    back.localInstant = DateTime{};
    deriveFromGmtInstant(back);
    EXPECT_EQ(back.localInstant.dayNumber, s.localInstant.dayNumber);
    EXPECT_EQ(back.localInstant.timeOfDay, s.localInstant.timeOfDay);
    EXPECT_TRUE(sameSettings(back, s));
}

// sameSettings must ignore bytes past the name's terminator and an angle's cached radians, yet
// catch each change of value tried below.
TEST(SameSettings, ComparesValuesNotCachesOrTextAfterTheEnd) {
    ViewSettings a;
    std::strcpy(a.cityName, "Paris");
    ViewSettings b = a;
    b.cityName[10] = 'x';  // behind the terminating zero
    b.location.first.radians();  // a filled cache
    EXPECT_TRUE(sameSettings(a, b));

    b = a;
    b.timeZone = 1.0;
    EXPECT_FALSE(sameSettings(a, b));
    b = a;
    b.localInstant.timeOfDay.setArcSeconds(1.0);
    EXPECT_FALSE(sameSettings(a, b));
    b = a;
    b.animationMode = kAnimateByHour;
    EXPECT_FALSE(sameSettings(a, b));
    b = a;
    b.cityName[0] = 'p';
    EXPECT_FALSE(sameSettings(a, b));
}

TEST(CopyCity, ReplacesExactlyPlaceZoneAndName) {
    ViewSettings s;
    s.localInstant.dayNumber = 2451544.5;
    s.viewAzimuth.setArcSeconds(1000.0);
    std::strcpy(s.cityName, "A much longer old name here");
    CityRecord city;
    city.location.first.setArcSeconds(-33 * 3600.0);
    city.location.second.setArcSeconds(151 * 3600.0);
    city.timeZone = 10.0;
    std::strcpy(city.name, "Sydney");
    // The expected settings differ from the old ones only in the three copied fields, so passing
    // sameSettings shows nothing else changed.
    ViewSettings expected = s;
    copyCityIntoSettings(city, s);
    EXPECT_EQ(s.location, city.location);
    EXPECT_EQ(s.timeZone, 10.0);
    EXPECT_STREQ(s.cityName, "Sydney");
    expected.location = city.location;
    expected.timeZone = 10.0;
    std::strcpy(expected.cityName, "Sydney");
    EXPECT_TRUE(sameSettings(s, expected));

    // A name that fills the record without a terminator still ends.
    std::memset(city.name, 'z', sizeof city.name);
    copyCityIntoSettings(city, s);
    // The unterminated name is cut to kCityNameSize - 1 characters, followed by the terminator.
    EXPECT_EQ(std::strlen(s.cityName), static_cast<std::size_t>(kCityNameSize - 1));
}

TEST(StartupSettings, ClockInstantAndDefaults) {
    // The fixed clock reads 21:15:07 local time on 14 March 2023. The startup zone of -5 without
    // daylight saving puts Greenwich at 02:15:07 the next day.
    FixedClock clock(clockAt(2023, 3, 14, 21, 15, 7));
    ViewSettings s;
    s.showEcliptic = 1;  // whatever was there before is overwritten
    std::strcpy(s.cityName, "old");
    setStartupSettings(s);

    EXPECT_EQ(s.localInstant.dayNumber, dayNumberFromDate(2023, 3, 14));
    // Hours, minutes and seconds of time count 54000, 900 and 15 arc-seconds each.
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, 21 * 54000 + 15 * 900 + 7 * 15);
    EXPECT_EQ(s.gmtInstant.dayNumber, dayNumberFromDate(2023, 3, 15));
    EXPECT_EQ(s.gmtInstant.timeOfDay.arcSeconds, 2 * 54000 + 15 * 900 + 7 * 15);
    EXPECT_EQ(s.greenwichSiderealTime, siderealTime(s.gmtInstant));
    EXPECT_EQ(s.localSiderealTime.arcSeconds,
              (s.greenwichSiderealTime.arcSeconds + 1026000) % 1296000);

    // 45 degrees north and 285 degrees east, which is 75 degrees west; the cutoff of 1134000
    // matches the 45 N case above.
    EXPECT_EQ(s.location.first.arcSeconds, 162000);
    EXPECT_EQ(s.location.second.arcSeconds, 1026000);
    EXPECT_EQ(s.timeZone, -5.0);
    EXPECT_STREQ(s.cityName, "");
    EXPECT_EQ(s.declinationCutoff.arcSeconds, 1134000);
    EXPECT_EQ(s.viewAzimuth.arcSeconds, 0);
    EXPECT_EQ(s.horizonProjection, 1);
    EXPECT_EQ(s.showStars, 1);
    EXPECT_EQ(s.showPlanets, 1);
    EXPECT_EQ(s.limitingMagnitude, 3.5);
    EXPECT_EQ(s.percentBright, 20.0);
    EXPECT_EQ(s.gmtPrimary, 0);
    EXPECT_EQ(s.daylightSaving, 0);
    EXPECT_EQ(s.timeShownAsGmt, 0);
    const std::int16_t switches[] = {s.showPlanetNames,      s.showConstellationNames,
                                     s.showConstellationCodes, s.showAltitudeLines,
                                     s.showAzimuthLines,     s.showRightAscensionLines,
                                     s.showDeclinationLines, s.showEcliptic,
                                     s.showCelestialLongitudeLines};
    for (std::int16_t v : switches) EXPECT_EQ(v, 0);
    EXPECT_EQ(s.animationMode, kAnimateStopped);
    EXPECT_EQ(s.clientWidth, 0);
    EXPECT_EQ(s.clientHeight, 0);
}

TEST(InitialiseAppState, BothCopiesEqualEverythingPending) {
    FixedClock clock(clockAt(2024, 1, 2, 3, 4, 5));
    AppState app;
    app.starBlock = skytest::makeCatalogue();
    // These fields are set away from their initial values first, so the test shows that
    // initialiseAppState resets them.
    app.recomputeLevel = 0;
    app.skyDirty = app.headingDirty = app.timeTextDirty = app.placeTextDirty = 0;
    app.stageCursor[3] = app.stageCursor[6] = 100;
    initialiseAppState(app);
    EXPECT_TRUE(sameSettings(app.drawnSettings, app.currentSettings));
    EXPECT_EQ(app.recomputeLevel, LevelPrecession);
    for (int l = 3; l <= 6; ++l) EXPECT_EQ(app.stageCursor[l], 0);
    EXPECT_EQ(app.skyDirty + app.headingDirty + app.timeTextDirty + app.placeTextDirty, 4);
    // Magnitudes run from -1.5 to 6.5 in equal steps: limit 3.5 takes the first 5/8.
    const int expected = countVisibleStars(app.starBlock.data(), kStarCount, 1, 3.5);
    EXPECT_EQ(app.visibleStarCount, expected);
    EXPECT_GT(expected, 1000);

    // With no stars loaded, the visible count is zero.
    AppState empty;
    initialiseAppState(empty);
    EXPECT_EQ(empty.visibleStarCount, 0);
}

}  // namespace

namespace {

// The command line and View From both take the zone from a typed longitude.
TEST(ZoneOfLongitude, NearestWholeHourHalvesAwayFromZero) {
    // One hour of zone is 54000 arc-seconds of longitude, so the rounding boundary is 27000 (7.5
    // degrees). 26999 gives 0 and 27000 gives 1, while -7.5 degrees gives -1 and 172.5 degrees
    // (11.5 hours) gives 12.
    const struct {
        double arcSeconds;
        double zone;
    } cases[] = {
        {0, 0},           {26999, 0},        {27000, 1},        {-26999, 0},
        {-27000, -1},     {-75 * 3600.0, -5}, {139.7 * 3600, 9}, {-(7 * 3600 + 1800), -1},
        {172.5 * 3600, 12}, {-172.5 * 3600, -12},
    };
    for (const auto& c : cases) {
        Angle longitude;
        longitude.setArcSeconds(c.arcSeconds);
        EXPECT_EQ(nocturo::zoneOfLongitude(longitude), c.zone) << c.arcSeconds;
    }
}

}  // namespace
