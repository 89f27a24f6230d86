#include <gtest/gtest.h>

#include <cstdlib>

#include "sky/animation.h"

namespace {

using namespace nocturo;

ViewSettings localAt(std::int16_t year, std::int16_t month, std::int16_t day, double hours,
                     std::int16_t mode) {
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
    for (std::int16_t mode : {kAnimateStopped, std::int16_t{0}, std::int16_t{805}}) {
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
