/*
 * Tests each per-star stage alone and then through the chunked driver: precession from the
 * catalogue position to the date, the never-rises cut against the latitude's declination cutoff,
 * conversion to altitude and azimuth, and projection to screen offsets. Each stage reads
 * ViewSettings built by settingsAt and advances a StarRecord's stage byte toward kStageOnScreen,
 * or leaves the byte alone when the star drops out. Later tests check that advanceStar and
 * processStarChunk run a step only for levels 3 to 6 and only on stars whose stage is at or below
 * that level. The last tests check that placeConstellationLabels averages drawn stars into one
 * label position per constellation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kernel/projection.h"
#include "sky/stages.h"
#include "sky_test_support.h"

namespace {

using namespace nocturo;
using skytest::kDeg;

// One arcsecond in radians, so tolerances can be written in arcseconds.
constexpr double kArcSecond = 4.84813681109536e-06;

// Longitude 0, time zone 0 and local midnight on 1 June of the year; the two derive calls fill the
// dependent fields from these inputs, so they must come after every input is set.
ViewSettings settingsAt(double latitudeDegrees, std::int16_t year) {
    ViewSettings s;
    // Angles are held in arcseconds, so 45 degrees becomes 162000.
    s.location.first.setArcSeconds(latitudeDegrees * 3600.0);
    s.location.second.setArcSeconds(0.0);
    s.timeZone = 0.0;
    s.localInstant.dayNumber = dayNumberFromDate(year, 6, 1);
    s.localInstant.timeOfDay.setArcSeconds(0.0);
    deriveFromLocalInstant(s);
    deriveDeclinationCutoff(s);
    return s;
}

StarRecord starAt(double raRadians, double decRadians) {
    StarRecord star;
    // Catalogue coordinates are stored as float, so every later comparison carries
    // single-precision rounding.
    star.rightAscension = static_cast<float>(raRadians);
    star.declination = static_cast<float>(decRadians);
    star.stage = kStageAwaitsPrecession;
    return star;
}

// The same local time of day in another year.
void setLocalInstantForTest(ViewSettings& s, std::int16_t year) {
    // Only the day changes and the time of day already in the settings is kept; the declination
    // cutoff is not rederived here, so a caller that also moves the latitude must call
    // deriveDeclinationCutoff itself.
    s.localInstant.dayNumber = dayNumberFromDate(year, 6, 15);
    deriveFromLocalInstant(s);
}

double wrapSigned(double radians) {
    // std::fmod keeps the sign of its argument, so r lies strictly between -2π and 2π before the
    // two corrections bring it into [-π, π): 3π/2 becomes -π/2 and -3π/2 becomes π/2.
    double r = std::fmod(radians, 2.0 * kPi);
    if (r >= kPi) r -= 2.0 * kPi;
    if (r < -kPi) r += 2.0 * kPi;
    return r;
}

// At the year 2000 precession must leave the catalogue position unchanged to within half an
// arcsecond; the points include the origin and high declinations of both signs, one of them within
// a hair of the south pole.
TEST(Precession, Year2000KeepsTheCataloguePositionToTheArcSecond) {
    const ViewSettings s = settingsAt(45.0, 2000);
    const double positions[][2] = {{0.0, 0.0},     {1.0, 0.5},  {3.0, -1.2}, {6.2, 1.5},
                                   {4.5, -1.5707}, {2.2, 0.01}, {5.9, -0.3}};
    for (const auto& p : positions) {
        StarRecord star = starAt(p[0], p[1]);
        precessStar(star, s);
        EXPECT_EQ(star.stage, kStageAwaitsLatitude);
        // The extra 1e-6 radians covers the single-precision rounding of the stored coordinates.
        const double tolerance = 0.5 * kArcSecond + 1e-6;
        EXPECT_NEAR(star.decOfDate, star.declination, tolerance) << p[0] << " " << p[1];
        // The difference is wrapped so that a right ascension just below 2π which lands just above
        // 0 still counts as unchanged.
        EXPECT_NEAR(wrapSigned(star.raOfDate - star.rightAscension), 0.0, tolerance);
        EXPECT_GE(star.raOfDate, 0.0f);
        EXPECT_LT(star.raOfDate, static_cast<float>(2.0 * kPi));
    }
}

// Year -999 is 1000 BC in astronomical numbering, where year 0 is 1 BC; wrapSigned turns the
// stored [0, 2π) value into the negative shift of about -38.41 degrees.
TEST(Precession, Year1000BcMovesAnEquatorStarAtZeroHours) {
    const ViewSettings s = settingsAt(45.0, -999);
    StarRecord star = starAt(0.0, 0.0);
    precessStar(star, s);
    const double movedDegrees = wrapSigned(star.raOfDate) / kDeg;
    EXPECT_NEAR(movedDegrees, -38.41, 0.01);
    // Every pass starts again from the catalogue values.
    precessStar(star, s);
    // Matching to 1e-9 shows that precessStar reads rightAscension and declination, not the
    // raOfDate written by the first call, and that it runs even though the stage is already
    // kStageAwaitsLatitude.
    EXPECT_NEAR(wrapSigned(star.raOfDate) / kDeg, movedDegrees, 1e-9);
}

TEST(Precession, StarsAtThePolesStayOnTheSphere) {
    // Both ends of the int16 year range and 1000 BC give the largest precession angles; each
    // declination is tried exactly at a pole and just inside it.
    for (std::int16_t year : {std::int16_t{-32768}, std::int16_t{-999}, std::int16_t{32767}}) {
        const ViewSettings s = settingsAt(45.0, year);
        for (double dec : {kPi / 2, -kPi / 2, 1.5707, -1.5707}) {
            StarRecord star = starAt(1.0, dec);
            precessStar(star, s);
            EXPECT_TRUE(std::isfinite(star.decOfDate));
            // The 1e-6 slack allows float rounding just past the pole.
            EXPECT_LE(std::fabs(star.decOfDate), static_cast<float>(kPi / 2 + 1e-6));
            EXPECT_GE(star.raOfDate, 0.0f);
            // The upper bound is inclusive here: a value just below 2π can round to the float
            // nearest 2π.
            EXPECT_LE(star.raOfDate, static_cast<float>(2.0 * kPi));
        }
    }
}

// Through precession at 2000 and the never-rises test.
std::int8_t stageAfterTest(const ViewSettings& s, double decDegrees) {
    StarRecord star = starAt(1.0, decDegrees * kDeg);
    precessStar(star, s);
    testNeverRises(star, s);
    return star.stage;
}

// At latitude 45 north the cutoff is 1134000 arcseconds, 315 degrees, which is -45 wrapped into
// [0, 360). A star at exactly -45 can rise and reaches stage 4; at -45.001 it keeps stage 5, the
// one precession gave it. In the south the cutoff is 162000 arcseconds, +45, and the sense flips.
TEST(NeverRises, StarExactlyAtTheCutoffCanRise) {
    const ViewSettings north = settingsAt(45.0, 2000);
    ASSERT_EQ(north.declinationCutoff.arcSeconds, 1134000);
    EXPECT_EQ(stageAfterTest(north, -45.0), 4);
    EXPECT_EQ(stageAfterTest(north, -44.999), 4);
    EXPECT_EQ(stageAfterTest(north, -45.001), 5);

    const ViewSettings south = settingsAt(-45.0, 2000);
    ASSERT_EQ(south.declinationCutoff.arcSeconds, 162000);
    EXPECT_EQ(stageAfterTest(south, 45.0), 4);
    EXPECT_EQ(stageAfterTest(south, 45.001), 5);
    EXPECT_EQ(stageAfterTest(south, 44.999), 4);
}

// Setting decOfDate directly skips precession and places the star 0.0001 degrees past the cutoff;
// altitude and azimuth get values so that any later write would show.
TEST(NeverRises, DeclinationOfDateJustBeyondTheCutoffNeverRisesAndIsSkipped) {
    const ViewSettings s = settingsAt(45.0, 2000);
    StarRecord star;
    star.decOfDate = static_cast<float>(-45.0001 * kDeg);
    star.raOfDate = 1.0f;
    star.altitude = 0.25f;
    star.azimuth = 2.5f;
    star.stage = kStageAwaitsLatitude;
    testNeverRises(star, s);
    EXPECT_EQ(star.stage, kStageAwaitsLatitude);

    // The byte compare proves that the horizontal and projection levels skip a star left at
    // kStageAwaitsLatitude and keep even its stale altitude and azimuth.
    const StarRecord before = star;
    advanceStar(star, s, LevelHorizontal, 200);
    advanceStar(star, s, LevelProjection, 200);
    EXPECT_EQ(std::memcmp(&before, &star, sizeof star), 0);

    // At exactly the cutoff the same star passes and moves on.
    star.decOfDate = static_cast<float>(-45.0 * kDeg);
    testNeverRises(star, s);
    EXPECT_EQ(star.stage, kStageAwaitsHorizontal);
}

// At latitude 0 the cutoff admits every declination, so each of the 300 stars moves on.
TEST(NeverRises, AtTheEquatorEveryStarCanRise) {
    const ViewSettings s = settingsAt(0.0, 2000);
    for (StarRecord star : skytest::makeCatalogue(300)) {
        precessStar(star, s);
        testNeverRises(star, s);
        EXPECT_EQ(star.stage, kStageAwaitsHorizontal);
    }
}

TEST(Horizontal, BelowTheHorizonKeepsTheOldAltitudeAndAzimuth) {
    ViewSettings s = settingsAt(45.0, 2000);
    // With sidereal time 0 the hour angle depends only on raOfDate: 0 puts a star on the upper
    // meridian and π on the lower one.
    s.localSiderealTime.setArcSeconds(0.0);
    StarRecord star;
    // At latitude 45 a star at -30 reaches 45 - 30 - 90 = -75 degrees at lower culmination, below
    // the horizon, so the stage and the earlier altitude and azimuth are all kept.
    star.decOfDate = static_cast<float>(-30.0 * kDeg);
    star.raOfDate = static_cast<float>(kPi);  // on the lower meridian at sidereal time 0
    star.altitude = 0.125f;
    star.azimuth = 1.5f;
    star.stage = kStageAwaitsHorizontal;
    computeHorizontal(star, s);
    EXPECT_EQ(star.stage, kStageAwaitsHorizontal);
    EXPECT_EQ(star.altitude, 0.125f);
    EXPECT_EQ(star.azimuth, 1.5f);

    star.raOfDate = 0.0f;  // on the upper meridian: 15 degrees above the south point
    computeHorizontal(star, s);
    EXPECT_EQ(star.stage, kStageAwaitsProjection);
    // Upper culmination gives 90 - 45 + (-30) = 15 degrees; azimuth π is due south, with azimuth
    // counted from north through east.
    EXPECT_NEAR(star.altitude, 15.0 * kDeg, 2 * kArcSecond);
    EXPECT_NEAR(star.azimuth, kPi, 2 * kArcSecond);
}

// Skips the earlier stages by setting altitude and azimuth directly and marking the star ready for
// projection.
StarRecord starInSky(double altitudeDegrees, double azimuthDegrees) {
    StarRecord star;
    star.altitude = static_cast<float>(altitudeDegrees * kDeg);
    star.azimuth = static_cast<float>(azimuthDegrees * kDeg);
    star.stage = kStageAwaitsProjection;
    return star;
}

// Facing north in the horizon view with radius 200, the due-west horizon point lands at the left
// edge, x = -200, y = 0. The east point, the same 90 degrees off the view direction on the other
// side, is rejected: its stage stays and its screen fields keep 11 and 12.
TEST(Projection, HorizonViewNorthTakesWestButNotEast) {
    ViewSettings s = settingsAt(45.0, 2000);
    s.horizonProjection = 1;
    s.viewAzimuth = Angle0;

    StarRecord west = starInSky(0.0, 270.0);
    projectStar(west, s, 200);
    EXPECT_EQ(west.stage, kStageOnScreen);
    EXPECT_EQ(west.screenX, -200);
    EXPECT_EQ(west.screenY, 0);

    StarRecord east = starInSky(0.0, 90.0);
    east.screenX = 11;
    east.screenY = 12;
    projectStar(east, s, 200);
    EXPECT_EQ(east.stage, kStageAwaitsProjection);
    EXPECT_EQ(east.screenX, 11);
    EXPECT_EQ(east.screenY, 12);

    // Looking east, the east point is straight ahead.
    s.viewAzimuth.setArcSeconds(90 * 3600.0);
    // The same record, still awaiting projection, is projected again after the turn and now lands
    // at the centre.
    projectStar(east, s, 200);
    EXPECT_EQ(east.stage, kStageOnScreen);
    EXPECT_EQ(east.screenX, 0);
    EXPECT_EQ(east.screenY, 0);
}

// In the zenith view every azimuth is accepted; azimuth steps by 7 degrees while altitude cycles
// through 10 to 89, and each point must fall inside radius 250 with one pixel of slack.
TEST(Projection, ZenithViewTakesEveryAzimuthAndRepeatsExactly) {
    ViewSettings s = settingsAt(45.0, 2000);
    s.horizonProjection = 0;
    s.viewAzimuth.setArcSeconds(30 * 3600.0);
    for (int az = 0; az < 360; az += 7) {
        StarRecord star = starInSky(10.0 + az % 80, az);
        projectStar(star, s, 250);
        ASSERT_EQ(star.stage, kStageOnScreen) << az;
        EXPECT_LE(star.screenX * star.screenX + star.screenY * star.screenY, 251 * 251);
        const std::int16_t x = star.screenX;
        const std::int16_t y = star.screenY;
        // Resetting the stage and projecting again must give the same integers, so repeated
        // projection of one record is stable.
        star.stage = kStageAwaitsProjection;
        projectStar(star, s, 250);
        EXPECT_EQ(star.screenX, x);
        EXPECT_EQ(star.screenY, y);
    }
    // The zenith maps to the centre whatever its own azimuth or the view azimuth.
    StarRecord zenith = starInSky(90.0, 123.0);
    projectStar(zenith, s, 250);
    EXPECT_EQ(zenith.screenX, 0);
    EXPECT_EQ(zenith.screenY, 0);
}

// A fresh star at kStageAwaitsPrecession is untouched by levels 0, 1, 2 and 7, which lie outside 3
// to 6, and by levels 5, 4 and 3, which are below its stage; memcmp checks every byte.
TEST(AdvanceStar, AppliesAStepOnlyAtOrBelowTheStageAndOnlyForLevels3To6) {
    const ViewSettings s = settingsAt(45.0, 2000);
    StarRecord star = starAt(1.0, 0.3);
    const StarRecord fresh = star;
    for (int level : {0, 1, 2, 5, 4, 3, 7}) {
        advanceStar(star, s, level, 200);
        EXPECT_EQ(std::memcmp(&fresh, &star, sizeof star), 0) << level;
    }
    advanceStar(star, s, LevelPrecession, 200);
    EXPECT_EQ(star.stage, kStageAwaitsLatitude);
    star.stage = 7;  // a catalogue value above 6 is never computed
    advanceStar(star, s, LevelPrecession, 200);
    EXPECT_EQ(star.stage, 7);
    star.stage = -3;  // negative counts as below every level
    advanceStar(star, s, LevelPrecession, 200);
    EXPECT_EQ(star.stage, kStageAwaitsLatitude);
}

// Without a coprocessor each call runs only up to the next multiple of 25, capped at
// visibleStarCount. With 60 stars the stops are 25, 50 and 60, and a fourth call leaves the cursor
// at 60 and adds no steps.
TEST(StarChunk, WithoutCoprocessorStopsAtMultiplesOf25) {
    AppState app;
    app.starBlock = skytest::makeCatalogue(100);
    app.visibleStarCount = 60;
    app.hasCoprocessor = false;
    const ViewSettings s = settingsAt(45.0, 2000);
    const std::int16_t expected[] = {25, 50, 60, 60};
    for (std::int16_t cursor : expected) {
        processStarChunk(app, s, LevelPrecession, 200);
        EXPECT_EQ(app.stageCursor[LevelPrecession], cursor);
    }
    EXPECT_EQ(app.counters.starSteps[LevelPrecession], 60);
    EXPECT_EQ(app.starBlock[60].stage, kStageAwaitsPrecession);  // beyond the count: not visited

    // A cursor left at 30 runs only to the next multiple, 50, not to 30 + 25 = 55.
    app.stageCursor[LevelLatitude] = 30;  // left mid-way
    processStarChunk(app, s, LevelLatitude, 200);
    EXPECT_EQ(app.stageCursor[LevelLatitude], 50);

    // With a coprocessor one call covers the whole count, 0 to 60.
    app.hasCoprocessor = true;
    app.stageCursor[LevelLatitude] = 0;
    processStarChunk(app, s, LevelLatitude, 200);
    EXPECT_EQ(app.stageCursor[LevelLatitude], 60);
}

// A catalogue stage byte of 7 to 127 keeps a star out of every pass, the
// level-6 chunk that precesses a whole catalogue at once included; values of
// 6 and below (negative ones too) are computed as usual.
TEST(StarChunk, StageBytesAbove6AreNeverComputedOnAnyPath) {
    const std::int8_t kept[] = {7, 8, 64, 126, 127};
    const std::int8_t computed[] = {6, 0, -1, -128};
    for (bool coprocessor : {true, false}) {
        SCOPED_TRACE(coprocessor ? "one chunk per level" : "chunks of 25");
        // A fixed clock makes both chunking paths start from the same instant.
        skytest::FixedClock clock(skytest::clockAt(2024, 6, 15, 21, 15, 7));
        AppState app;
        app.starBlock = skytest::makeCatalogue();
        app.planets = skytest::makePlanets();
        app.hasCoprocessor = coprocessor;
        // Bright stars (all in the run), with something in every computed field
        // so that any write shows.
        std::vector<StarRecord> before;
        for (std::size_t i = 0; i < std::size(kept); ++i) {
            // Indices 3, 10, 17, 24 and 31 get the kept bytes. The copies are taken before
            // initialiseAppState, so the final compare shows that neither initialisation nor
            // either run wrote them.
            StarRecord& star = app.starBlock[3 + 7 * i];
            star.stage = kept[i];
            star.raOfDate = star.decOfDate = star.altitude = star.azimuth = 1.25f;
            star.screenX = star.screenY = 17;
            before.push_back(star);
        }
        for (std::size_t i = 0; i < std::size(computed); ++i) {
            // Stars 60 to 63 get the bytes 6, 0, -1 and -128.
            app.starBlock[60 + i].stage = computed[i];
        }
        initialiseAppState(app);
        app.currentSettings.clientWidth = 640;
        app.currentSettings.clientHeight = 480;
        app.currentSettings.horizonProjection = 0;  // every star above the horizon is drawn
        app.currentSettings.limitingMagnitude = 6.5;
        runUntilIdle(app);
        // More than 100 visible stars puts every index used here, up to 63, inside the count the
        // chunks visit.
        ASSERT_GT(app.visibleStarCount, 100);
        // A new year and a new place run every level again.
        setLocalInstantForTest(app.currentSettings, 1850);
        app.currentSettings.location.first.setArcSeconds(-40 * 3600.0);
        // setLocalInstantForTest leaves the cutoff alone, so the latitude change needs this call.
        deriveDeclinationCutoff(app.currentSettings);
        runUntilIdle(app);
        for (std::size_t i = 0; i < std::size(kept); ++i) {
            EXPECT_EQ(std::memcmp(&before[i], &app.starBlock[3 + 7 * i], sizeof before[i]), 0)
                << "stage " << int(kept[i]);
        }
        for (std::size_t i = 0; i < std::size(computed); ++i) {
            // The allowed end stages are drawn, rejected by the projection, below the horizon, or
            // never rising, as the single-stage tests show.
            const std::int8_t stage = app.starBlock[60 + i].stage;
            EXPECT_TRUE(stage == kStageOnScreen || stage == kStageAwaitsProjection || stage == kStageAwaitsHorizontal || stage == kStageAwaitsLatitude)
                << "from " << int(computed[i]) << " to " << int(stage);
        }
    }
}

// With visibleStarCount 40 and only 10 records, one call moves the cursor to 40, but starSteps
// counts only the 10 records that exist.
TEST(StarChunk, ACountBeyondTheCatalogueEndsWithoutTouchingMemory) {
    AppState app;
    app.starBlock = skytest::makeCatalogue(10);
    app.visibleStarCount = 40;
    const ViewSettings s = settingsAt(45.0, 2000);
    processStarChunk(app, s, LevelPrecession, 200);
    EXPECT_EQ(app.stageCursor[LevelPrecession], 40);
    EXPECT_EQ(app.counters.starSteps[LevelPrecession], 10);
}

// Eight on-screen stars with hand-placed offsets. Star 3 has constellation -1, star 4 has stage 3,
// and star 7 lies past visibleStarCount 7, so only stars 0, 1, 2, 5 and 6 may count toward labels.
class Labels : public ::testing::Test {
protected:
    void SetUp() override {
        app.starBlock.resize(8);
        for (StarRecord& star : app.starBlock) {
            star.stage = kStageOnScreen;
            star.constellation = 40;
        }
        place(0, 5, 3, 10);
        place(1, 5, -4, 21);
        place(2, 7, -5, 9);
        place(3, -1, 100, 100);       // no constellation
        place(4, 5, 1000, 1000, 3);   // not drawn
        place(5, 9, -7, -7);
        place(6, 9, -8, -8);
        place(7, 11, 50, 50);         // beyond the count
        app.visibleStarCount = 7;
        // Only the code option is set; the name option keeps its default.
        s.showConstellationCodes = 1;
    }
    void place(int i, int constellation, int x, int y, int stage = kStageOnScreen) {
        StarRecord& star = app.starBlock[static_cast<std::size_t>(i)];
        star.constellation = static_cast<std::int8_t>(constellation);
        star.screenX = static_cast<std::int16_t>(x);
        star.screenY = static_cast<std::int16_t>(y);
        star.stage = static_cast<std::int8_t>(stage);
    }
    AppState app;
    ViewSettings s;
};

// The offsets are summed and divided with C++ integer division, which truncates toward zero.
// Constellation 5 gets x = -1 / 2 = 0 and y = 31 / 2 = 15, and constellation 9 gets x = -15 / 2 =
// -7, not -8.
TEST_F(Labels, CentroidTruncatesTowardZero) {
    placeConstellationLabels(app, s);
    const ConstellationTable& t = app.constellations;
    EXPECT_EQ(t[5].labelCount, 2);
    EXPECT_EQ(t[5].labelX, 0);  // (3 - 4) / 2
    EXPECT_EQ(t[5].labelY, 15);
    EXPECT_EQ(t[7].labelCount, 1);
    EXPECT_EQ(t[7].labelX, -5);
    EXPECT_EQ(t[7].labelY, 9);
    EXPECT_EQ(t[9].labelX, -7);  // -15 / 2
    EXPECT_EQ(t[11].labelCount, 0);
    // A total of 5 confirms that the three excluded stars add no count anywhere.
    int total = 0;
    for (const ConstellationEntry& e : t) total += e.labelCount;
    EXPECT_EQ(total, 5);
}

// With both options off, every labelCount is zeroed but labelX and labelY from the last pass
// remain. Turning names on brings the count back, so either option enables labelling.
TEST_F(Labels, OptionsOffClearEveryCountButKeepPositions) {
    placeConstellationLabels(app, s);
    s.showConstellationCodes = 0;
    placeConstellationLabels(app, s);
    for (const ConstellationEntry& e : app.constellations) EXPECT_EQ(e.labelCount, 0);
    EXPECT_EQ(app.constellations[7].labelX, -5);

    s.showConstellationNames = 1;
    placeConstellationLabels(app, s);
    EXPECT_EQ(app.constellations[7].labelCount, 1);
}

}  // namespace
