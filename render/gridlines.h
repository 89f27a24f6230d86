// The six families of reference lines, drawn afresh on every paint as the
// exact stereographic images of their circles: an outline ellipse wherever the
// drawing layer can hold the image circle, else straight segments that follow
// it to within a quarter pixel across the sky (one segment where the visible
// arc is that flat), and straight lines where the image is a line.
#pragma once

#include <cstdint>

#include "kernel/angle.h"
#include "platform/gdi/gdi.h"
#include "render/palette.h"
#include "sky/settings.h"

namespace nocturo {

// Where a family's coordinate system lies relative to the projection.
struct GridFrame {
    AnglePair centre;  // the projection centre in the family's latitude and longitude
    Angle rotation;    // rho: the image of the family's north pole lies rho clockwise from up
};

// floor(v + 0.01) as a drawing coordinate (clamped to 32 bits; NaN never converts).
std::int32_t toPixel(double v);

// The frames of the three coordinate families for the drawn settings.
GridFrame horizontalFrame(const ViewSettings& settings);
GridFrame equatorialFrame(const ViewSettings& settings);
GridFrame eclipticFrame(const ViewSettings& settings);

// The circle of family latitude A.
void drawParallel(const AnglePair& centre, gdi::DeviceContext& dc, double scale, const Angle& A,
                  const Angle& rotation, std::int16_t mirrored);
// The great circle through the family's poles at family longitude M.
void drawMeridian(const AnglePair& centre, gdi::DeviceContext& dc, double scale, const Angle& M,
                  const Angle& rotation, std::int16_t mirrored);

// The families, in the order the painter draws them. Each does nothing when its
// toggle in settings is 0.
void drawAltitudeLines(const ViewSettings& settings, gdi::DeviceContext& dc, double scale,
                       const Palette& palette = screenPalette());
void drawAzimuthLines(const ViewSettings& settings, gdi::DeviceContext& dc, double scale,
                      const Palette& palette = screenPalette());
void drawRightAscensionLines(const ViewSettings& settings, gdi::DeviceContext& dc, double scale,
                             const Palette& palette = screenPalette());
void drawDeclinationLines(const ViewSettings& settings, gdi::DeviceContext& dc, double scale,
                          const Palette& palette = screenPalette());
void drawEcliptic(const ViewSettings& settings, gdi::DeviceContext& dc, double scale,
                  const Palette& palette = screenPalette());
void drawCelestialLongitudeLines(const ViewSettings& settings, gdi::DeviceContext& dc,
                                 double scale,
                                 const Palette& palette = screenPalette());

}  // namespace nocturo
