// The object layers of the sky picture: star marks, constellation labels,
// the Sun and planets with their names, and the whole-bitmap copy that the
// other painters share. All draw in sky-view coordinates of the dc given.
#pragma once

#include <cstdint>

#include "catalog/constellations.h"
#include "catalog/planets.h"
#include "catalog/stars.h"
#include "platform/gdi/gdi.h"
#include "render/palette.h"
#include "sky/moon.h"
#include "sky/settings.h"

namespace nocturo {

inline constexpr int kEarthFrameCount = 8;

// The pictures the painters draw, loaded once at start-up and kept for the run.
// A body whose name matches no built-in picture has a null bitmap: its label
// is still written, only the picture is missing.
struct SkyBitmaps {
    gdi::Bitmap planets[kPlanetCount];
    gdi::Bitmap earth[kEarthFrameCount];  // "EARTH1" .. "EARTH8"
};

// Loads the planet pictures by their records' names and the eight globes.
SkyBitmaps loadSkyBitmaps(const PlanetTable& planets);

// Star mark sizes.
inline constexpr int kStarLarge = 3;   // 3 x 3 square centred on the star
inline constexpr int kStarMedium = 2;  // 2 x 2 square, top-left at (x-1, y-1)
inline constexpr int kStarSmall = 1;   // one pixel

// Copies the whole bitmap with its top-left corner at (x, y). A null bitmap
// copies nothing.
void drawBitmapAt(gdi::DeviceContext& dc, const gdi::Bitmap& bitmap, std::int32_t x,
                  std::int32_t y, gdi::Rop rop);

// Draws count consecutive records from first in one size class; records whose
// stage is not 0 are skipped, and a size class other than 1..3 draws nothing.
void drawStarBatch(gdi::DeviceContext& dc, const StarRecord* first, int count, int sizeClass,
                   const Palette& palette = screenPalette());

// Writes every placed label (labelCount > 0) in yellow: the three-letter code
// when codes are on, else the full name.
void drawConstellationLabels(gdi::DeviceContext& dc, const ConstellationTable& table,
                             const ViewSettings& settings,
                             const Palette& palette = screenPalette());

// The bodies whose stage is 0, each picture ORed on with its top-left corner at
// (x-4, y-4), and with planet names on, the name in red standing two pixels
// above the picture. Nothing at all with planets off.
void drawPlanets(gdi::DeviceContext& dc, const PlanetTable& planets,
                 const ViewSettings& settings, const SkyBitmaps& bitmaps,
                 const Palette& palette = screenPalette());

// The Moon's disc.
// The screen's colours of the disc (the palette's moonLit and moonDark).
inline constexpr gdi::Colour kMoonLit = gdi::rgb(240, 240, 220);
inline constexpr gdi::Colour kMoonDark = gdi::rgb(72, 72, 72);

// The Moon as a disc 15 pixels across centred on its record's screen point,
// lit on the side of limbX/limbY as far as the illuminated fraction reaches
// (the terminator a half-ellipse), dark grey elsewhere; with planet names on,
// "Moon" in the planet names' colour standing two pixels above the disc.
// Nothing with the Moon off or when its stage is not 0.
void drawMoon(gdi::DeviceContext& dc, const MoonRecord& moon, const ViewSettings& settings,
              const Palette& palette = screenPalette());

}  // namespace nocturo
