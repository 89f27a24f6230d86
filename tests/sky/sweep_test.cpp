/*
 * Drives the whole computation over randomised settings and checks that every result stays
 * defined. randomise fills a ViewSettings as the user interface could, mixing exact edge values
 * with random ones, and derives the dependent fields. Each round then runs the app until idle. It
 * checks every star and planet for finite coordinates, a known stage and, when drawn, offsets
 * within the sky radius, then starts one animation slice before the next round.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "sky/driver.h"
#include "sky/stages.h"
#include "sky_test_support.h"

namespace {

using namespace nocturo;
using skytest::Lcg;

// The low bit of the next value, so 0 or 1.
std::int16_t flag(Lcg& rng) { return static_cast<std::int16_t>(rng.next() & 1); }

// Settings as the dialogs, the menu and the command line can make them.
void randomise(ViewSettings& s, Lcg& rng) {
    const double latitudes[] = {90.0 * 3600, -90.0 * 3600, 0.0, 45.0 * 3600};
    // One time in four the latitude is a pole, the equator or 45 degrees exactly; otherwise it is
    // spread over ±324000 arcseconds, ±90 degrees.
    const double latitude = rng.next() % 4 == 0 ? latitudes[rng.next() % 4]
                                                : rng.uniform() * 648000.0 - 324000.0;
    s.location.first.setArcSeconds(latitude);
    // 1296000 arcseconds is a full turn of longitude.
    s.location.second.setArcSeconds(rng.uniform() * 1296000.0);
    s.location.foldOverPole();
    // Rounding before halving keeps the zone on half-hour steps.
    s.timeZone = std::round(rng.uniform() * 52.0 - 24.0) / 2.0;
    s.daylightSaving = flag(rng);
    s.gmtPrimary = flag(rng);
    const int yearKind = rng.range(0, 3);
    const int year = yearKind == 0   ? -32768
                     : yearKind == 1 ? 32767
                     : yearKind == 2 ? rng.range(-32768, 32767)
                                     : rng.range(-1000, 3000);
    // Only the instant named as primary is set; the matching derive call then fills the other one
    // from it.
    DateTime& primary = s.gmtPrimary ? s.gmtInstant : s.localInstant;
    primary.dayNumber = dayNumberFromDate(static_cast<std::int16_t>(year),
                                          static_cast<std::int16_t>(rng.range(1, 12)),
                                          static_cast<std::int16_t>(rng.range(1, 31)));
    primary.timeOfDay.setArcSeconds(rng.range(0, 1295999));
    if (s.gmtPrimary) {
        deriveFromGmtInstant(s);
    } else {
        deriveFromLocalInstant(s);
    }
    deriveDeclinationCutoff(s);
    // One time in three the view faces a compass point exactly.
    s.viewAzimuth.setArcSeconds(rng.next() % 3 == 0 ? 90.0 * 3600 * rng.range(0, 3)
                                                    : rng.uniform() * 1296000.0);
    s.horizonProjection = flag(rng);
    // Sizes include 0, 1 and 30000, so the sky radius is derived from degenerate and very large
    // windows too.
    const std::int16_t sizes[] = {0, 30000, 1, 640, 480, 200};
    s.clientWidth = rng.next() % 2 ? sizes[rng.next() % 6]
                                   : static_cast<std::int16_t>(rng.range(0, 30000));
    s.clientHeight = rng.next() % 2 ? sizes[rng.next() % 6]
                                    : static_cast<std::int16_t>(rng.range(0, 30000));
    s.showStars = rng.next() % 5 == 0 ? 0 : 1;
    s.showPlanets = flag(rng);
    // One time in four the magnitude is exactly -1.5 or 5.0, the ends of the range drawn
    // otherwise.
    s.limitingMagnitude = rng.next() % 4 == 0 ? (rng.next() % 2 ? -1.5 : 5.0)
                                              : -1.5 + 6.5 * rng.uniform();
    s.percentBright = rng.range(0, 100);
    s.timeShownAsGmt = flag(rng);
    s.showPlanetNames = flag(rng);
    s.showConstellationNames = flag(rng);
    // Codes are drawn only when names are off, so the two are never both on.
    s.showConstellationCodes = s.showConstellationNames ? 0 : flag(rng);
    s.showAltitudeLines = flag(rng);
    s.showAzimuthLines = flag(rng);
    s.showRightAscensionLines = flag(rng);
    s.showDeclinationLines = flag(rng);
    s.showEcliptic = flag(rng);
    s.showCelestialLongitudeLines = flag(rng);
    // Drawn as the dialog's four buttons once were, so the sweep's cases stay the same.
    constexpr AnimationMode kModes[] = {kAnimateByHour, kAnimateBySiderealDay, kAnimateByCivilDay,
                                        kAnimateStopped};
    s.animationMode = kModes[rng.range(801, 804) - 801];
}

bool finite(const StarRecord& r) {
    return std::isfinite(r.raOfDate) && std::isfinite(r.decOfDate) &&
           std::isfinite(r.altitude) && std::isfinite(r.azimuth);
}

bool knownStage(std::int8_t stage) {
    // Only the five named stages pass, so any other stage byte fails the check.
    return stage == kStageOnScreen || stage == kStageAwaitsProjection || stage == kStageAwaitsHorizontal || stage == kStageAwaitsLatitude || stage == kStageAwaitsPrecession;
}

TEST(BadInputSweep, EveryLevelStaysDefinedForAnySettings) {
    AppState app;
    skytest::setUpComputedApp(app);
    // A fixed seed makes every run replay the same 120 rounds.
    Lcg rng(2024);
    for (int round = 0; round < 120; ++round) {
        randomise(app.currentSettings, rng);
        app.hasCoprocessor = rng.next() % 4 != 0;
        const long slices = runUntilIdle(app);
        // The slice limit turns a driver that never reaches idle into a failure instead of a hang.
        ASSERT_LT(slices, 1000000) << round;
        ASSERT_TRUE(driverIdle(app));
        ASSERT_EQ(app.zoom, 1);

        const int scale = app.skyRadius * app.zoom;
        // The scale must stay positive even for a zero-sized window.
        ASSERT_GT(scale, 0);
        for (std::size_t i = 0; i < app.starBlock.size(); ++i) {
            const StarRecord& star = app.starBlock[i];
            ASSERT_TRUE(finite(star)) << round << " star " << i;
            ASSERT_TRUE(knownStage(star.stage)) << round << " star " << i;
            // A drawn star lies within the view's circle, never at a clamped edge.
            if (star.stage == kStageOnScreen && static_cast<int>(i) < app.visibleStarCount) {
                ASSERT_LE(std::abs(star.screenX), scale + 1) << round << " star " << i;
                ASSERT_LE(std::abs(star.screenY), scale + 1) << round << " star " << i;
            }
        }
        for (const PlanetRecord& body : app.planets) {
            ASSERT_TRUE(finite(body)) << round << " " << body.name;
            ASSERT_TRUE(knownStage(body.stage)) << round << " " << body.name;
            // Planet offsets are checked only when the settings last drawn show planets.
            if (body.stage == kStageOnScreen && app.drawnSettings.showPlanets) {
                ASSERT_LE(std::abs(body.screenX), scale + 1) << round << " " << body.name;
                ASSERT_LE(std::abs(body.screenY), scale + 1) << round << " " << body.name;
            }
        }
        // An animation step from these settings is computed as well.
        runRecomputeSlice(app);
    }
}

}  // namespace
