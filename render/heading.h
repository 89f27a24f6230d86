// The compass strip under the sky and the small spinning Earth.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "render/objects.h"
#include "render/palette.h"
#include "sky/appstate.h"

namespace nocturo {

// Names of the compass points, one for every 45 degrees from North.
extern const char* const kCompassLabels[8];

// Paints the heading strip into dc (strip coordinates: (0, 0) is the strip's
// top-left corner). Nothing while headingDirty is set; returns whether it drew.
// Ticks and names stand where the horizon points appear in the sky picture.
bool paintHeadingStrip(AppState& app, gdi::DeviceContext& dc,
                       const Palette& palette = screenPalette());

// Paints the Earth indicator into dc (its own 48 x 48 coordinates): every
// paint shows the next globe; once the driver has named a target, the target.
// earthFrameCounter is the index of the globe shown last.
void paintEarthIndicator(AppState& app, gdi::DeviceContext& dc, std::int16_t& earthFrameCounter,
                         const SkyBitmaps& bitmaps);

}  // namespace nocturo
