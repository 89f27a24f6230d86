// The whole client area of the main window as one picture: grey background,
// the sky with its panel frames, the two text panels, the heading strip and
// the Earth indicator. The window and the command-line renderer both paint
// through here, so they give the same pixels.
#pragma once

#include <cstdint>
#include <string>

#include <QImage>

#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "render/objects.h"
#include "render/palette.h"
#include "render/skypainter.h"
#include "sky/appstate.h"

namespace nocturo {

// The layout units of a font: charWidth = (3 if variable pitch else 2) times
// the average character width / 2, lineHeight = height + external leading.
struct FontUnits {
    std::int16_t charWidth = 0;
    std::int16_t lineHeight = 0;
};
FontUnits measureFontUnits(const gdi::Font& font);

// Device pixels across layout pixels at a scale: whole pixels, rounded up so
// the picture's edge is covered; at least 1.
int scaledSize(int layoutPixels, double scale);

// Width in pixels of the widest text a text panel can show in the font: a
// latitude, a longitude of three-digit degrees, a date of a five-digit year
// before the common era, a time of day, each with the font's widest digit
// and letter. The layout keeps the panels at least 8 charWidths wide.
std::int16_t measureTextPanelWidth(const gdi::Font& font);

// A text panel as the "static" control shows it: grey background, black text
// in the dc's font, left-aligned, one line per '\n'-separated part from the top,
// lines one line spacing apart, cut off at the panel's edges. dc in client
// coordinates.
void paintTextPanel(gdi::DeviceContext& dc, const ChildRect& rect, const std::string& text,
                    const Palette& palette = screenPalette());

// Which parts a repaint covers (the window repaints only what was invalidated;
// the command-line renderer paints everything).
struct ClientPaintOptions {
    bool erase = true;    // fill the whole area grey first
    bool sky = true;      // the main window's own paint (frames and sky)
    bool panels = true;   // the two text panels
    bool heading = true;  // the heading strip (erased and redrawn when it draws)
    bool earth = true;    // the Earth indicator
    // Whether the Earth indicator's paint runs (turning the globe one frame, or
    // settling on the driver's target), as when the driver has invalidated it;
    // false shows the globe last shown, as a window merely uncovered or the
    // finished picture of the command-line renderer should.
    bool earthTurns = true;
    const gdi::Rect* updateBox = nullptr;  // limits the sky paint; null: everything
    SkyPaintCache* cache = nullptr;         // keeps the sky's back buffer between paints
    const Palette* palette = nullptr;       // null: the screen's colours
    // Device pixels per layout pixel. At 1 the picture is the exact raster one;
    // at any other scale the same chart is drawn as shapes on the finer grid
    // (lines, text, star marks and pictures sized by the factor).
    double scale = 1.0;
};

struct ClientPaintResult {
    bool skyDrawn = false;      // false while the sky is dirty
    bool headingDrawn = false;  // false while the heading strip is dirty
};

// Paints the client area into image. A null image is made clientWidth x
// clientHeight of the drawn settings (times the scale) first; an image in
// another format is converted to 32-bit RGB. At a scale other than 1 the
// image's device pixel ratio is set to the scale. Parts that are dirty draw nothing, so without
// erasing the previous picture stays where they are.
ClientPaintResult renderClientArea(AppState& app, QImage& image, ShellTexts& texts,
                                   const SkyBitmaps& bitmaps, std::int16_t& earthFrameCounter,
                                   const gdi::Font& font, const ClientPaintOptions& options = {});

// The same onto any context of the client's size (a vector device: SVG, PDF,
// a printer). Erasing fills the area with the palette's window colour.
ClientPaintResult renderClientArea(AppState& app, gdi::DeviceContext& dc, ShellTexts& texts,
                                   const SkyBitmaps& bitmaps, std::int16_t& earthFrameCounter,
                                   const gdi::Font& font, const ClientPaintOptions& options = {});

}  // namespace nocturo
