/*
 * Checks the precise position model in four ways. Rows of a reference table of altitudes and
 * azimuths are replayed through the star, planet and Moon steps, and their angular errors are
 * bounded. The switch between the classic and precise models is shown to change sidereal time and
 * places of date, and to restore the classic results exactly when turned off. A sidereal-day
 * animation is checked for steadiness across the new year, and the star-motion parser is fed good
 * and bad lines. The catalogues load once and are shared by every test, and separation is the
 * common error measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catalog/planets.h"
#include "catalog/starmotion.h"
#include "catalog/stars.h"
#include "sky/animation.h"
#include "sky/moon.h"
#include "sky/planetpositions.h"
#include "sky/precise.h"
#include "sky/stages.h"
#include "sky_test_support.h"

namespace {

using namespace nocturo;
using skytest::kDeg;

// One second of arc in radians, since kDeg converts degrees to radians here.
constexpr double kArcSecond = kDeg / 3600.0;

struct Catalogues {
    std::vector<StarRecord> stars;
    std::vector<StarMotion> motions;
    PlanetTable planets{};
};

// Loads the three data files on the first call and keeps them for the rest of the run. A failed
// load shows up as a failure in whichever test calls this first, and later callers get whatever
// was read.
const Catalogues& catalogues() {
    static const Catalogues c = [] {
        Catalogues k;
        const std::string dir = NOCTURO_SOURCE_DATADIR;
        EXPECT_TRUE(loadStarCatalogue(dir + "/stars2.dat", k.stars).ok);
        EXPECT_TRUE(loadStarMotions(dir + "/starmotion.dat", k.motions).ok);
        EXPECT_TRUE(loadPlanetCatalogue(dir + "/planets.dat", k.planets).ok);
        return k;
    }();
    return c;
}

// Great-circle angle between two directions given as (longitude, latitude) pairs in radians, so it
// serves for azimuth with altitude as well as for right ascension with declination. Taking atan2
// of the cross-product length over the dot product keeps separations of a few arc-seconds
// accurate, where acos of a dot product near 1 would lose them.
double separation(double az1, double alt1, double az2, double alt2) {
    const double c = std::sin(alt1) * std::sin(alt2) +
                     std::cos(alt1) * std::cos(alt2) * std::cos(az1 - az2);
    const double s = std::hypot(std::cos(alt2) * std::sin(az1 - az2),
                                std::cos(alt1) * std::sin(alt2) -
                                    std::sin(alt1) * std::cos(alt2) * std::cos(az1 - az2));
    return std::atan2(s, c);
}

// Builds settings for a Greenwich instant and place with precise positions on. Latitude and
// longitude come in minutes of arc, hence the factor 60. Seconds of time become seconds of arc at
// 15 each, so 7200 s gives 108000", two hours of turn. The derived fields and the declination
// cutoff are filled last, from these inputs.
ViewSettings preciseAt(double day, int seconds, double latMin, double lonMin) {
    ViewSettings s;
    s.location.first.setArcSeconds(latMin * 60.0);
    s.location.second.setArcSeconds(lonMin * 60.0);
    s.gmtInstant.dayNumber = day;
    s.gmtInstant.timeOfDay.setArcSeconds(seconds * 15.0);
    s.precisePositions = 1;
    deriveFromGmtInstant(s);
    deriveDeclinationCutoff(s);
    return s;
}

// Precise positions against astropy (tools/precise_reference.py): stars,
// the Sun, the planets and the Moon, altitude and azimuth from the stages.
TEST(PrecisePositions, AgreeWithAnIndependentReference) {
    const Catalogues& cat = catalogues();
    ASSERT_EQ(cat.motions.size(), cat.stars.size());
    std::ifstream in(std::string(NOCTURO_TEST_FIXTURES) + "/precise_reference.csv");
    std::string line;
    // Worst error by kind and era ("modern": 1900-2100; stars 1990-2010).
    std::map<std::string, double> worst;
    std::map<std::string, int> counted;
    std::string lastKey;
    // Per-instant state, reused while consecutive rows share the same day, time and place.
    ViewSettings s;
    PlanetTable planets{};
    MoonRecord moon;
    PreciseFrame frame;
    while (std::getline(in, line)) {
        // Skips blank lines, comments and any line starting with 'd'; a data row starts with its
        // day number.
        if (line.empty() || line[0] == '#' || line[0] == 'd') continue;
        double day = 0.0, latMin = 0.0, lonMin = 0.0, alt = 0.0, az = 0.0;
        int seconds = 0, index = 0;
        char kind[16] = {};
        // Each row holds the day, seconds of time, latitude and longitude in minutes, kind, index,
        // and the reference altitude and azimuth in degrees. The %15[a-z] conversion leaves room
        // in kind for its terminator.
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%d,%lf,%lf,%15[a-z],%d,%lf,%lf", &day, &seconds,
                              &latMin, &lonMin, kind, &index, &alt, &az),
                  8)
            << line;
        // The key is the row up to its kind field, that is, the instant and place. If no kind is
        // found, find returns npos and the whole line becomes the key.
        const std::string key = line.substr(0, line.find(",star") == std::string::npos
                                                   ? line.find(",planet") == std::string::npos
                                                         ? line.find(",moon")
                                                         : line.find(",planet")
                                                   : line.find(",star"));
        // Only a new instant or place redoes the frame, the planets and the Moon, so rows for one
        // instant should be adjacent; otherwise the work is merely repeated. The planet table is
        // recopied from the catalogue each time because the steps write their results into it.
        if (key != lastKey) {
            lastKey = key;
            s = preciseAt(day, seconds, latMin, lonMin);
            frame = preciseFrame(s.gmtInstant);
            planets = cat.planets;
            computePlanetPositions(planets, s, LevelHorizontal, 300);
            placeBodiesPrecisely(planets, s, 300);
            moon = MoonRecord{};
            computeMoonPosition(moon, planets[kSunRecord], s, LevelHorizontal, 300);
        }
        // Rows whose reference altitude is under 0.2 degrees are skipped, since the program
        // computes no altitude for such bodies.
        if (alt < 0.2) continue;  // below the horizon: no altitude is computed
        SCOPED_TRACE(line);
        // Julian years from day 2451545.0; for example, day 2451726.5 gives about 2000.50.
        const double year = 2000.0 + (day - 2451545.0) / 365.25;
        StarRecord got;
        const std::string k = kind;
        if (k == "star") {
            // A fresh copy of the catalogue record goes through the precise placement first, then
            // the latitude step, then the horizontal step.
            got = cat.stars[static_cast<std::size_t>(index)];
            placeStarPrecisely(got, &cat.motions[static_cast<std::size_t>(index)], frame);
            advanceStar(got, s, LevelLatitude, 300);
            advanceStar(got, s, LevelHorizontal, 300);
        } else if (k == "planet") {
            got = planets[static_cast<std::size_t>(index)];
        } else {
            got = moon;
        }
        ASSERT_EQ(got.stage, kStageAwaitsProjection) << "above the horizon";
        const double error = separation(got.azimuth, got.altitude, az * kDeg, alt * kDeg);
        // The Sun sits in the planet table at kSunRecord but is tallied on its own, with the
        // tighter limit.
        const std::string body = k == "planet" && index == kSunRecord ? "sun" : k;
        // Only the modern span is held to a limit. Other rows are grouped by their rounded year
        // and only reported in the summary.
        const bool modern = body == "star" ? year >= 1990.0 && year <= 2010.5
                                           : year >= 1900.0 && year <= 2100.5;
        const std::string era = modern ? "modern" : std::to_string(static_cast<int>(std::round(year)));
        worst[body + " " + era] = std::max(worst[body + " " + era], error);
        counted[body + " " + era] += 1;
        if (!modern) continue;
        // The limit is five arc-seconds for stars and the Sun, and thirty for planets and the
        // Moon.
        const double limit = body == "star" || body == "sun" ? 5.0 : 30.0;
        EXPECT_LT(error, limit * kArcSecond) << body << " off by " << error / kArcSecond << "\"";
    }
    for (const auto& [key, value] : worst) {
        std::printf("precise %-14s %4d objects, worst %6.2f\"\n", key.c_str(), counted[key],
                    value / kArcSecond);
    }
    // The minimum counts fail the test if the fixture stops covering a kind.
    EXPECT_GE(counted["star modern"], 50);
    EXPECT_GE(counted["sun modern"], 3);
    EXPECT_GE(counted["planet modern"], 15);
    EXPECT_GE(counted["moon modern"], 3);
}

// The switch reaches everything: the same instant gives other places of date
// with it than without, and the classic model is untouched by its existence.
TEST(PrecisePositions, TheSwitchChoosesTheModel) {
    const Catalogues& cat = catalogues();
    // Day 2451726.5 at 7200 s is 02:00 Greenwich, at 40 degrees north and 74 degrees west.
    // Re-deriving after each switch changes only the model.
    ViewSettings classic = preciseAt(2451726.5, 7200, 40 * 60, -74 * 60);
    classic.precisePositions = 0;
    deriveFromGmtInstant(classic);
    ViewSettings precise = classic;
    precise.precisePositions = 1;
    deriveFromGmtInstant(precise);
    EXPECT_EQ(classic.greenwichSiderealTime, siderealTime(classic.gmtInstant));
    // The classic sidereal time is off by minutes of arc near 2000.
    const std::int32_t turn =
        std::abs((precise.greenwichSiderealTime - classic.greenwichSiderealTime).signedArcSeconds());
    EXPECT_GT(turn, 60);
    EXPECT_LT(turn, 3600);

    StarRecord a = cat.stars[2];  // Arcturus: 2"/yr
    StarRecord b = a;
    // Both paths stop at the stage before the latitude test, so their places of date can be
    // compared directly.
    precessStar(a, classic);
    placeStarPrecisely(b, &cat.motions[2], preciseFrame(precise.gmtInstant));
    EXPECT_EQ(a.stage, kStageAwaitsLatitude);
    EXPECT_EQ(b.stage, kStageAwaitsLatitude);
    const double moved = separation(a.raOfDate, a.decOfDate, b.raOfDate, b.decOfDate);
    EXPECT_GT(moved, 5.0 * kArcSecond);
    EXPECT_LT(moved, 120.0 * kArcSecond);

    // Without motions a star keeps its catalogue place (plus aberration and precession).
    StarRecord c = cat.stars[2];
    // A null motion pointer leaves out proper motion and parallax. The gap of over 0.4" from b
    // shows that the motions take effect.
    placeStarPrecisely(c, nullptr, preciseFrame(precise.gmtInstant));
    EXPECT_GT(separation(b.raOfDate, b.decOfDate, c.raOfDate, c.decOfDate), 0.4 * kArcSecond);
}

// A sidereal-day time-lapse across the new year: with precise positions the
// stars stand still (the sky turns by less than a few arc-seconds a step and
// never jumps); the classic sidereal time jumps by minutes of arc at 0 h on
// 1 January.
TEST(PrecisePositions, SiderealDaysKeepTheStarsStillAcrossTheNewYear) {
    const Catalogues& cat = catalogues();
    // The precise model runs first, then the classic one, each from the same local instant.
    for (const std::int16_t model : {std::int16_t{1}, std::int16_t{0}}) {
        ViewSettings s;
        s.location.first.setArcSeconds(48 * 3600.0);
        s.location.second.setArcSeconds(2 * 3600.0);
        s.localInstant.dayNumber = dayNumberFromDate(2023, 12, 20);
        // 22 hours of local time, at 54000 arc-seconds per hour.
        s.localInstant.timeOfDay.setArcSeconds(22 * 54000.0);
        s.animationMode = kAnimateBySiderealDay;
        s.precisePositions = model;
        deriveFromLocalInstant(s);
        deriveDeclinationCutoff(s);
        double largest = 0.0;
        double previousAlt = 0.0, previousAz = 0.0;
        // From 20 December, the 24 steps between the 25 samples carry the instant past 1 January.
        for (int step = 0; step < 25; ++step) {
            // The star is recomputed from the catalogue at every step, so the largest change
            // between consecutive steps measures how far the sky shifts per sidereal day.
            StarRecord star = cat.stars[4];  // Vega, high in the evening
            if (model != 0) {
                placeStarPrecisely(star, &cat.motions[4], preciseFrame(s.gmtInstant));
            } else {
                precessStar(star, s);
            }
            advanceStar(star, s, LevelLatitude, 300);
            advanceStar(star, s, LevelHorizontal, 300);
            ASSERT_EQ(star.stage, kStageAwaitsProjection);
            if (step > 0) {
                largest = std::max(largest, separation(star.azimuth, star.altitude, previousAz,
                                                       previousAlt));
            }
            previousAlt = star.altitude;
            previousAz = star.azimuth;
            // Moves the settings on by one animation step, here one sidereal day.
            stepAnimation(s);
        }
        if (model != 0) {
            EXPECT_LT(largest, 5.0 * kArcSecond) << "precise";
        } else {
            EXPECT_GT(largest, 5.0 * 60.0 * kArcSecond) << "classic: the new-year jump";
        }
    }
}

// Through the driver: switching the model on recomputes everything from
// level 6 with the model's sidereal time, an hour later in precise mode redoes
// the places of date (not only altitude and azimuth), and switching it off
// brings back exactly the classic records.
TEST(PrecisePositions, TheDriverFollowsTheSwitchBothWays) {
    AppState app;
    skytest::setUpComputedApp(app, 5.0);
    // Snapshot of the classic results, to be matched exactly at the end.
    const std::vector<StarRecord> classic = app.starBlock;
    const PlanetTable classicPlanets = app.planets;

    app.currentSettings.precisePositions = 1;
    deriveFromGmtInstant(app.currentSettings);
    WorkCounters before = app.counters;
    // The counters, taken before and after, show how much work the driver did after the switch.
    runUntilIdle(app);
    using skytest::operator-;
    WorkCounters done = app.counters - before;
    // At least one precession step per visible star means the switch restarted the work from the
    // precession level.
    EXPECT_GE(done.starSteps[LevelPrecession], app.visibleStarCount);
    EXPECT_EQ(app.drawnSettings.greenwichSiderealTime, modelSiderealTime(app.drawnSettings));
    int moved = 0;
    for (int i = 0; i < app.visibleStarCount; ++i) {
        const StarRecord& a = classic[static_cast<std::size_t>(i)];
        const StarRecord& b = app.starBlock[static_cast<std::size_t>(i)];
        if (a.raOfDate != b.raOfDate || a.decOfDate != b.decOfDate) ++moved;
        // The driver's chunk gives what the step gives.
        StarRecord alone = b;
        alone.stage = kStageAwaitsPrecession;
        // With a null motion pointer, each record the driver produced must equal a placement made
        // without proper motion.
        placeStarPrecisely(alone, nullptr, preciseFrame(app.drawnSettings.gmtInstant));
        EXPECT_EQ(alone.raOfDate, b.raOfDate);
        EXPECT_EQ(alone.decOfDate, b.decOfDate);
    }
    EXPECT_GT(moved, app.visibleStarCount / 2);

    // setHours takes hours, so arcSeconds / 54000 turns the time of day into hours before one is
    // added.
    setHours(app.currentSettings.gmtInstant,
             app.currentSettings.gmtInstant.timeOfDay.arcSeconds / 54000.0 + 1.0);
    deriveFromGmtInstant(app.currentSettings);
    before = app.counters;
    runUntilIdle(app);
    done = app.counters - before;
    EXPECT_GE(done.starSteps[LevelPrecession], app.visibleStarCount) << "an hour redoes the places";

    // Undoing the hour and switching the model off recreates the classic settings, so every record
    // must equal the snapshot exactly.
    setHours(app.currentSettings.gmtInstant,
             app.currentSettings.gmtInstant.timeOfDay.arcSeconds / 54000.0 - 1.0);
    app.currentSettings.precisePositions = 0;
    deriveFromGmtInstant(app.currentSettings);
    runUntilIdle(app);
    for (int i = 0; i < app.visibleStarCount; ++i) {
        const StarRecord& a = classic[static_cast<std::size_t>(i)];
        const StarRecord& b = app.starBlock[static_cast<std::size_t>(i)];
        ASSERT_EQ(a.stage, b.stage) << i;
        EXPECT_EQ(a.raOfDate, b.raOfDate) << i;
        EXPECT_EQ(a.decOfDate, b.decOfDate) << i;
        // Altitude and azimuth are compared only at the stages that hold them (awaiting projection
        // or on screen), and screen points only for records that are drawn.
        if (a.stage <= kStageAwaitsProjection) {
            EXPECT_EQ(a.altitude, b.altitude) << i;
            EXPECT_EQ(a.azimuth, b.azimuth) << i;
        }
        if (a.stage == kStageOnScreen) {
            EXPECT_EQ(a.screenX, b.screenX) << i;
            EXPECT_EQ(a.screenY, b.screenY) << i;
        }
    }
    for (int i = 0; i < kPlanetCount; ++i) {
        const PlanetRecord& a = classicPlanets[static_cast<std::size_t>(i)];
        const PlanetRecord& b = app.planets[static_cast<std::size_t>(i)];
        EXPECT_EQ(a.raOfDate, b.raOfDate) << i;
        EXPECT_EQ(a.decOfDate, b.decOfDate) << i;
        EXPECT_EQ(a.stage, b.stage) << i;
    }
}

TEST(StarMotions, FileFormAndBadLines) {
    std::vector<StarMotion> m;
    // A line holds two integers, the proper motions in right ascension and declination, the
    // parallax and a one-character flag; lines starting with '#' are comments.
    ASSERT_TRUE(parseStarMotions("# comment\n2491 48915 -546.0 -1223.1 379.0 H\n1 2 0 0 0 -\n", m).ok);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_DOUBLE_EQ(m[0].properMotionRa, -546.0);
    EXPECT_DOUBLE_EQ(m[0].properMotionDec, -1223.1);
    EXPECT_DOUBLE_EQ(m[0].parallax, 379.0);
    const char* bad[] = {
        "2491 48915 -546.0 -1223.1 H\n",            // a field missing
        "2491 48915 -546.0 -1223.1 379.0 H x\n",    // one too many
        "2491 48915 nan 0 0 H\n",                   // not a number
        "2491 48915 0 20000 0 H\n",                 // faster than any star
        "2491 48915 0 0 -1500 H\n",                 // beyond any measurement
        "2491 48915 0 0 5000 H\n",                  // nearer than any star
    };
    for (const char* text : bad) {
        // A failed parse must leave the vector as it was, here with three default entries.
        std::vector<StarMotion> keep(3);
        const LoadResult r = parseStarMotions(text, keep);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.message.empty());
        EXPECT_EQ(keep.size(), 3u) << "left untouched";
    }
    // A line of 300 characters is rejected.
    EXPECT_FALSE(parseStarMotions(std::string(300, '1') + "\n", m).ok);
    EXPECT_FALSE(loadStarMotions("/nonexistent/starmotion.dat", m).ok);
}

}  // namespace
