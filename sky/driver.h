// The idle-time recompute driver: one bounded slice per call.
#pragma once

#include "sky/appstate.h"

namespace nocturo {

// What the shell must do after a slice.
struct SliceReport {
    bool layoutApplied = false;      // move the child windows to the new rectangles
    bool invalidateMainErase = false;
    bool invalidateMainNoErase = false;
    bool invalidateHeading = false;  // with erasing
    bool invalidateEarth = false;    // without erasing
    bool didWork = false;            // false only for a minimised or idle-and-stopped call
};

SliceReport runRecomputeSlice(AppState& app);

// True when nothing is pending: level 0 and no difference between the settings.
bool driverIdle(const AppState& app);

// Runs slices until the level is 0 and the settings agree (no animation step
// is taken). Returns the number of slices; stops after maxSlices, and at once
// while the window is minimised (nothing could progress).
long runUntilIdle(AppState& app, long maxSlices = 1000000);

}  // namespace nocturo
