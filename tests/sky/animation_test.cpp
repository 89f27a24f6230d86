#include <gtest/gtest.h>

#include <cstdlib>

#include "sky/animation.h"

namespace {

using namespace nocturo;

ViewSettings localAt(std::int16_t year, std::int16_t month, std::int16_t day, double hours,
                     AnimationMode mode) {
    ViewSettings s;
    s.location.first.setArcSeconds(45 * 3600.0);
    s.location.second.setArcSeconds(-75 * 3600.0);
    s.timeZone = -5.0;
    s.localInstant.dayNumber = dayNumberFromDate(year, month, day);
    s.localInstant.timeOfDay.setArcSeconds(hours * 54000.0);
    s.animationMode = mode;
    deriveFromLocalInstant(s);
    return s;
}

TEST(Animation, ByHourCarriesIntoTheNextDayAndYear) {
    ViewSettings s = localAt(2024, 12, 31, 23.0, kAnimateByHour);
    stepAnimation(s);
    EXPECT_EQ(s.localInstant.dayNumber, dayNumberFromDate(2025, 1, 1));
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, 0);
    EXPECT_EQ(toDate(s.localInstant).year, 2025);
    // The Greenwich instant and the sidereal times follow.
    EXPECT_EQ(s.gmtInstant.timeOfDay.arcSeconds, 5 * 54000);
    EXPECT_EQ(s.greenwichSiderealTime, siderealTime(s.gmtInstant));
    EXPECT_EQ(s.localSiderealTime, s.greenwichSiderealTime + s.location.second);
}

TEST(Animation, BySiderealDayKeepsTheSiderealTime) {
    int kept = 0;
    for (int day = 1; day <= 28; ++day) {
        ViewSettings s = localAt(2023, 2, static_cast<std::int16_t>(day), 21.0,
                                 kAnimateBySiderealDay);
        const Angle sidereal = s.greenwichSiderealTime;
        const double dayNumber = s.localInstant.dayNumber;
        stepAnimation(s);
        EXPECT_EQ(s.localInstant.dayNumber, dayNumber + 1.0);
        // 20:56:04 of the next day, or 1/15 s later.
        const std::int32_t t = s.localInstant.timeOfDay.arcSeconds;
        EXPECT_GE(t, 20 * 54000 + 56 * 900 + 4 * 15) << day;
        EXPECT_LE(t, 20 * 54000 + 56 * 900 + 4 * 15 + 2) << day;
        EXPECT_EQ(t / 15, 20 * 3600 + 56 * 60 + 4);
        const std::int32_t slip = (s.greenwichSiderealTime - sidereal).signedArcSeconds();
        EXPECT_LE(std::abs(slip), 1) << day;
        if (slip == 0) ++kept;
    }
    EXPECT_GE(kept, 20);
}

TEST(Animation, ByCivilDayKeepsTheClockAndMovesTheStarsAboutADegree) {
    ViewSettings s = localAt(2023, 8, 10, 21.5, kAnimateByCivilDay);
    const ViewSettings before = s;
    stepAnimation(s);
    EXPECT_EQ(s.localInstant.dayNumber, before.localInstant.dayNumber + 1.0);
    EXPECT_EQ(s.localInstant.timeOfDay, before.localInstant.timeOfDay);
    const std::int32_t gained = (s.localSiderealTime - before.localSiderealTime).signedArcSeconds();
    EXPECT_NEAR(gained, 236 * 15, 15);  // about 3 min 56 s of time
}

TEST(Animation, StoppedAndUnknownModesChangeNothing) {
    for (AnimationMode mode : {kAnimateStopped, static_cast<AnimationMode>(805)}) {
        ViewSettings s = localAt(2023, 8, 10, 21.5, mode);
        const ViewSettings before = s;
        stepAnimation(s);
        EXPECT_TRUE(sameSettings(s, before));
    }
}

TEST(Animation, LeavesZoneDaylightSavingAndPrimaryAlone) {
    ViewSettings s = localAt(2023, 8, 10, 21.5, kAnimateByHour);
    s.daylightSaving = 1;
    s.gmtPrimary = 1;
    deriveFromLocalInstant(s);
    stepAnimation(s);
    EXPECT_EQ(s.daylightSaving, 1);
    EXPECT_EQ(s.gmtPrimary, 1);
    EXPECT_EQ(s.timeZone, -5.0);
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, static_cast<std::int32_t>(22.5 * 54000));
    EXPECT_EQ(s.gmtInstant.timeOfDay.arcSeconds, static_cast<std::int32_t>(2.5 * 54000));
}

}  // namespace

// ---- going backwards, real time ---------------------------------------------

namespace {

struct BackCase {
    const char* name;
    AnimationMode mode;
    double startHours;
    std::int16_t endDay;  // day of December 2026 after one step back
    double endHours;      // local time after one step back (within a second)
};

const BackCase kBackCases[] = {
    {"by hour over midnight", kAnimateByHour, 0.0, 11, 23.0},
    {"by hour", kAnimateByHour, 21.5, 12, 20.5},
    {"by sidereal day", kAnimateBySiderealDay, 21.0, 11, 21.0 + 3.0 / 60 + 55.91 / 3600},
    {"by civil day", kAnimateByCivilDay, 21.0, 11, 21.0},
};

}  // namespace

TEST(Animation, BackwardsStepsUndoTheForwardOnes) {
    for (const BackCase& c : kBackCases) {
        SCOPED_TRACE(c.name);
        ViewSettings s = localAt(2026, 12, 12, c.startHours, c.mode);
        const ViewSettings start = s;
        stepAnimation(s, true);
        EXPECT_EQ(s.localInstant.dayNumber, dayNumberFromDate(2026, 12, c.endDay));
        EXPECT_NEAR(s.localInstant.timeOfDay.arcSeconds, c.endHours * 54000.0, 15.0);
        // The sidereal day keeps the stars where they were going back too.
        if (c.mode == kAnimateBySiderealDay) {
            EXPECT_NEAR((s.greenwichSiderealTime - start.greenwichSiderealTime).signedArcSeconds(),
                        0, 1);
        }
        stepAnimation(s);
        EXPECT_NEAR(s.localInstant.dayNumber * 86400.0 + s.localInstant.timeOfDay.arcSeconds / 15.0,
                    start.localInstant.dayNumber * 86400.0 +
                        start.localInstant.timeOfDay.arcSeconds / 15.0,
                    0.2);
    }
}

TEST(Animation, RealTimeTakesTheClocksTrueInstantInThePlacesZone) {
    // The computer in Tokyo at 22:15:07 on 1 March 2027; the place is at -5 h.
    setClockReader([] {
        return ClockReading{2027, 3, 1, 22, 15, 7, 9 * 3600, 9 * 3600, false};
    });
    ViewSettings s = localAt(2026, 12, 12, 21.0, kAnimateRealTime);
    stepAnimation(s);
    setClockReader({});
    EXPECT_EQ(s.gmtInstant.dayNumber, dayNumberFromDate(2027, 3, 1));
    EXPECT_EQ(s.gmtInstant.timeOfDay.arcSeconds, (13 * 3600 + 15 * 60 + 7) * 15);
    EXPECT_EQ(s.localInstant.timeOfDay.arcSeconds, (8 * 3600 + 15 * 60 + 7) * 15);
    EXPECT_EQ(s.gmtPrimary, 1);
    EXPECT_EQ(s.timeZone, -5.0);
}

TEST(Animation, RealTimeRedrawsOnAPixelOrAMinuteWhicheverIsLater) {
    // A pixel at the rim of a 300-pixel sky is 1/300 radian: 45.7 s of the
    // sky's turn, so a minute; a 100-pixel sky needs 137 s for a pixel.
    EXPECT_DOUBLE_EQ(realTimeIntervalSeconds(300), 60.0);
    EXPECT_NEAR(realTimeIntervalSeconds(100), 137.13, 0.01);
    EXPECT_NEAR(realTimeIntervalSeconds(0), 86164.0905 / (2 * 3.14159265358979), 0.01);
}

// ---- the pace of the stepping modes -------------------------------------------

TEST(AnimationPace, LadderFasterSlowerAndItsEnds) {
    AnimationControl c;
    EXPECT_DOUBLE_EQ(c.stepsPerSecond(), 10.0);
    EXPECT_EQ(c.stepPeriodNs(), 100000000);
    EXPECT_TRUE(c.faster());
    EXPECT_GT(c.stepsPerSecond(), 10.0);
    while (c.faster()) {
    }
    EXPECT_DOUBLE_EQ(c.stepsPerSecond(), kAnimationPaces[kAnimationPaceCount - 1]);
    while (c.slower()) {
    }
    EXPECT_DOUBLE_EQ(c.stepsPerSecond(), kAnimationPaces[0]);
    EXPECT_FALSE(c.slower());
    for (int i = 1; i < kAnimationPaceCount; ++i) {
        EXPECT_LT(kAnimationPaces[i - 1], kAnimationPaces[i]);
    }
}

namespace {

// The window's loop on a fake clock: a step is asked for once its picture
// is on the screen; a step's picture takes `computeMs` and then waits for the
// screen's next refresh; a wait is a timer rounded up to whole milliseconds
// that may fire `lateMs` late. Returns steps per second over 20 seconds.
double simulatedStepsPerSecond(double hz, double pace, AnimationMode mode, double computeMs,
                               double lateMs) {
    const std::int64_t frame = static_cast<std::int64_t>(1e9 / hz);
    const std::int64_t ms = 1000000;
    AnimationControl control;
    for (int i = 0; i < kAnimationPaceCount; ++i) {
        if (kAnimationPaces[i] == pace) control.paceIndex = i;
    }
    EXPECT_DOUBLE_EQ(control.stepsPerSecond(), pace);
    StepSchedule schedule;
    std::int64_t now = 0;
    long steps = 0;
    const std::int64_t end = 20000 * ms;
    while (now < end) {
        const PaceDecision d = paceAnimation(schedule, mode, control, now, frame, 300);
        if (!d.step) {
            EXPECT_GT(d.waitNs, 0);
            if (d.waitNs <= 0) return 0.0;
            now += (d.waitNs + ms - 1) / ms * ms + static_cast<std::int64_t>(lateMs * ms);
            continue;
        }
        ++steps;
        const std::int64_t ready = now + static_cast<std::int64_t>(computeMs * ms);
        now = (ready / frame + 1) * frame;  // shown at the next refresh
    }
    return steps / 20.0;
}

}  // namespace

TEST(AnimationPace, StepsPerSecondHoldTheChosenPaceOnA60And30HzScreen) {
    struct Case {
        double hz, pace, computeMs, lateMs;
    };
    const Case cases[] = {
        {60, 10, 2, 0},  {30, 10, 2, 0},  {60, 10, 12, 1}, {30, 10, 20, 1},
        {60, 3, 2, 0.5}, {30, 3, 2, 0.5}, {60, 20, 5, 0},  {30, 20, 5, 0},
        {60, 0.5, 1, 0}, {30, 1, 1, 2},   {60, 30, 3, 0},  {30, 15, 3, 0},
    };
    for (const Case& c : cases) {
        for (AnimationMode mode : {kAnimateByHour, kAnimateBySiderealDay, kAnimateByCivilDay}) {
            const double rate = simulatedStepsPerSecond(c.hz, c.pace, mode, c.computeMs, c.lateMs);
            EXPECT_NEAR(rate, c.pace, 0.1 * c.pace)
                << c.hz << " Hz, pace " << c.pace << ", " << c.computeMs << " ms a picture";
        }
    }
    // Faster than the screen refreshes the steps go at the screen's pace.
    EXPECT_NEAR(simulatedStepsPerSecond(30, 60, kAnimateByHour, 1, 0), 30.0, 3.0);
}

TEST(AnimationPace, PausedAndStoppedTakeNoStepAndArmNoTimer) {
    AnimationControl paused;
    paused.paused = true;
    StepSchedule schedule;
    const PaceDecision p = paceAnimation(schedule, kAnimateByHour, paused, 0, 16666667, 300);
    EXPECT_FALSE(p.step);
    EXPECT_EQ(p.waitNs, 0);
    const PaceDecision s = paceAnimation(schedule, kAnimateStopped, {}, 0, 16666667, 300);
    EXPECT_FALSE(s.step);
    EXPECT_EQ(s.waitNs, 0);
    // Real time ignores the pause of the stepping modes and waits a minute.
    PaceDecision r = paceAnimation(schedule, kAnimateRealTime, paused, 0, 16666667, 300);
    EXPECT_TRUE(r.step);
    r = paceAnimation(schedule, kAnimateRealTime, paused, 1000, 16666667, 300);
    EXPECT_FALSE(r.step);
    EXPECT_EQ(r.waitNs, 60000000000LL - 1000);
}
