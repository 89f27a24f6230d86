// The main window's painter: status texts, the sunken panel frames, and the
// sky composed off-screen and copied through the sky's clip shape.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"
#include "render/objects.h"
#include "render/palette.h"
#include "sky/appstate.h"

namespace nocturo {

// The texts the shell shows outside the picture. The painter refreshes them
// when the driver has flagged them; the shell puts them on screen.
struct ShellTexts {
    std::string windowTitle;
    std::string placeText;  // latitude, newline, longitude
    std::string timeText;   // date, newline, time of day
};

std::string formatPlaceText(const ViewSettings& settings);
std::string formatTimeText(const ViewSettings& settings);
std::string formatWindowTitle(const ViewSettings& settings);

// Record counts of the three star size classes for N visible stars of which
// the brightest P per cent are drawn larger than one pixel.
struct StarClassCounts {
    int large = 0;
    int medium = 0;
    int small = 0;
};
StarClassCounts starClassCounts(int visibleStars, double percentBright);

// Kept between paints so that the back buffer and the sky's clip shape are
// made again only when the sky changes size or shape.
struct SkyPaintCache {
    gdi::Bitmap backBuffer;
    gdi::Region skyRegion;  // makeSkyRegion(regionShape, regionRadius)
    SkyShape regionShape = SkyShape::None;
    int regionRadius = -1;
};

// The sky's clip shape round the centre: the upper half-disc or the disc of
// radius R; nothing for SkyShape::None.
gdi::Region makeSkyRegion(SkyShape shape, int radius);

// A frame two pixels outside the rectangle: dark left and top, light right and
// bottom, so the panel looks sunken on the grey background.
void drawSunkenFrame(gdi::DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height, const Palette& palette = screenPalette());

// Bracket the copy of the back buffer: clipToSky keeps the present clip box
// (logical, relative to the sky centre) and clips to the sky shape within it;
// restoreClip puts the kept box back as the clip.
void clipToSky(const AppState& app, gdi::DeviceContext& dc, gdi::Rect& savedBox);
// The same with the sky shape already made (makeSkyRegion of the app's shape).
void clipToSky(const AppState& app, gdi::DeviceContext& dc, gdi::Rect& savedBox,
               const gdi::Region& shape);
void restoreClip(const AppState& app, gdi::DeviceContext& dc, const gdi::Rect& savedBox);

// Paints the main window into dc (client coordinates, origin (0, 0), no clip).
// updateBox, in client coordinates, limits what changes; null means the whole
// client area. While the sky is dirty nothing is drawn and false is returned.
// On return the dc's origin is (0, 0) again and its clip is cleared.
bool paintSky(AppState& app, gdi::DeviceContext& dc, ShellTexts& texts,
              const SkyBitmaps& bitmaps, const gdi::Rect* updateBox = nullptr,
              SkyPaintCache* cache = nullptr, const Palette& palette = screenPalette());

}  // namespace nocturo
