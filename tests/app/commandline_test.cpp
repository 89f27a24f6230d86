/*
 * Tests for reading command-line flags into a CommandLine (parseCommandLine) and turning that into
 * ViewSettings (buildViewSettings) against a small city list. Parsing handles flag syntax, value
 * ranges and the Help and Version actions; building looks up the city, picks the zone, fixes the
 * instant and derives the sidereal time and declination cutoff. The fixture replaces the clock
 * with a fixed reading through setClockReader, so every result based on now is exact, and TearDown
 * restores the default reader. A separate test checks that the flag table behind the parser agrees
 * with the --help text.
 */
#include "app/commandline.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/calendar.h"
#include "sky/startup.h"

namespace nocturo {
namespace {

using Args = std::vector<std::string>;

// Time as an angle: 15 arc-seconds per second of time, so one hour is 3600 × 15 and one minute is
// 900, used below as 30 * 900 for half an hour.
constexpr std::int32_t kHour = 54000;  // arc-seconds of time
constexpr std::int32_t kDegree = 3600;

// Latitude and longitude come in decimal degrees, negative for south and west, and are stored as
// arc-seconds. At most kCityNameSize - 1 characters of the name are copied.
CityRecord city(const char* name, double latitude, double longitude, double zone) {
    CityRecord c;
    c.location.first = angleFromArcSeconds(latitude * 3600.0);
    c.location.second = angleFromArcSeconds(longitude * 3600.0);
    c.timeZone = zone;
    std::strncpy(c.name, name, kCityNameSize - 1);
    return c;
}

// A short list is enough: the rest of the 82 records stay nameless.
CityList testCities() {
    // The braces value-initialise every record; only indices 0 to 4 get names. Index 3, Toronto,
    // is read back as cities_[3], and the Now test fills index 5.
    CityList cities{};
    cities[0] = city("Athens", 37.0 + 58.0 / 60.0, 23.0 + 43.0 / 60.0, 2.0);
    cities[1] = city("Bombay", 18.0 + 56.0 / 60.0, 72.0 + 51.0 / 60.0, 5.5);
    cities[2] = city("Tokyo", 35.0 + 40.0 / 60.0, 139.0 + 45.0 / 60.0, 9.0);
    cities[3] = city("Toronto", 43.0 + 39.0 / 60.0, -(79.0 + 23.0 / 60.0), -5.0);
    cities[4] = city("Rio de Janeiro", -(22.0 + 54.0 / 60.0), -(43.0 + 14.0 / 60.0), -3.0);
    return cities;
}

// The clock reads Sunday 10 March 2024, 21:15:07 local time.
class CommandLineTest : public ::testing::Test {
protected:
    // Each test starts from the same fixed reading; TearDown's empty reader returns the clock to
    // its default.
    void SetUp() override {
        setClockReader([] { return ClockReading{2024, 3, 10, 21, 15, 7}; });
    }
    void TearDown() override { setClockReader({}); }

    // Parses and builds in one step; failures are reported with EXPECT, so the test goes on with
    // whatever settings were left.
    ViewSettings build(const Args& args) {
        const CommandLine line = parseCommandLine(args);
        EXPECT_EQ(line.action, CommandLineAction::Run) << line.error;
        ViewSettings s;
        std::string error;
        EXPECT_TRUE(buildViewSettings(line, cities_, s, error)) << error;
        return s;
    }

    CityList cities_ = testCities();
};

// The clock's date as a day number; 2000/1/1 gives 2451544.5 below, so a whole day starts at .5.
const double kClockDay = dayNumberFromDate(2024, 3, 10);
// 21:15:07 is 76507 seconds, times 15 gives 1147605 arc-seconds of time.
const std::int32_t kClockTime = (21 * 3600 + 15 * 60 + 7) * 15;

// The parsed defaults are an 800x600 picture with nothing given and no output, and the built
// settings equal the start-up ones, both taken under the same fixed clock.
TEST_F(CommandLineTest, NoFlagsGiveTheStartUpSettings) {
    ViewSettings startup;
    setStartupSettings(startup);
    const CommandLine line = parseCommandLine({});
    EXPECT_EQ(line.width, 800);
    EXPECT_EQ(line.height, 600);
    EXPECT_FALSE(line.placeGiven());
    EXPECT_FALSE(line.instantGiven());
    EXPECT_FALSE(line.wantsOutput());
    EXPECT_TRUE(sameSettings(build({}), startup));
}

// Each text is built alone and compared as signed arc-seconds; "12.25" is 12°15', and "-0 30"
// shows the minus applying to the whole angle, giving -30'. A typed latitude must clear the city
// name and leave the default zone and longitude.
TEST_F(CommandLineTest, TypedLatitudeReadsTheHemisphereLetter) {
    struct Case {
        std::string text;
        std::int32_t arcSeconds;
    };
    const Case cases[] = {
        {"45 30 S", -(45 * kDegree + 30 * 60)},
        {"45 30 N", 45 * kDegree + 30 * 60},
        {"45\xC2\xB0 30.0' S", -(45 * kDegree + 30 * 60)},  // as the panel shows it
        {"45 30   S", -(45 * kDegree + 30 * 60)},
        {"12.25", 12 * kDegree + 15 * 60},
        {"90 0 S", -90 * kDegree},
        {"0", 0},
        // The letter after the degrees, glued, in either case; the degree
        // sign and the minute mark; a minus for the whole angle.
        {"33 S", -33 * kDegree},
        {"33.5S", -(33 * kDegree + 30 * 60)},
        {"33.5 S", -(33 * kDegree + 30 * 60)},
        {"33 s", -33 * kDegree},
        {"45 30 s", -(45 * kDegree + 30 * 60)},
        {"33\xC2\xB0 S", -33 * kDegree},
        {"33\xB0" "52' S", -(33 * kDegree + 52 * 60)},
        {"-33 52", -(33 * kDegree + 52 * 60)},
        {"-0 30", -30 * 60},
        {"-33", -33 * kDegree},
        {"33 n", 33 * kDegree},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ViewSettings s = build({"--latitude", c.text});
        EXPECT_EQ(s.location.first.signedArcSeconds(), c.arcSeconds);
        EXPECT_EQ(s.cityName[0], '\0');
        // The cutoff follows the latitude; the zone and longitude stay.
        ViewSettings expected = s;
        deriveDeclinationCutoff(expected);
        EXPECT_EQ(s.declinationCutoff, expected.declinationCutoff);
        EXPECT_EQ(s.timeZone, -5.0);
        EXPECT_EQ(s.location.second.signedArcSeconds(), -75 * kDegree);
    }
    // The cutoff is 90 degrees less the latitude's size: 45°30' S gives 44°30'.
    EXPECT_EQ(build({"--latitude", "45 30 S"}).declinationCutoff.arcSeconds,
              44 * kDegree + 30 * 60);
}

// A typed longitude sets the zone to longitude / 15 hours, rounded to a whole hour with a half
// going away from zero: 7°30' W is -0.5 h, giving -1; 82°30' W is -5.5 h, giving -6; 79° E gives
// 5; "-0 30" gives 0. A --zone flag wins in either order.
TEST_F(CommandLineTest, TypedLongitudeSetsTheZoneUnlessOneIsGiven) {
    struct Case {
        Args args;
        std::int32_t arcSeconds;
        double zone;
    };
    const Case cases[] = {
        {{"--longitude", "7 30 W"}, -(7 * kDegree + 30 * 60), -1.0},
        {{"--longitude", "7 30 E"}, 7 * kDegree + 30 * 60, 1.0},
        {{"--longitude", "82 30 W"}, -(82 * kDegree + 30 * 60), -6.0},
        {{"--longitude", "0"}, 0, 0.0},
        {{"--longitude", "180 0 E"}, -180 * kDegree, -12.0},  // 180 E is 180 W on the circle
        {{"--longitude", "7 30 W", "--zone", "5.5"}, -(7 * kDegree + 30 * 60), 5.5},
        {{"--zone", "5.5", "--longitude", "7 30 W"}, -(7 * kDegree + 30 * 60), 5.5},
        {{"--zone", "-3.5"}, -75 * kDegree, -3.5},
        {{"--longitude", "79W"}, -79 * kDegree, -5.0},
        {{"--longitude", "79\xC2\xB0 W"}, -79 * kDegree, -5.0},
        {{"--longitude", "79 e"}, 79 * kDegree, 5.0},
        {{"--longitude", "79E"}, 79 * kDegree, 5.0},
        {{"--longitude", "-79 24"}, -(79 * kDegree + 24 * 60), -5.0},
        {{"--longitude", "-0 30"}, -30 * 60, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const ViewSettings s = build(c.args);
        EXPECT_EQ(s.location.second.signedArcSeconds(), c.arcSeconds);
        EXPECT_EQ(s.timeZone, c.zone);
        // Now stays the true instant (the clock is on UTC-5: 2:15:07 on the
        // 11th at Greenwich), shown in the place's zone.
        EXPECT_EQ(s.gmtInstant.dayNumber, kClockDay + 1.0);
        // 21:15:07 at zone -5 plus 5 hours is 26:15:07, which wraps to 2:15:07 on the next day.
        EXPECT_EQ(s.gmtInstant.timeOfDay.arcSeconds, kClockTime + 5 * kHour - 24 * kHour);
        // The instant stays fixed whatever the zone; only the local display moves, with no summer
        // time.
        const DateTime local = toLocal(s.gmtInstant, 0, c.zone);
        EXPECT_EQ(s.localInstant.dayNumber, local.dayNumber);
        EXPECT_EQ(s.localInstant.timeOfDay, local.timeOfDay);
        EXPECT_EQ(s.daylightSaving, 0);
        // Local sidereal time is Greenwich sidereal time plus the longitude.
        EXPECT_EQ(s.localSiderealTime, s.greenwichSiderealTime + s.location.second);
    }
}

// Lookup ignores case; the settings take the record's place, zone and stored spelling. A --zone
// flag replaces the zone but keeps the name.
TEST_F(CommandLineTest, CityGivesItsPlaceAndZoneWithoutRegardToCase) {
    for (const char* name : {"toronto", "TORONTO", "Toronto"}) {
        SCOPED_TRACE(name);
        const ViewSettings s = build({"--city", name});
        EXPECT_EQ(s.location, cities_[3].location);
        EXPECT_EQ(s.timeZone, -5.0);
        EXPECT_STREQ(s.cityName, "Toronto");
    }
    EXPECT_EQ(build({"--city", "Bombay"}).timeZone, 5.5);  // zones are not rounded
    EXPECT_STREQ(build({"--city", "rio de janeiro"}).cityName, "Rio de Janeiro");
    const ViewSettings zoned = build({"--city", "toronto", "--zone", "-4"});
    EXPECT_EQ(zoned.timeZone, -4.0);
    EXPECT_STREQ(zoned.cityName, "Toronto");
    // A southern city's cutoff lies north of the equator.
    EXPECT_EQ(build({"--city", "Rio de Janeiro"}).declinationCutoff.signedArcSeconds(),
              (90 - 22) * kDegree - 54 * 60);
}

// An unknown name passes parsing, since it is only text, and fails in building with a message
// quoting it and a close name. closeCityNames gives its best match first, its third argument caps
// the count, and names too far off give none.
TEST_F(CommandLineTest, UnknownCityIsRefusedWithCloseNames) {
    const CommandLine line = parseCommandLine({"--city", "Toronot"});
    ASSERT_EQ(line.action, CommandLineAction::Run);
    ViewSettings s;
    std::string error;
    EXPECT_FALSE(buildViewSettings(line, cities_, s, error));
    EXPECT_NE(error.find("unknown city \"Toronot\""), std::string::npos) << error;
    EXPECT_NE(error.find("\"Toronto\""), std::string::npos) << error;

    EXPECT_EQ(closeCityNames(cities_, "tok").front(), "Tokyo");
    EXPECT_EQ(closeCityNames(cities_, "Janeiro").front(), "Rio de Janeiro");
    EXPECT_EQ(closeCityNames(cities_, "Athns", 1), std::vector<std::string>{"Athens"});
    EXPECT_TRUE(closeCityNames(cities_, "xyzzy").empty());  // nothing worth offering
}

// With --gmt the date and time are Greenwich time. Noon on 2000/1/1 gives 1010295 arc-seconds of
// sidereal time, 18h 42m 33s. gmtPrimary is set because the instant itself was given as Greenwich
// time.
TEST_F(CommandLineTest, GreenwichInstantGivesTheSiderealTime) {
    const ViewSettings s = build({"--gmt", "--date", "2000/1/1", "--time", "12:00:00"});
    EXPECT_EQ(s.timeShownAsGmt, 1);
    EXPECT_EQ(s.gmtInstant.dayNumber, 2451544.5);
    EXPECT_EQ(s.gmtInstant.timeOfDay.arcSeconds, 12 * kHour);
    EXPECT_EQ(s.greenwichSiderealTime.arcSeconds, 1010295);
    // Local time follows at zone -5.
    EXPECT_EQ(s.localInstant.dayNumber, 2451544.5);
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, 7 * kHour);
    EXPECT_EQ(s.gmtPrimary, 1);
}

TEST_F(CommandLineTest, PartsOfTheInstantKeepTheClockInTheChosenSystem) {
    // A date alone keeps the clock's time of day.
    ViewSettings s = build({"--date", "2000/1/1"});
    EXPECT_EQ(s.localInstant.dayNumber, 2451544.5);
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, kClockTime);
    EXPECT_EQ(s.gmtInstant.dayNumber, 2451545.5);  // 21:15 at zone -5 is 2:15 next day
    EXPECT_EQ(s.timeShownAsGmt, 0);

    // A time alone keeps today's date.
    s = build({"--time", "3:30"});
    EXPECT_EQ(s.localInstant.dayNumber, kClockDay);
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, 3 * kHour + 30 * 900);

    // In Greenwich time "today" is already the 11th.
    s = build({"--gmt", "--time", "3:00:00"});
    EXPECT_EQ(s.gmtInstant.dayNumber, kClockDay + 1.0);
    EXPECT_EQ(s.gmtInstant.timeOfDay.arcSeconds, 3 * kHour);
    EXPECT_EQ(s.localInstant.dayNumber, kClockDay);
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, 22 * kHour);

    // --gmt alone only shows the clock's instant as Greenwich time.
    s = build({"--gmt"});
    EXPECT_EQ(s.timeShownAsGmt, 1);
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, kClockTime);
    EXPECT_EQ(s.gmtPrimary, 0);
}

// Tokyo at zone 9: 21:00 local is 12:00 Greenwich time. Summer time moves zone -5 to -4, so 12:00
// local is 16:00 Greenwich time.
TEST_F(CommandLineTest, InstantFollowsThePlaceAndDaylightSaving) {
    // The local time given is the time at the chosen place.
    ViewSettings s = build({"--city", "Tokyo", "--date", "2024/1/15", "--time", "21:00:00"});
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, 21 * kHour);
    EXPECT_EQ(s.gmtInstant.timeOfDay.arcSeconds, 12 * kHour);

    s = build({"--daylight-saving", "--date", "2024/7/1", "--time", "12:00:00"});
    EXPECT_EQ(s.daylightSaving, 1);
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, 12 * kHour);
    EXPECT_EQ(s.gmtInstant.timeOfDay.arcSeconds, 16 * kHour);

    // Text forms of the date: a year alone, a carried day, years before 1.
    EXPECT_EQ(build({"--date", "1992"}).localInstant.dayNumber, dayNumberFromDate(1992, 1, 1));
    EXPECT_EQ(build({"--date", "1992/2/30"}).localInstant.dayNumber, dayNumberFromDate(1992, 3, 1));
    EXPECT_EQ(build({"--date", "-999/1/1"}).localInstant.dayNumber, 1356173.5);
    EXPECT_EQ(build({"--date", "2026-12-24"}).localInstant.dayNumber,
              dayNumberFromDate(2026, 12, 24));
    EXPECT_EQ(build({"--date", "-500-3-15"}).localInstant.dayNumber, dayNumberFromDate(-500, 3, 15));
    EXPECT_EQ(build({"--date", "2026-12"}).localInstant.dayNumber, dayNumberFromDate(2026, 12, 1));
    // Decimal hours: 12.5 is 12:30.
    EXPECT_EQ(build({"--time", "12.5"}).localInstant.timeOfDay.arcSeconds, 12 * kHour + 30 * 900);
}

// Now, wherever the computer and the place are: the true instant (here
// 12:00:00 Greenwich time), shown in the place's zone, with summer time
// exactly when the place keeps the computer's own standard zone and the
// computer is on summer time.
TEST_F(CommandLineTest, NowIsTheTrueInstantWhereverTheComputerAndThePlaceAre) {
    // The loop changes the process zone through TZ and tzset; the saved value is put back after
    // the loop.
    std::optional<std::string> savedZone;
    if (const char* tz = std::getenv("TZ")) savedZone = tz;
    // Sydney is added to this test's copy of the list only; the fixture builds a fresh list for
    // each test.
    cities_[5] = city("Sydney", -(33.0 + 52.0 / 60.0), 151.0 + 13.0 / 60.0, 10.0);
    constexpr std::int64_t kJuly = 1782907200;     // 2026/7/1 12:00:00 Greenwich time
    constexpr std::int64_t kJanuary = 1768478400;  // 2026/1/15 12:00:00
    struct Case {
        const char* computerZone;
        std::int64_t at;
        const char* city;  // nullptr: the default place, zone -5
        int localMinutes;  // of the day, at the place
        std::int16_t daylightSaving;
    };
    // Each row is 12:00 Greenwich time at the place's zone plus summer time. Toronto from Tokyo in
    // July is 12 - 5 = 7:00 with none, as the computer's zone is not the place's; from Toronto in
    // July the zones match and the computer keeps summer time, giving 8:00. Sydney in January is
    // 12 + 10 + 1 = 23:00.
    const Case cases[] = {
        // Toronto seen from Tokyo: once 14 hours off.
        {"Asia/Tokyo", kJuly, "Toronto", 7 * 60, 0},
        {"Asia/Tokyo", kJuly, "Tokyo", 21 * 60, 0},
        {"America/Toronto", kJuly, "Toronto", 8 * 60, 1},
        {"America/Toronto", kJanuary, "Toronto", 7 * 60, 0},
        {"America/Toronto", kJuly, nullptr, 8 * 60, 1},
        {"America/Toronto", kJuly, "Tokyo", 21 * 60, 0},
        // Sydney in its summer: once an hour late.
        {"Australia/Sydney", kJanuary, "Sydney", 23 * 60, 1},
        {"Australia/Sydney", kJuly, "Sydney", 22 * 60, 0},
        {"Australia/Sydney", kJanuary, "Tokyo", 21 * 60, 0},
        {"Australia/Sydney", kJanuary, "Rio de Janeiro", 9 * 60, 0},
        {"UTC", kJanuary, "Bombay", 17 * 60 + 30, 0},
        {"UTC", kJuly, "Athens", 14 * 60, 0},
        {"Asia/Kolkata", kJuly, "Bombay", 17 * 60 + 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.computerZone) + (c.at == kJuly ? " July " : " January ") +
                     (c.city ? c.city : "default place"));
        setenv("TZ", c.computerZone, 1);
        tzset();
        // The reader returns the reading for the fixed moment c.at.
        setClockReader([at = c.at] { return clockReadingAt(at); });
        Args args = {"--positions", "p.csv"};
        // Without a city the default place, zone -5, is used.
        if (c.city) args.insert(args.end(), {"--city", c.city});
        const CommandLine line = parseCommandLine(args);
        ViewSettings s;
        std::string error;
        ASSERT_TRUE(buildViewSettings(line, cities_, s, error)) << error;
        const double day = dayNumberFromDate(2026, c.at == kJuly ? 7 : 1, c.at == kJuly ? 1 : 15);
        EXPECT_EQ(day, s.gmtInstant.dayNumber);
        EXPECT_EQ(12 * kHour, s.gmtInstant.timeOfDay.arcSeconds);
        EXPECT_EQ(c.daylightSaving, s.daylightSaving);
        EXPECT_EQ(c.localMinutes * 900, s.localInstant.timeOfDay.arcSeconds);
        EXPECT_EQ(day, s.localInstant.dayNumber);
        // The Greenwich sidereal time must be the one computed from the Greenwich instant.
        EXPECT_EQ(siderealTime(s.gmtInstant), s.greenwichSiderealTime);

        // Summer time given by the user is kept; the instant is still the true one.
        const ViewSettings summer =
            build(c.city ? Args{"--daylight-saving", "--city", c.city} : Args{"--daylight-saving"});
        EXPECT_EQ(1, summer.daylightSaving);
        EXPECT_EQ(12 * kHour, summer.gmtInstant.timeOfDay.arcSeconds);
    }
    // TZ is restored, or removed when it had no value before the test.
    if (savedZone) {
        setenv("TZ", savedZone->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// --zenith turns the horizon projection off; --no-moon, --no-stars and --no-planets turn their
// bodies off; --constellations codes sets codes and not names; --lines sets exactly the named
// kinds of line. No animation is set.
TEST_F(CommandLineTest, ViewAndOptionFlags) {
    const ViewSettings s =
        build({"--towards", "180 0", "--zenith", "--magnitude", "4.5", "--bright", "50",
               "--no-stars", "--no-planets", "--planet-names", "--constellations", "codes",
               "--lines", "altitude,ecliptic,right-ascension", "--no-moon"});
    EXPECT_EQ(s.viewAzimuth.arcSeconds, 180 * kDegree);
    EXPECT_EQ(s.horizonProjection, 0);
    EXPECT_EQ(s.limitingMagnitude, 4.5);
    EXPECT_EQ(s.percentBright, 50.0);
    EXPECT_EQ(s.showStars, 0);
    EXPECT_EQ(s.showPlanets, 0);
    EXPECT_EQ(s.showMoon, 0);
    EXPECT_EQ(s.showPlanetNames, 1);
    EXPECT_EQ(s.showConstellationCodes, 1);
    EXPECT_EQ(s.showConstellationNames, 0);
    EXPECT_EQ(s.showAltitudeLines, 1);
    EXPECT_EQ(s.showEcliptic, 1);
    EXPECT_EQ(s.showRightAscensionLines, 1);
    EXPECT_EQ(s.showAzimuthLines, 0);
    EXPECT_EQ(s.showDeclinationLines, 0);
    EXPECT_EQ(s.showCelestialLongitudeLines, 0);
    EXPECT_EQ(s.animationMode, kAnimateStopped);

    // The = form works as well as a separate value. A sum of 6 over the six line flags shows each
    // is 1.
    const ViewSettings all = build({"--constellations=names", "--lines=altitude,azimuth,"
                                    "declination,right-ascension,ecliptic,longitude"});
    EXPECT_EQ(all.showMoon, 1);  // on unless asked otherwise
    EXPECT_EQ(all.showConstellationNames, 1);
    EXPECT_EQ(all.showConstellationCodes, 0);
    EXPECT_EQ(all.showAzimuthLines + all.showDeclinationLines + all.showCelestialLongitudeLines +
                  all.showAltitudeLines + all.showRightAscensionLines + all.showEcliptic,
              6);

    // An azimuth of 370° wraps to 10°; the degree sign and minute mark are read, so 90° 30.0' is
    // 90 × 3600 + 1800.
    EXPECT_EQ(build({"--towards", "370 0"}).viewAzimuth.arcSeconds, 10 * kDegree);
    EXPECT_EQ(build({"--towards", "90\xC2\xB0 30.0'"}).viewAzimuth.arcSeconds, 90 * kDegree + 1800);
    // The = form lets a value start with a minus.
    EXPECT_EQ(build({"--magnitude=-1.5"}).limitingMagnitude, -1.5);
    EXPECT_EQ(build({"--bright", "0"}).percentBright, 0.0);
}

// Parsing alone: the two paths, a WxH size, and the given-or-not queries. A latitude or city
// counts as a place, --zone alone does not; --time counts as an instant, --gmt alone does not.
TEST_F(CommandLineTest, OutputsSizeAndWhatWasGiven) {
    const CommandLine line = parseCommandLine(
        {"--render", "sky.png", "--positions=pos.csv", "--size", "1024x768", "--latitude=10"});
    ASSERT_EQ(line.action, CommandLineAction::Run) << line.error;
    EXPECT_EQ(line.renderPath, "sky.png");
    EXPECT_EQ(line.positionsPath, "pos.csv");
    EXPECT_EQ(line.width, 1024);
    EXPECT_EQ(line.height, 768);
    EXPECT_TRUE(line.wantsOutput());
    EXPECT_TRUE(line.placeGiven());
    EXPECT_FALSE(line.instantGiven());
    EXPECT_EQ(line.latitude->arcSeconds, 10 * kDegree);

    // A height of 4000 is accepted, while a width of 5000 is refused among the error cases.
    EXPECT_EQ(parseCommandLine({"--size", "1x4000"}).height, 4000);
    EXPECT_TRUE(parseCommandLine({"--city", "x"}).placeGiven());
    EXPECT_TRUE(parseCommandLine({"--time", "1"}).instantGiven());
    EXPECT_FALSE(parseCommandLine({"--zone", "1"}).placeGiven());
    EXPECT_FALSE(parseCommandLine({"--gmt"}).instantGiven());
}

// --help, -h and --version win even after a bad value or an unknown flag.
TEST_F(CommandLineTest, HelpAndVersionWinOverEverything) {
    EXPECT_EQ(parseCommandLine({"--help"}).action, CommandLineAction::Help);
    EXPECT_EQ(parseCommandLine({"--date", "abc", "-h"}).action, CommandLineAction::Help);
    EXPECT_EQ(parseCommandLine({"--bogus", "--version"}).action, CommandLineAction::Version);

    const std::string usage = commandLineUsage();
    for (const char* flag :
         {"--render", "--positions", "--size", "--city", "--latitude", "--longitude", "--zone",
          "--date", "--time", "--gmt", "--daylight-saving", "--towards", "--zenith", "--magnitude",
          "--bright", "--no-stars", "--no-planets", "--no-moon", "--planet-names", "--constellations",
          "--lines", "--help", "--version"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}

// The flag table gives both the parser and --help: every flag is listed once
// at the start of a line, and the parser reads each as its row says.
TEST(CommandLineFlagTable, EveryFlagIsListedOnceAndReadAsItsRowSays) {
    const std::string usage = commandLineUsage();
    ASSERT_GE(commandLineFlags().size(), 30u);
    for (const CommandLineFlag& flag : commandLineFlags()) {
        SCOPED_TRACE(flag.name);
        // A listing is a line starting with two spaces and the name followed by a space or
        // newline, so a longer flag sharing the start is not counted; each flag must have exactly
        // one.
        const std::string head = std::string("\n  ") + flag.name;
        std::size_t listed = 0;
        for (std::size_t at = usage.find(head); at != std::string::npos; at = usage.find(head, at + 1)) {
            const char after = usage[at + head.size()];
            if (after == ' ' || after == '\n') ++listed;
        }
        EXPECT_EQ(listed, 1u);
        ASSERT_NE(flag.help, nullptr);
        // Given alone: an action flag yields its action; a switch has no value text and no reader,
        // sets its bool member, read through the pointer-to-member, and refuses "=1"; any other
        // flag needs a reader and value text and reports "needs a value".
        const CommandLine alone = parseCommandLine({flag.name});
        if (flag.action != CommandLineAction::Run) {
            EXPECT_EQ(alone.action, flag.action);
        } else if (flag.sets != nullptr) {
            EXPECT_EQ(flag.value, nullptr) << "a switch shows no value";
            EXPECT_EQ(flag.read, nullptr);
            EXPECT_TRUE(alone.*(flag.sets));
            EXPECT_NE(parseCommandLine({std::string(flag.name) + "=1"}).error.find("takes no value"),
                      std::string::npos);
        } else {
            ASSERT_NE(flag.read, nullptr);
            ASSERT_NE(flag.value, nullptr);
            EXPECT_EQ(alone.action, CommandLineAction::Error);
            EXPECT_EQ(alone.error, std::string(flag.name) + " needs a value");
        }
    }
    // Each section once, in the order of a run: what to write, where, when, what to draw.
    std::size_t last = 0;
    for (const char* heading : {"\nOutput:\n", "\nPlace:\n", "\nInstant (", "\nView:\n",
                                "\nTime-lapse (", "\nOther:\n"}) {
        const std::size_t at = usage.find(heading);
        ASSERT_NE(at, std::string::npos) << heading;
        EXPECT_GT(at, last) << heading;
        last = at;
    }
    // The = form does not match an action flag, so --help=1 is an unknown flag rather than Help.
    EXPECT_EQ(parseCommandLine({"--help=1"}).error, "unknown flag \"--help\" (see --help)");
}

// Every bad command line is refused with a message naming what is wrong.
TEST(CommandLineErrors, BadFlagsAndValuesAreRefused) {
    // Each case must give the Error action, and the message must contain every listed text: the
    // flag, and often the value quoted, the valid limit such as 32767/12/31, the word "ambiguous"
    // with the form to use instead, or both clashing flags.
    struct Case {
        Args args;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {{"--bogus"}, {"unknown flag", "--bogus"}},
        {{"-x"}, {"unexpected argument", "-x"}},
        {{"sky.png"}, {"unexpected argument", "sky.png"}},
        {{"--date"}, {"--date", "needs a value"}},
        {{"--render"}, {"--render", "needs a value"}},
        {{"--render", ""}, {"--render"}},
        {{"--gmt=1"}, {"--gmt", "takes no value"}},
        {{"--no-moon=yes"}, {"--no-moon", "takes no value"}},
        {{"--date", "abc"}, {"--date", "\"abc\""}},
        {{"--date", "2000/1/"}, {"--date", "2000/1/"}},
        {{"--date", "2000/1/1 12:00"}, {"--date"}},
        {{"--date", "99999/1/1"}, {"--date", "99999"}},
        {{"--date", "32767/13/1"}, {"--date", "32767/13/1", "32767/12/31"}},
        {{"--date", "-32768/0/1"}, {"--date", "-32768/1/1"}},
        {{"--time", "noon"}, {"--time", "noon"}},
        {{"--time", "12:"}, {"--time"}},
        {{"--time", "12 : 30"}, {"--time"}},
        {{"--time", "inf"}, {"--time", "inf"}},
        {{"--size", "0x0"}, {"--size", "0x0"}},
        {{"--size", "5000x10"}, {"--size", "5000x10"}},
        {{"--size", "800"}, {"--size"}},
        {{"--size", "800x600x2"}, {"--size"}},
        {{"--size", "-800x600"}, {"--size"}},
        {{"--magnitude", "9"}, {"--magnitude", "\"9\""}},
        {{"--magnitude", "-1.6"}, {"--magnitude"}},
        {{"--magnitude", "3.5x"}, {"--magnitude", "3.5x"}},
        {{"--magnitude", "nan"}, {"--magnitude"}},
        {{"--magnitude", ""}, {"--magnitude"}},
        {{"--bright", "101"}, {"--bright"}},
        {{"--bright", "-1"}, {"--bright"}},
        {{"--zone", "nan"}, {"--zone", "nan"}},
        {{"--zone", "inf"}, {"--zone"}},
        {{"--zone", "14.5"}, {"--zone"}},
        {{"--zone", "-5h"}, {"--zone"}},
        {{"--latitude", "north"}, {"--latitude", "north"}},
        {{"--latitude", "45 30 x"}, {"--latitude", "either case"}},
        {{"--latitude", "45 30 W"}, {"--latitude"}},
        {{"--latitude", "45 S 30"}, {"--latitude"}},
        {{"--latitude", "33 52 10 S"}, {"--latitude"}},
        // A minus and a letter together: which did the user mean?
        {{"--latitude", "-33 52 S"}, {"--latitude", "ambiguous", "\"-33 52\""}},
        {{"--latitude", "-33 N"}, {"--latitude", "ambiguous"}},
        {{"--latitude=-33s"}, {"--latitude", "ambiguous"}},
        {{"--longitude", "-79 24 W"}, {"--longitude", "ambiguous", "\"79 24 W\""}},
        {{"--longitude", "-79E"}, {"--longitude", "ambiguous"}},
        {{"--date", "2000-1/1"}, {"--date"}},
        {{"--date", "2000-1-"}, {"--date"}},
        {{"--date", "2000/1-1"}, {"--date"}},
        {{"--latitude", "95 0 N"}, {"--latitude", "range"}},
        {{"--latitude", "1e999"}, {"--latitude"}},
        {{"--longitude", "75 0 S"}, {"--longitude"}},
        {{"--longitude", "181 0 W"}, {"--longitude", "range"}},
        {{"--longitude", "75 0 W extra"}, {"--longitude"}},
        {{"--towards", "south"}, {"--towards", "south"}},
        {{"--towards", "180 0 0"}, {"--towards"}},
        {{"--city", "  "}, {"--city"}},
        {{"--constellations", "both"}, {"--constellations", "both"}},
        {{"--lines", "altitude,foo"}, {"--lines", "altitude,foo"}},
        {{"--lines", ""}, {"--lines"}},
        {{"--lines", "altitude,"}, {"--lines"}},
        {{"--city", "Toronto", "--latitude", "1 0 N"}, {"--city", "--latitude"}},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Each argument is shown in brackets, so empty and spaced values are visible in the trace.
        for (const std::string& a : c.args) shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.action, CommandLineAction::Error);
        for (const std::string& m : c.mentions) {
            EXPECT_NE(line.error.find(m), std::string::npos) << line.error;
        }
    }
}

}  // namespace
}  // namespace nocturo
