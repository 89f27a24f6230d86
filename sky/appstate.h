// The one application record: catalogues, the drawn and current settings, the
// layout of the sky view and the bookkeeping of the recompute driver.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "catalog/cities.h"
#include "catalog/constellations.h"
#include "catalog/planets.h"
#include "catalog/starmotion.h"
#include "catalog/starnames.h"
#include "catalog/stars.h"
#include "sky/moon.h"
#include "sky/settings.h"

namespace nocturo {

enum RecomputeLevel : std::int16_t {
    LevelIdle = 0,
    LevelRepaint = 1,
    LevelLabels = 2,
    LevelProjection = 3,
    LevelHorizontal = 4,
    LevelLatitude = 5,
    LevelPrecession = 6,
};

// Which shape the sky view has: the upper half-disc (Horizon) or the disc (Zenith).
enum class SkyShape : std::int16_t { None = 0, HalfDisc = 1, Disc = 2 };

struct ChildRect {
    std::int16_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ChildRect&, const ChildRect&) = default;
};

// Work counters, for tests and benchmarks that check which levels ran.
struct WorkCounters {
    std::int64_t starSteps[7] = {};     // stars handed to a level's step (advanceStar calls)
    std::int64_t starChunks[7] = {};    // star slices per level
    std::int64_t planetSlices[7] = {};  // planet slices per level
    std::int64_t labelPasses = 0;
    std::int64_t repaints = 0;
    std::int64_t animationSteps = 0;
    std::int64_t layouts = 0;
};

// How the window stands (AppState::sizeType), as the resize message names it.
inline constexpr std::int16_t kSizeRestored = 0;
inline constexpr std::int16_t kSizeMinimised = 1;
inline constexpr std::int16_t kSizeHidden = 4;  // behind another window maximised

struct AppState {
    CityList cities{};
    ViewSettings drawnSettings;
    ViewSettings currentSettings;
    std::vector<StarRecord> starBlock;  // the whole star catalogue, kStarCount records
    // Proper motions of the same records for the precise positions (empty:
    // the stars keep their catalogue places there).
    std::vector<StarMotion> starMotions;
    std::vector<StarName> starNames;    // starnames.dat: one per record of starBlock
    // The constellation boundaries (empty when the file is missing: a point
    // of the sky then has no constellation, a star keeps its catalogue's).
    std::vector<BoundaryRow> constellationBounds;
    PlanetTable planets{};
    MoonRecord moon;
    std::int16_t recomputeLevel = LevelPrecession;
    std::int16_t charWidth = 7;
    std::int16_t lineHeight = 16;
    // Width the shell measured for the text panels' widest texts in its font;
    // the panels are never narrower than 8 charWidths (0: just that).
    std::int16_t panelWidth = 0;
    std::int16_t sizeType = kSizeRestored;
    std::int16_t skyCentreX = 0;
    std::int16_t skyCentreY = 0;
    std::int16_t skyRadius = 0;
    std::int16_t zoom = 0;
    SkyShape skyRegion = SkyShape::None;  // clip shape, relative to the sky centre
    std::int16_t skyDirty = 1;
    std::int16_t headingDirty = 1;
    std::int16_t timeTextDirty = 1;
    std::int16_t placeTextDirty = 1;
    std::int16_t earthFrameTarget = -1;

    // Child window rectangles from the last layout, in client coordinates.
    ChildRect placeTextRect;
    ChildRect timeTextRect;
    ChildRect earthRect;
    ChildRect headingRect;

    // Stars within the limiting magnitude, and the per-level cursors (3..6).
    std::int16_t visibleStarCount = 0;
    std::int16_t stageCursor[7] = {};

    ConstellationTable constellations = makeConstellationTable();

    // Without a numeric coprocessor a star slice handles at most 25 stars.
    bool hasCoprocessor = true;

    WorkCounters counters;
};

// The settings a dialog edits (outside AppState).
extern ViewSettings dialogSettings;

// Window creation's part of the state: start-up settings in both copies,
// level 6, cursors 0, all four dirty flags set, the star count made.
// The catalogues must already be loaded.
void initialiseAppState(AppState& app);

// Nothing is computed or drawn while the window cannot be seen.
inline bool windowHidden(const AppState& app) {
    return app.sizeType == kSizeMinimised || app.sizeType == kSizeHidden;
}

}  // namespace nocturo
