// Stereographic projection of the observer's sky into sky-view pixels.
#pragma once

#include <cstdint>

#include "kernel/angle.h"

namespace nocturo {

// A computed coordinate as a pixel: floor(v + 0.01), as a signed 16-bit value.
// Values beyond the 16-bit range are clamped; NaN goes to the far negative end
// so that it can never land inside a view.
std::int16_t toScreen16(double v);
// The same rounding for drawing, held in 32 bits (clamped likewise).
std::int32_t toPixel32(double v);

// position: (altitude, azimuth relative to the view direction). horizon != 0
// selects the Horizon projection, 0 the Zenith projection.
void projectToView(const AnglePair& position, std::int16_t horizon, double scale,
                   std::int16_t& x, std::int16_t& y);

}  // namespace nocturo
