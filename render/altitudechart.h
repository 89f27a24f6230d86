// The altitude of the Sun, the Moon and the planets over one night, drawn
// through the program's drawing layer (so it goes to the screen, SVG, PDF
// and printers alike): the day and the three twilights shaded by the Sun's
// altitude, the observer's horizon marked, local hours along the bottom.
#pragma once

#include "platform/gdi/gdi.h"
#include "render/palette.h"
#include "sky/almanac.h"

namespace nocturo {

// The highest altitude the chart shows, and its lowest (radians).
inline constexpr double kChartTop = 90.0 * kPi / 180.0;
inline constexpr double kChartBottom = -30.0 * kPi / 180.0;

// Draws the chart into the box (0, 0, width, height) of the context.
void paintAltitudeChart(gdi::DeviceContext& dc, const NightChart& chart, int width, int height,
                        const Palette& palette);

// The sample of the chart under x (0 .. samples - 1), for a click.
int chartSampleAt(const NightChart& chart, int x, int width);

}  // namespace nocturo
