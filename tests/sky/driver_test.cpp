#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "sky/animation.h"
#include "sky/driver.h"
#include "sky/stages.h"
#include "sky_test_support.h"

namespace {

using namespace nocturo;
using skytest::operator-;

struct Settled {
    WorkCounters work;
    std::vector<SliceReport> reports;
    std::vector<std::int16_t> frames;  // earthFrameTarget after each slice
    long slices() const { return static_cast<long>(reports.size()); }
    bool any(bool SliceReport::*flag) const {
        for (const SliceReport& r : reports) {
            if (r.*flag) return true;
        }
        return false;
    }
};

// Runs the driver as the idle loop does until nothing is pending.
Settled settle(AppState& app) {
    Settled run;
    const WorkCounters before = app.counters;
    while (!driverIdle(app) && run.slices() < 100000) {
        run.reports.push_back(runRecomputeSlice(app));
        run.frames.push_back(app.earthFrameTarget);
    }
    run.work = app.counters - before;
    return run;
}

void expectStarWork(const Settled& run, std::int64_t l6, std::int64_t l5, std::int64_t l4,
                    std::int64_t l3) {
    EXPECT_EQ(run.work.starSteps[6], l6);
    EXPECT_EQ(run.work.starSteps[5], l5);
    EXPECT_EQ(run.work.starSteps[4], l4);
    EXPECT_EQ(run.work.starSteps[3], l3);
}

void expectPlanetSlices(const Settled& run, int l6, int l5, int l4, int l3) {
    EXPECT_EQ(run.work.planetSlices[6], l6);
    EXPECT_EQ(run.work.planetSlices[5], l5);
    EXPECT_EQ(run.work.planetSlices[4], l4);
    EXPECT_EQ(run.work.planetSlices[3], l3);
}

void setLocalInstant(ViewSettings& s, std::int16_t y, std::int16_t m, std::int16_t d,
                     double hours) {
    s.localInstant.dayNumber = dayNumberFromDate(y, m, d);
    s.localInstant.timeOfDay.setArcSeconds(hours * 54000.0);
    deriveFromLocalInstant(s);
}

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        skytest::setUpComputedApp(app);
        count = app.visibleStarCount;
        ASSERT_GT(count, 1000);
        ASSERT_TRUE(driverIdle(app));
    }
    // Runs one animation step through the driver, then stops the animation.
    void animateOnce(AnimationMode mode) {
        app.currentSettings.animationMode = mode;
        const SliceReport r = runRecomputeSlice(app);
        EXPECT_TRUE(r.didWork);
        app.currentSettings.animationMode = kAnimateStopped;
    }
    AppState app;
    int count = 0;
};

TEST(DriverStart, FirstComputationRunsEveryLevelOnce) {
    skytest::FixedClock clock(skytest::clockAt(2024, 6, 15, 21, 15, 7));
    AppState app;
    app.starBlock = skytest::makeCatalogue();
    app.planets = skytest::makePlanets();
    initialiseAppState(app);
    app.currentSettings.clientWidth = 640;
    app.currentSettings.clientHeight = 480;
    const Settled run = settle(app);
    const int n = app.visibleStarCount;
    expectStarWork(run, n, n, n, n);
    expectPlanetSlices(run, 1, 1, 1, 1);
    EXPECT_EQ(run.work.labelPasses, 1);
    EXPECT_EQ(run.work.repaints, 1);
    EXPECT_EQ(run.work.layouts, 1);
    EXPECT_EQ(run.slices(), 4 + 4 + 1 + 1);
    EXPECT_TRUE(run.reports.front().layoutApplied);
    EXPECT_TRUE(run.reports.front().invalidateMainErase);
    EXPECT_TRUE(run.reports.back().invalidateHeading);
    EXPECT_TRUE(run.reports.back().invalidateMainNoErase);
    EXPECT_FALSE(run.reports.back().invalidateEarth);
    EXPECT_EQ(app.skyDirty, 0);
    EXPECT_EQ(app.headingDirty, 0);
    EXPECT_EQ(app.timeTextDirty, 1);  // the painter clears the text flags
    EXPECT_EQ(app.placeTextDirty, 1);
    // 75 W: frame 6 after the label pass, none again on the next slice.
    EXPECT_EQ(run.frames[run.frames.size() - 2], 6);
    EXPECT_EQ(run.frames.back(), -1);
    int drawn = 0;
    for (int i = 0; i < n; ++i) drawn += app.starBlock[static_cast<std::size_t>(i)].stage == kStageOnScreen;
    EXPECT_GT(drawn, 50);
}

TEST_F(Driver, ViewAzimuthOnlyReprojects) {
    app.currentSettings.viewAzimuth.setArcSeconds(90 * 3600.0);
    const Settled run = settle(app);
    expectStarWork(run, 0, 0, 0, count);
    expectPlanetSlices(run, 0, 0, 0, 1);
    EXPECT_EQ(run.work.labelPasses, 1);
    EXPECT_EQ(run.work.repaints, 1);
    EXPECT_EQ(run.work.layouts, 0);
    EXPECT_TRUE(run.any(&SliceReport::invalidateHeading));
    EXPECT_TRUE(run.any(&SliceReport::invalidateMainNoErase));
    EXPECT_FALSE(run.any(&SliceReport::invalidateMainErase));
}

TEST_F(Driver, SiderealDayStepRecomputesNoStar) {
    app.timeTextDirty = 0;
    animateOnce(kAnimateBySiderealDay);
    ASSERT_EQ(app.currentSettings.localSiderealTime, app.drawnSettings.localSiderealTime);
    const Settled run = settle(app);
    expectStarWork(run, 0, 0, 0, 0);
    expectPlanetSlices(run, 0, 0, 1, 1);
    EXPECT_EQ(run.work.labelPasses, 1);
    EXPECT_EQ(run.work.repaints, 1);
    EXPECT_EQ(app.timeTextDirty, 1);
}

TEST_F(Driver, CrossingIntoAnotherYearRedoesEveryStarLevel) {
    setLocalInstant(app.currentSettings, 2024, 12, 31, 18.5);  // 23:30 Greenwich
    Settled run = settle(app);
    expectStarWork(run, 0, 0, count, count);
    animateOnce(kAnimateByHour);  // 00:30 Greenwich on 1 January 2025
    run = settle(app);
    expectStarWork(run, count, count, count, count);
    expectPlanetSlices(run, 1, 1, 1, 1);
}

TEST_F(Driver, LatitudeAndLongitudeRedoTheirLevels) {
    app.placeTextDirty = 0;
    app.currentSettings.location.first.setArcSeconds(-30 * 3600.0);
    deriveDeclinationCutoff(app.currentSettings);
    Settled run = settle(app);
    expectStarWork(run, 0, count, count, count);
    expectPlanetSlices(run, 0, 1, 1, 1);
    EXPECT_EQ(app.placeTextDirty, 1);

    app.currentSettings.location.second.setArcSeconds(10 * 3600.0);
    deriveFromLocalInstant(app.currentSettings);
    run = settle(app);
    expectStarWork(run, 0, 0, count, count);
    expectPlanetSlices(run, 0, 0, 1, 1);
}

TEST_F(Driver, EarthFrameFacesTheLongitude) {
    const struct {
        double degrees;
        std::int16_t frame;
    } cases[] = {{0.0, 0},   {22.5 - 1 / 3600.0, 0}, {22.5, 1}, {180.0, 4},
                 {-75.0, 6}, {-22.5 - 1 / 3600.0, 7}, {-22.5, 0}};
    for (const auto& c : cases) {
        app.currentSettings.location.second.setArcSeconds(c.degrees * 3600.0);
        deriveFromLocalInstant(app.currentSettings);
        const Settled run = settle(app);
        ASSERT_GE(run.frames.size(), 2u);
        EXPECT_EQ(run.frames[run.frames.size() - 2], c.frame) << c.degrees;
    }
}

TEST_F(Driver, PlanetsOnRunsTheirSlicesOffOnlyRepaints) {
    app.currentSettings.showPlanets = 0;
    Settled run = settle(app);
    expectPlanetSlices(run, 0, 0, 0, 0);
    EXPECT_EQ(run.work.labelPasses, 0);
    EXPECT_EQ(run.work.repaints, 1);

    // While off, a new instant leaves the bodies as they were.
    const PlanetTable before = app.planets;
    setLocalInstant(app.currentSettings, 2024, 7, 2, 3.0);
    run = settle(app);
    EXPECT_EQ(std::memcmp(&before, &app.planets, sizeof before), 0);

    app.currentSettings.showPlanets = 1;
    run = settle(app);
    expectStarWork(run, 0, 0, 0, 0);
    expectPlanetSlices(run, 1, 1, 1, 1);
    EXPECT_EQ(run.work.labelPasses, 1);
    EXPECT_EQ(run.work.repaints, 1);
    EXPECT_NE(std::memcmp(&before, &app.planets, sizeof before), 0);
}

TEST_F(Driver, MoonOnRunsItsSlicesOffOnlyRepaints) {
    ASSERT_EQ(app.drawnSettings.showMoon, 1);
    ASSERT_LE(app.moon.stage, kStageAwaitsHorizontal);  // computed at start-up
    app.currentSettings.showMoon = 0;
    Settled run = settle(app);
    expectPlanetSlices(run, 0, 0, 0, 0);
    EXPECT_EQ(run.work.labelPasses, 0);
    EXPECT_EQ(run.work.repaints, 1);

    // While off, a new instant leaves the Moon as it was.
    const MoonRecord before = app.moon;
    setLocalInstant(app.currentSettings, 2024, 7, 2, 3.0);
    settle(app);
    EXPECT_EQ(std::memcmp(&before, &app.moon, sizeof before), 0);

    app.currentSettings.showMoon = 1;
    run = settle(app);
    expectStarWork(run, 0, 0, 0, 0);
    expectPlanetSlices(run, 1, 1, 1, 1);
    EXPECT_EQ(run.work.labelPasses, 1);
    EXPECT_EQ(run.work.repaints, 1);
    EXPECT_NE(app.moon.raOfDate, before.raOfDate);
    EXPECT_NE(app.moon.illuminated, before.illuminated);
}

TEST_F(Driver, AnHourMovesTheMoonAgainstTheStarsADayChangesItsPhase) {
    const MoonRecord start = app.moon;
    setLocalInstant(app.currentSettings, 2024, 6, 15, 22.25);  // one hour on
    settle(app);
    // About half a degree an hour eastwards, whatever the parallax does.
    const double hour = app.moon.raOfDate - start.raOfDate;
    EXPECT_GT(hour, 0.3 * skytest::kDeg);
    EXPECT_LT(hour, 0.9 * skytest::kDeg);
    setLocalInstant(app.currentSettings, 2024, 6, 16, 21.25);  // one civil day on
    settle(app);
    EXPECT_GT(std::fabs(app.moon.illuminated - start.illuminated), 0.02);
}

TEST_F(Driver, LimitingMagnitudeComputesOnlyNewlyIncludedStars) {
    app.currentSettings.limitingMagnitude = 4.5;
    Settled run = settle(app);
    const int grown = app.visibleStarCount - count;
    ASSERT_GT(grown, 100);
    expectStarWork(run, grown, grown, grown, grown);
    expectPlanetSlices(run, 0, 0, 0, 0);
    EXPECT_EQ(run.work.labelPasses, 1);
    EXPECT_EQ(run.work.repaints, 1);

    app.currentSettings.limitingMagnitude = 2.0;
    run = settle(app);
    EXPECT_LT(app.visibleStarCount, count);
    expectStarWork(run, 0, 0, 0, 0);
    EXPECT_EQ(run.work.labelPasses, 1);
    EXPECT_EQ(run.work.repaints, 1);

    // A limit between the same two magnitudes changes no count and causes no work.
    const float m = app.starBlock[static_cast<std::size_t>(app.visibleStarCount)].magnitude;
    app.currentSettings.limitingMagnitude = (2.0 + m) / 2.0;
    run = settle(app);
    EXPECT_EQ(run.slices(), 1);
    expectStarWork(run, 0, 0, 0, 0);
    EXPECT_EQ(run.work.labelPasses, 0);
    EXPECT_EQ(run.work.repaints, 0);
    EXPECT_EQ(app.drawnSettings.limitingMagnitude, (2.0 + m) / 2.0);
}

TEST_F(Driver, StarsOffMeansNoStarWorkUntilTheyComeBack) {
    app.currentSettings.showStars = 0;
    Settled run = settle(app);
    EXPECT_EQ(app.visibleStarCount, 0);
    EXPECT_EQ(run.work.labelPasses, 1);
    EXPECT_EQ(run.work.repaints, 1);

    // Off and on again with nothing else changed: labels and picture only.
    app.currentSettings.showStars = 1;
    run = settle(app);
    expectStarWork(run, 0, 0, 0, 0);
    EXPECT_EQ(run.work.labelPasses, 1);

    app.currentSettings.showStars = 0;
    settle(app);
    setLocalInstant(app.currentSettings, 2031, 2, 3, 4.0);
    run = settle(app);
    expectStarWork(run, 0, 0, 0, 0);
    expectPlanetSlices(run, 1, 1, 1, 1);

    app.currentSettings.showStars = 1;
    run = settle(app);
    expectStarWork(run, count, count, count, count);
    expectPlanetSlices(run, 0, 0, 0, 0);
}

TEST_F(Driver, OkWithoutChangeCausesNoRecomputation) {
    dialogSettings = app.currentSettings;
    app.currentSettings = dialogSettings;
    EXPECT_TRUE(driverIdle(app));
    const WorkCounters before = app.counters;
    const SliceReport r = runRecomputeSlice(app);
    EXPECT_FALSE(r.didWork);
    const WorkCounters work = app.counters - before;
    EXPECT_EQ(work.labelPasses + work.repaints + work.layouts, 0);
    for (int l = 0; l < 7; ++l) EXPECT_EQ(work.starSteps[l] + work.planetSlices[l], 0);
}

TEST_F(Driver, TimeShownAsGmtAloneRefreshesTheTimeText) {
    app.timeTextDirty = 0;
    app.placeTextDirty = 0;
    app.currentSettings.timeShownAsGmt = 1;
    const Settled run = settle(app);
    EXPECT_EQ(run.slices(), 1);
    EXPECT_EQ(run.work.repaints, 1);
    EXPECT_EQ(run.work.labelPasses, 0);
    expectPlanetSlices(run, 0, 0, 0, 0);
    EXPECT_EQ(app.timeTextDirty, 1);
    EXPECT_EQ(app.placeTextDirty, 0);
    EXPECT_FALSE(run.any(&SliceReport::invalidateHeading));
    EXPECT_TRUE(run.any(&SliceReport::invalidateMainNoErase));
}

TEST_F(Driver, LabelOptionsPlaceLabelsOtherOptionsOnlyRepaint) {
    app.currentSettings.showConstellationNames = 1;
    Settled run = settle(app);
    EXPECT_EQ(run.work.labelPasses, 1);
    EXPECT_EQ(run.work.repaints, 1);
    int labelled = 0;
    for (const ConstellationEntry& e : app.constellations) labelled += e.labelCount > 0;
    EXPECT_GT(labelled, 5);

    app.currentSettings.showEcliptic = 1;
    app.currentSettings.percentBright = 50.0;
    run = settle(app);
    EXPECT_EQ(run.work.labelPasses, 0);
    EXPECT_EQ(run.work.repaints, 1);
}

// What each change must mark for the shell: without these flags the window
// keeps its old picture or old texts although the computation was redone.
TEST_F(Driver, EveryChangeMarksTheWindowsAndTextsItAffects) {
    struct Case {
        const char* name;
        std::function<void(ViewSettings&)> change;
        bool heading, placeText, timeText;
    };
    const std::vector<Case> cases = {
        {"latitude", [](ViewSettings& s) { s.location.first.setArcSeconds(-30 * 3600.0);
                                            deriveDeclinationCutoff(s); }, false, true, false},
        {"longitude", [](ViewSettings& s) { s.location.second.setArcSeconds(10 * 3600.0);
                                             deriveFromLocalInstant(s); }, false, true, false},
        {"instant", [](ViewSettings& s) { setLocalInstant(s, 2024, 6, 16, 1.0); },
         false, false, true},
        {"year", [](ViewSettings& s) { setLocalInstant(s, 2031, 6, 16, 1.0); },
         false, false, true},
        {"projection", [](ViewSettings& s) { s.horizonProjection = 0; }, true, false, false},
        {"client size", [](ViewSettings& s) { s.clientWidth = 800; }, true, false, false},
        {"view azimuth", [](ViewSettings& s) { s.viewAzimuth.setArcSeconds(90 * 3600.0); },
         true, false, false},
        {"planets off", [](ViewSettings& s) { s.showPlanets = 0; }, false, false, false},
        {"planets on", [](ViewSettings& s) { s.showPlanets = 1; }, false, false, false},
        {"limiting magnitude", [](ViewSettings& s) { s.limitingMagnitude = 4.5; },
         false, false, false},
        {"stars off", [](ViewSettings& s) { s.showStars = 0; }, false, false, false},
        {"constellation names", [](ViewSettings& s) { s.showConstellationNames = 1; },
         false, false, false},
        {"constellation codes", [](ViewSettings& s) { s.showConstellationCodes = 1; },
         false, false, false},
        {"time shown as GMT", [](ViewSettings& s) { s.timeShownAsGmt = 1; }, false, false, true},
        {"percent bright", [](ViewSettings& s) { s.percentBright = 55.0; }, false, false, false},
        {"planet names", [](ViewSettings& s) { s.showPlanetNames = 1; }, false, false, false},
        {"azimuth lines", [](ViewSettings& s) { s.showAzimuthLines = 1; }, false, false, false},
        {"altitude lines", [](ViewSettings& s) { s.showAltitudeLines = 1; }, false, false, false},
        {"right ascension lines", [](ViewSettings& s) { s.showRightAscensionLines = 1; },
         false, false, false},
        {"declination lines", [](ViewSettings& s) { s.showDeclinationLines = 1; },
         false, false, false},
        {"ecliptic", [](ViewSettings& s) { s.showEcliptic = 1; }, false, false, false},
        {"celestial longitude lines",
         [](ViewSettings& s) { s.showCelestialLongitudeLines = 1; }, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As after a paint: the painter has taken the texts.
        app.placeTextDirty = 0;
        app.timeTextDirty = 0;
        c.change(app.currentSettings);
        // The first slice finds the change; until the repaint slice the sky
        // stays marked, so a paint in between shows nothing half-computed.
        const SliceReport first = runRecomputeSlice(app);
        if (!driverIdle(app)) {
            EXPECT_EQ(app.skyDirty, 1);
        }
        Settled run = settle(app);
        run.reports.insert(run.reports.begin(), first);
        EXPECT_EQ(std::count_if(run.reports.begin(), run.reports.end(),
                                [](const SliceReport& r) { return r.invalidateMainNoErase; }),
                  1);
        EXPECT_TRUE(run.reports.back().invalidateMainNoErase);
        EXPECT_EQ(run.any(&SliceReport::invalidateHeading), c.heading);
        EXPECT_EQ(app.placeTextDirty, c.placeText ? 1 : 0);
        EXPECT_EQ(app.timeTextDirty, c.timeText ? 1 : 0);
        EXPECT_EQ(app.skyDirty, 0);
        EXPECT_EQ(app.headingDirty, 0);
    }
}

TEST_F(Driver, MinimisedDoesNothingRestoreRedoesLayoutAndProjection) {
    app.sizeType = 1;
    app.currentSettings.viewAzimuth.setArcSeconds(180 * 3600.0);
    app.currentSettings.animationMode = kAnimateByHour;
    const ViewSettings drawnBefore = app.drawnSettings;
    const DateTime localBefore = app.currentSettings.localInstant;
    const WorkCounters before = app.counters;
    for (int i = 0; i < 5; ++i) {
        const SliceReport r = runRecomputeSlice(app);
        EXPECT_FALSE(r.didWork || r.layoutApplied || r.invalidateEarth);
    }
    EXPECT_TRUE(sameSettings(app.drawnSettings, drawnBefore));
    EXPECT_EQ(app.currentSettings.localInstant.dayNumber, localBefore.dayNumber);
    EXPECT_EQ(app.currentSettings.localInstant.timeOfDay, localBefore.timeOfDay);
    const WorkCounters idle = app.counters - before;
    EXPECT_EQ(idle.animationSteps + idle.repaints + idle.layouts, 0);
    EXPECT_EQ(runUntilIdle(app), 0);  // nothing can progress while minimised

    // The window clears the drawn width when it is minimised.
    app.sizeType = 0;
    app.drawnSettings.clientWidth = 0;
    app.currentSettings.animationMode = kAnimateStopped;
    const Settled run = settle(app);
    EXPECT_EQ(run.work.layouts, 1);
    EXPECT_TRUE(run.reports.front().layoutApplied);
    EXPECT_TRUE(run.reports.front().invalidateMainErase);
    expectStarWork(run, 0, 0, 0, count);
    expectPlanetSlices(run, 0, 0, 0, 1);
    EXPECT_EQ(run.work.labelPasses, 1);
    EXPECT_EQ(run.work.repaints, 1);
}

TEST(DriverSlices, WithoutCoprocessorAThousandStarsTakeFortySlices) {
    for (bool coprocessor : {false, true}) {
        const std::vector<StarRecord> stars = skytest::makeCatalogue();
        const double limit =
            (static_cast<double>(stars[999].magnitude) + stars[1000].magnitude) / 2;
        AppState app;
        skytest::setUpComputedApp(app, limit, coprocessor);
        ASSERT_EQ(app.visibleStarCount, 1000);
        app.currentSettings.viewAzimuth.setArcSeconds(45 * 3600.0);
        const Settled run = settle(app);
        EXPECT_EQ(run.work.starChunks[3], coprocessor ? 1 : 40);
        EXPECT_EQ(run.work.starSteps[3], 1000);
        EXPECT_EQ(run.slices(), run.work.starChunks[3] + 3);  // planets, labels, repaint
    }
}

// After any sequence of changes the incrementally kept records equal a
// computation from scratch with the final settings.
void expectSameAsFresh(AppState& app) {
    AppState fresh;
    fresh.starBlock = skytest::makeCatalogue();
    fresh.planets = skytest::makePlanets();
    fresh.charWidth = app.charWidth;
    fresh.lineHeight = app.lineHeight;
    fresh.currentSettings = app.currentSettings;
    fresh.drawnSettings = app.currentSettings;
    fresh.drawnSettings.clientWidth = 0;  // forces the layout
    fresh.visibleStarCount = countVisibleStars(fresh.starBlock.data(), kStarCount,
                                               fresh.drawnSettings.showStars,
                                               fresh.drawnSettings.limitingMagnitude);
    fresh.zoom = 1;  // as the start-up Horizon layout leaves it
    runUntilIdle(fresh);
    ASSERT_EQ(fresh.visibleStarCount, app.visibleStarCount);
    ASSERT_EQ(fresh.skyRadius, app.skyRadius);

    auto same = [](const StarRecord& a, const StarRecord& b) {
        if (a.stage != b.stage) return false;
        if (a.stage <= kStageAwaitsLatitude && (a.raOfDate != b.raOfDate || a.decOfDate != b.decOfDate)) return false;
        if (a.stage <= kStageAwaitsProjection && (a.altitude != b.altitude || a.azimuth != b.azimuth)) return false;
        if (a.stage == kStageOnScreen && (a.screenX != b.screenX || a.screenY != b.screenY)) return false;
        return true;
    };
    for (int i = 0; i < app.visibleStarCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const StarRecord& a = app.starBlock[k];
        const StarRecord& b = fresh.starBlock[k];
        ASSERT_TRUE(same(a, b)) << "star " << i << ": stages " << int(a.stage) << " and "
                                << int(b.stage) << ", screen " << a.screenX << "," << a.screenY
                                << " and " << b.screenX << "," << b.screenY;
    }
    if (app.drawnSettings.showMoon != 0) {
        ASSERT_TRUE(same(app.moon, fresh.moon)) << "moon";
        ASSERT_EQ(app.moon.illuminated, fresh.moon.illuminated);
        if (app.moon.stage == kStageOnScreen) {
            ASSERT_EQ(app.moon.limbX, fresh.moon.limbX);
            ASSERT_EQ(app.moon.limbY, fresh.moon.limbY);
        }
    }
    if (app.drawnSettings.showPlanets != 0) {
        for (int i = 0; i < kPlanetCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            ASSERT_TRUE(same(app.planets[k], fresh.planets[k])) << "planet " << i;
        }
    }
    for (int k = 0; k < kConstellationCount; ++k) {
        const auto e = static_cast<std::size_t>(k);
        ASSERT_EQ(app.constellations[e].labelCount, fresh.constellations[e].labelCount);
        if (fresh.constellations[e].labelCount > 0) {
            ASSERT_EQ(app.constellations[e].labelX, fresh.constellations[e].labelX);
            ASSERT_EQ(app.constellations[e].labelY, fresh.constellations[e].labelY);
        }
    }
}

TEST_F(Driver, IncrementalRecomputationMatchesAFreshOne) {
    app.currentSettings.showConstellationCodes = 1;
    ViewSettings& s = app.currentSettings;
    const std::vector<std::function<void()>> changes = {
        [&] { s.viewAzimuth.setArcSeconds(200 * 3600.0); },
        [&] { s.limitingMagnitude = 5.0; },
        [&] { setLocalInstant(s, 2024, 9, 1, 2.0); },
        [&] { s.limitingMagnitude = 1.0; },
        [&] { s.location.first.setArcSeconds(-60 * 3600.0); deriveDeclinationCutoff(s); },
        [&] { s.limitingMagnitude = 4.0; },
        [&] { s.horizonProjection = 0; },
        [&] { s.showStars = 0; },
        [&] { setLocalInstant(s, 1850, 3, 3, 23.0); },
        [&] { s.showStars = 1; },
        [&] { s.showPlanets = 0; },
        [&] { s.clientWidth = 900; s.clientHeight = 700; },
        [&] { s.showPlanets = 1; },
        [&] { s.showMoon = 0; },
        [&] { setLocalInstant(s, 2024, 9, 14, 20.0); },
        [&] { s.showMoon = 1; },
        [&] { s.location.second.setArcSeconds(139 * 3600.0); deriveFromLocalInstant(s); },
        [&] { s.location.first = Angle90; deriveDeclinationCutoff(s); },
        [&] { s.horizonProjection = 1; s.viewAzimuth.setArcSeconds(10.0); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        settle(app);
        SCOPED_TRACE(i);
        expectSameAsFresh(app);
    }
}

}  // namespace
