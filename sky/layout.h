// Layout of the main window's client area, in 16-bit integer arithmetic.
#pragma once

#include "sky/appstate.h"

namespace nocturo {

// Computes centre, radius, zoom, the sky shape and the four child rectangles
// from charWidth, lineHeight and the drawn projection and client size.
// A client narrower than 11 charWidths gives the heading strip a negative
// width; the shell shows such a window with no size.
void layoutMainWindow(AppState& app);

}  // namespace nocturo
