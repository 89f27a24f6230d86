// The per-star steps from catalogue position to screen, and the label pass.
#pragma once

#include <cstdint>

#include "sky/appstate.h"

namespace nocturo {

// The stage byte of a star, a planet or the Moon: the level whose step the
// record waits for, so that a recompute from that level on takes it further;
// 0 once it has its place on the screen. A record may also stay at a stage for
// good under these settings: one that never rises waits for a change of
// latitude, one below the horizon for the next instant, one behind the viewer
// for another direction.
inline constexpr std::int8_t kStageOnScreen = 0;
inline constexpr std::int8_t kStageAwaitsProjection = LevelProjection;  // above the horizon
inline constexpr std::int8_t kStageAwaitsHorizontal = LevelHorizontal;  // can rise here
inline constexpr std::int8_t kStageAwaitsLatitude = LevelLatitude;      // at its place of date
static_assert(kStageAwaitsPrecession == LevelPrecession);                // as read

void precessStar(StarRecord& star, const ViewSettings& s);
// The classic precession over t years (precessionYears: the year of the
// settings' instant less the catalogue's), for stars and anything that moves
// with them.
void precessStarOver(StarRecord& star, double t);
double precessionYears(const ViewSettings& s);
// Stores a place of date in radians, a declination past a pole folded back
// over it, and leaves the record waiting for its latitude step.
void setPlaceOfDate(StarRecord& star, double declination, double rightAscension);
void testNeverRises(StarRecord& star, const ViewSettings& s);
void computeHorizontal(StarRecord& star, const ViewSettings& s);
void projectStar(StarRecord& star, const ViewSettings& s, std::int16_t scale);

// Applies the step of the level (3..6) when the stage byte is at most the level.
void advanceStar(StarRecord& star, const ViewSettings& s, int level, std::int16_t scale);

// Advances app.stageCursor[level] over app.starBlock up to app.visibleStarCount
// (at most to the next multiple of 25 without a coprocessor).
void processStarChunk(AppState& app, const ViewSettings& s, int level, std::int16_t scale);

void placeConstellationLabels(AppState& app, const ViewSettings& s);

}  // namespace nocturo
