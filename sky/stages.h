// The per-star steps from catalogue position to screen, and the label pass.
#pragma once

#include <cstdint>

#include "sky/appstate.h"

namespace nocturo {

void precessStar(StarRecord& star, const ViewSettings& s);
// The classic precession over t years (precessionYears: the year of the
// settings' instant less the catalogue's), for stars and anything that moves
// with them.
void precessStarOver(StarRecord& star, double t);
double precessionYears(const ViewSettings& s);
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
