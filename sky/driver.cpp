#include "sky/driver.h"

#include "sky/animation.h"
#include "sky/layout.h"
#include "sky/moon.h"
#include "sky/planetpositions.h"
#include "sky/skylines.h"
#include "sky/precise.h"
#include "sky/stages.h"

namespace nocturo {

namespace {

bool minimised(const AppState& app) { return windowHidden(app); }

void raiseTo(AppState& app, std::int16_t level) {
    if (app.recomputeLevel < level) app.recomputeLevel = level;
}

void resetCursors(AppState& app, int lowest, int highest) {
    for (int level = lowest; level <= highest; ++level) app.stageCursor[level] = 0;
}

bool sameInstant(const DateTime& a, const DateTime& b) {
    return a.dayNumber == b.dayNumber && a.timeOfDay.arcSeconds == b.timeOfDay.arcSeconds;
}

std::int16_t recountStars(const AppState& app) {
    if (app.starBlock.empty()) return 0;
    return countVisibleStars(app.starBlock.data(), static_cast<int>(app.starBlock.size()),
                             app.drawnSettings.showStars, app.drawnSettings.limitingMagnitude);
}

// Raises the level as far as the differences between the current and the
// drawn settings require, then makes the drawn settings the current ones.
void compareSettings(AppState& app, SliceReport& report) {
    const ViewSettings& cur = app.currentSettings;
    ViewSettings& drawn = app.drawnSettings;

    // Precise places of date change with the instant itself (aberration,
    // nutation), not with the year alone; a change of model redoes everything.
    if (toDate(cur.gmtInstant).year != toDate(drawn.gmtInstant).year ||
        cur.precisePositions != drawn.precisePositions ||
        (precisePositions(cur) && !sameInstant(cur.gmtInstant, drawn.gmtInstant))) {
        resetCursors(app, LevelProjection, LevelPrecession);
        app.recomputeLevel = LevelPrecession;
        app.skyDirty = 1;
    }
    if (cur.location.first.arcSeconds != drawn.location.first.arcSeconds) {
        resetCursors(app, LevelProjection, LevelLatitude);
        raiseTo(app, LevelLatitude);
        app.placeTextDirty = 1;
        app.skyDirty = 1;
    }
    if (!sameInstant(cur.gmtInstant, drawn.gmtInstant)) {
        if (cur.localSiderealTime.arcSeconds != drawn.localSiderealTime.arcSeconds) {
            resetCursors(app, LevelProjection, LevelHorizontal);
        }
        raiseTo(app, LevelHorizontal);
        app.skyDirty = 1;
    }
    if (cur.location.second.arcSeconds != drawn.location.second.arcSeconds) {
        resetCursors(app, LevelProjection, LevelHorizontal);
        raiseTo(app, LevelHorizontal);
        app.placeTextDirty = 1;
        app.skyDirty = 1;
    }
    if (cur.horizonProjection != drawn.horizonProjection ||
        cur.clientWidth != drawn.clientWidth || cur.clientHeight != drawn.clientHeight) {
        // The layout reads the drawn copy, so these three go across first.
        drawn.horizonProjection = cur.horizonProjection;
        drawn.clientWidth = cur.clientWidth;
        drawn.clientHeight = cur.clientHeight;
        layoutMainWindow(app);
        report.layoutApplied = true;
        report.invalidateMainErase = true;
        app.stageCursor[LevelProjection] = 0;
        raiseTo(app, LevelProjection);
        app.headingDirty = 1;
        app.skyDirty = 1;
    }
    if (cur.viewAzimuth.arcSeconds != drawn.viewAzimuth.arcSeconds) {
        app.stageCursor[LevelProjection] = 0;
        raiseTo(app, LevelProjection);
        app.headingDirty = 1;
        app.skyDirty = 1;
    }
    if (cur.showPlanets != drawn.showPlanets) {
        if (cur.showPlanets == 1) {
            app.recomputeLevel = LevelPrecession;
        } else {
            raiseTo(app, LevelRepaint);
        }
        app.skyDirty = 1;
    }
    if (cur.showMoon != drawn.showMoon) {
        if (cur.showMoon == 1) {
            app.recomputeLevel = LevelPrecession;
        } else {
            raiseTo(app, LevelRepaint);
        }
        app.skyDirty = 1;
    }
    if (cur.showStars != drawn.showStars || cur.limitingMagnitude != drawn.limitingMagnitude) {
        drawn.showStars = cur.showStars;
        drawn.limitingMagnitude = cur.limitingMagnitude;
        const std::int16_t before = app.visibleStarCount;
        app.visibleStarCount = recountStars(app);
        // A grown count needs no cursor reset: the new stars lie above the cursors.
        if (app.visibleStarCount != before && app.recomputeLevel < LevelLabels) {
            app.recomputeLevel = LevelLabels;
            app.skyDirty = 1;
        }
    }
    if (cur.showConstellationNames != drawn.showConstellationNames ||
        cur.showConstellationCodes != drawn.showConstellationCodes ||
        cur.showConstellationFigures != drawn.showConstellationFigures ||
        cur.showConstellationBoundaries != drawn.showConstellationBoundaries) {
        raiseTo(app, LevelLabels);
        app.skyDirty = 1;
    }
    if (cur.timeShownAsGmt != drawn.timeShownAsGmt ||
        (cur.timeShownAsGmt == 0 && !sameInstant(cur.localInstant, drawn.localInstant)) ||
        (cur.timeShownAsGmt == 1 && !sameInstant(cur.gmtInstant, drawn.gmtInstant))) {
        raiseTo(app, LevelRepaint);
        app.timeTextDirty = 1;
        app.skyDirty = 1;
    }
    if (cur.percentBright != drawn.percentBright || cur.showPlanetNames != drawn.showPlanetNames ||
        cur.showAzimuthLines != drawn.showAzimuthLines ||
        cur.showAltitudeLines != drawn.showAltitudeLines ||
        cur.showRightAscensionLines != drawn.showRightAscensionLines ||
        cur.showDeclinationLines != drawn.showDeclinationLines ||
        cur.showEcliptic != drawn.showEcliptic ||
        cur.showCelestialLongitudeLines != drawn.showCelestialLongitudeLines) {
        raiseTo(app, LevelRepaint);
        app.skyDirty = 1;
    }

    drawn = cur;
}

// The Earth frame (0..7) that faces the observer's longitude.
std::int16_t earthFrameFor(const Angle& longitude) {
    const double frames = longitude.arcSeconds / 3600.0 / 45.0 + 0.5;
    return static_cast<std::int16_t>(truncToInt32(frames) & 7);
}

SliceReport runSlice(AppState& app, bool animate) {
    SliceReport report;
    if (minimised(app)) return report;

    app.earthFrameTarget = -1;
    compareSettings(app, report);

    const ViewSettings& drawn = app.drawnSettings;
    const std::int16_t scale = clampToInt16(static_cast<std::int32_t>(app.skyRadius) * app.zoom);

    for (int level = LevelPrecession; level >= LevelProjection; --level) {
        if (app.stageCursor[level] < app.visibleStarCount) {
            processStarChunk(app, drawn, level, scale);
            report.invalidateEarth = true;
            report.didWork = true;
            return report;
        }
        if (app.recomputeLevel == level) {
            computePlanetPositions(app.planets, drawn, level, scale);
            if (level == LevelHorizontal && precisePositions(drawn)) {
                placeBodiesPrecisely(app.planets, drawn, scale);
            }
            computeMoonPosition(app.moon, app.planets[kSunRecord], drawn, level, scale);
            app.counters.planetSlices[level] += 1;
            report.invalidateEarth = true;
            app.recomputeLevel = static_cast<std::int16_t>(level - 1);
            report.didWork = true;
            return report;
        }
    }

    if (app.recomputeLevel == LevelLabels) {
        placeConstellationLabels(app, drawn);
        placeSkyLines(app.skyLines, drawn, scale, app.skyLineScreen);
        app.counters.labelPasses += 1;
        app.earthFrameTarget = earthFrameFor(drawn.location.second);
        report.invalidateEarth = true;
        app.recomputeLevel = LevelRepaint;
        report.didWork = true;
        return report;
    }

    if (app.recomputeLevel == LevelRepaint) {
        if (app.headingDirty != 0) {
            report.invalidateHeading = true;
            app.headingDirty = 0;
        }
        if (app.skyDirty != 0) {
            report.invalidateMainNoErase = true;
            app.skyDirty = 0;
        }
        app.counters.repaints += 1;
        app.recomputeLevel = LevelIdle;
        report.didWork = true;
        return report;
    }

    if (animate) {
        const AnimationMode mode = app.currentSettings.animationMode;
        stepAnimation(app.currentSettings, app.animationBackwards != 0);
        app.counters.animationSteps += 1;
        report.didWork = isSteppingMode(mode) || mode == AnimationMode::realTime;
    }
    // A layout also counts as work even when nothing else was pending.
    if (report.layoutApplied) report.didWork = true;
    return report;
}

}  // namespace

SliceReport runRecomputeSlice(AppState& app) { return runSlice(app, true); }

bool driverIdle(const AppState& app) {
    if (app.recomputeLevel != LevelIdle) return false;
    for (int level = LevelProjection; level <= LevelPrecession; ++level) {
        if (app.stageCursor[level] < app.visibleStarCount) return false;
    }
    return sameSettings(app.currentSettings, app.drawnSettings);
}

long runUntilIdle(AppState& app, long maxSlices) {
    long slices = 0;
    // A minimised window computes nothing, so waiting for it would never end.
    while (slices < maxSlices && !minimised(app) && !driverIdle(app)) {
        runSlice(app, false);
        ++slices;
    }
    return slices;
}

}  // namespace nocturo
