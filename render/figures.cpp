/*
 * Draws the constellation boundaries and figures as one-pixel solid lines between the screen
 * points that the label pass placed, each family only when its view setting is nonzero. Both
 * families share one helper that walks consecutive point pairs and restores the previous pen when
 * it is done.
 */
#include "render/figures.h"

#include <cstddef>

namespace nocturo {

namespace {

void drawPolylines(gdi::DeviceContext& dc, const std::vector<SkyLinePoint>& points,
                   gdi::Colour colour) {
    // An empty list returns before any pen is selected; a single point selects the pen but draws
    // nothing.
    if (points.empty()) return;
    const gdi::Pen previous = dc.selectPen(gdi::solidPen(1, colour));
    // The flag lets a run of connected pairs share one moveTo, so the run is drawn as a single
    // polyline.
    bool atPrevious = false;  // the current position is the previous point
    for (std::size_t i = 1; i < points.size(); ++i) {
        const SkyLinePoint& a = points[i - 1];
        const SkyLinePoint& b = points[i];
        // A pair is drawn only when b joins its predecessor and both ends are drawable. For points
        // A, B, C where C does not join, A–B is drawn and C starts a new run.
        if (b.joinsPrevious == 0 || a.drawable == 0 || b.drawable == 0) {
            atPrevious = false;
            continue;
        }
        if (!atPrevious) dc.moveTo(a.x, a.y);
        dc.lineTo(b.x, b.y);
        atPrevious = true;
    }
    dc.selectPen(previous);
}

}  // namespace

void drawConstellationBoundaries(gdi::DeviceContext& dc, const SkyLineScreen& lines,
                                 const ViewSettings& settings, const Palette& palette) {
    if (settings.showConstellationBoundaries == 0) return;
    drawPolylines(dc, lines.boundaries, palette.constellationBoundaries);
}

void drawConstellationFigures(gdi::DeviceContext& dc, const SkyLineScreen& lines,
                              const ViewSettings& settings, const Palette& palette) {
    if (settings.showConstellationFigures == 0) return;
    drawPolylines(dc, lines.figures, palette.constellationFigures);
}

}  // namespace nocturo
