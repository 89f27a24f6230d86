// The object layers of the sky picture: star marks, constellation labels,
// the Sun and planets with their names, the Moon's disc, and the whole-bitmap
// copy that the other painters share. All draw in sky-view coordinates of the
// dc given, in the colours of the palette given.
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

// The pictures as the palette shows them: unchanged (AsDrawn); each pixel's
// brightness in red alone, black kept black (Red); or for paper (Outlined),
// every black pixel beside a planet's picture in the palette's pictureEdge,
// so pale bodies and Saturn's rings stand out on white, and the black round
// each globe (reached from its border) in the window colour.
SkyBitmaps picturesFor(const SkyBitmaps& bitmaps, const Palette& palette);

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

// Writes every placed label (labelCount > 0) in the palette's label colour:
// the three-letter code when codes are on, else the full name.
void drawConstellationLabels(gdi::DeviceContext& dc, const ConstellationTable& table,
                             const ViewSettings& settings,
                             const Palette& palette = screenPalette());

// The bodies whose stage is 0, each picture ORed on with its top-left corner at
// (x-4, y-4) as the palette's planetRop says, and with planet names on, the
// name in the palette's planet-name colour standing two pixels above the
// picture. Nothing at all with planets off.
void drawPlanets(gdi::DeviceContext& dc, const PlanetTable& planets,
                 const ViewSettings& settings, const SkyBitmaps& bitmaps,
                 const Palette& palette = screenPalette());

// Below this lit share the crescent is drawn as an arc (see drawMoon).
inline constexpr double kThinCrescent = 0.04;
// The Moon's disc.

// The Moon as a disc 15 pixels across centred on its record's screen point,
// lit (the palette's moonLit) on the side of limbX/limbY as far as the
// illuminated fraction reaches (the terminator a half-ellipse), moonDark
// elsewhere, ringed in moonEdge where the palette asks; with planet names on,
// "Moon" in the planet names' colour standing two pixels above the disc.
// Nothing with the Moon off or when its stage is not 0.
void drawMoon(gdi::DeviceContext& dc, const MoonRecord& moon, const ViewSettings& settings,
              const Palette& palette = screenPalette());

}  // namespace nocturo
