// The constellation figures and boundaries: straight pieces between the
// points the label pass placed, under the labels, planets and stars.
#pragma once

#include "platform/gdi/gdi.h"
#include "render/palette.h"
#include "sky/settings.h"
#include "sky/skylines.h"

namespace nocturo {

void drawConstellationBoundaries(gdi::DeviceContext& dc, const SkyLineScreen& lines,
                                 const ViewSettings& settings, const Palette& palette);
void drawConstellationFigures(gdi::DeviceContext& dc, const SkyLineScreen& lines,
                              const ViewSettings& settings, const Palette& palette);

}  // namespace nocturo
