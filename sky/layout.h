// Layout of the main window's client area, in 16-bit integer arithmetic.
#pragma once

#include "sky/appstate.h"

namespace nocturo {

// Computes centre, radius, zoom, the sky shape and the four child rectangles
// from charWidth, lineHeight and the drawn projection and client size.
// A client narrower than the left column and a charWidth gives the heading
// strip a negative width; the shell shows such a window with no size.
void layoutMainWindow(AppState& app);

// Width of the two text panels: 8 charWidths, or the measured panelWidth
// where the font's widest panel text needs more.
std::int32_t textPanelWidth(const AppState& app);

// Width of the left column that holds the panels, a charWidth either side of
// them (10 charWidths when the panels have their least width); the sky view
// and the heading strip begin there.
std::int32_t leftColumnWidth(const AppState& app);

// The least client size at which, in either projection, the sky keeps
// within the window beside the left column, the heading strip within it
// below the sky, and the Earth indicator below the date and time panel.
struct ClientSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
ClientSize leastClientSize(const AppState& app);

}  // namespace nocturo
