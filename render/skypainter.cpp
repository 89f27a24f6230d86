/*
 * Paints the main window: the place and time texts, the window title, the sunken frames round the
 * panels, and the sky. paintSky rebuilds the texts only when their dirty flags are set, draws the
 * frames, then composes the sky layers off screen into a back buffer (kept in a SkyPaintCache when
 * given) and copies it through a clip shaped like the sky. clipToSky and restoreClip must be used
 * as a pair with the same app, since the box saved by one is the one the other puts back. The dc
 * is left with no clip and a zero viewport origin.
 */
#include "render/skypainter.h"

#include <algorithm>
#include <cstddef>

#include "kernel/textforms.h"
#include "render/figures.h"
#include "render/gridlines.h"
#include "sky/layout.h"

namespace nocturo {

std::string formatPlaceText(const ViewSettings& settings) {
    // Latitude first with S/N, then longitude with W/E, on two lines.
    return formatSignedDegreesMinutes(settings.location.first, "SN") + "\n" +
           formatSignedDegreesMinutes(settings.location.second, "WE");
}

std::string formatTimeText(const ViewSettings& settings) {
    // The time shown follows the GMT toggle; the date and time of day come from the same instant.
    const DateTime& shown =
        settings.timeShownAsGmt != 0 ? settings.gmtInstant : settings.localInstant;
    return formatDate(shown) + "\n" + formatTimeOfDay(shown.timeOfDay);
}

std::string formatWindowTitle(const ViewSettings& settings) {
    // The name field need not be terminated when it is full.
    const char* name = settings.cityName;
    std::size_t length = 0;
    while (length < sizeof(settings.cityName) && name[length] != '\0') ++length;
    // An empty name gives the bare title with no parentheses.
    if (length == 0) return "Nocturo!";
    return "Nocturo! (" + std::string(name, length) + ")";
}

// Splits the visible stars into large, medium and small marks: 1000 stars at percentBright 10 give
// 1000 * 10 / 500 = 20 large, min(80, 980) = 80 medium and 900 small. Negative counts are taken as
// 0, and the three parts always add up to n.
StarClassCounts starClassCounts(int visibleStars, double percentBright) {
    StarClassCounts counts;
    const int n = std::max(visibleStars, 0);
    // Truncated toward zero, as the share is a floating-point fraction.
    int large = truncToInt32(n * percentBright / 500);
    large = std::clamp(large, 0, n);
    const int medium = std::max(0, std::min(4 * large, n - large));
    counts.large = large;
    counts.medium = medium;
    counts.small = n - large - medium;
    return counts;
}

// The region is in sky-centred coordinates; HalfDisc keeps only the upper half (y < 0) of the
// disc, and None gives an empty region.
gdi::Region makeSkyRegion(SkyShape shape, int radius) {
    const int r = radius;
    switch (shape) {
        case SkyShape::HalfDisc:
            return gdi::Region::intersect(gdi::Region::ellipse({-r, -r, r, r}),
                                          gdi::Region::rect({-r, -r, r, 0}));
        case SkyShape::Disc:
            return gdi::Region::ellipse({-r, -r, r, r});
        case SkyShape::None:
            break;
    }
    return gdi::Region();
}

void drawSunkenFrame(gdi::DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height, const Palette& palette) {
    const gdi::Pen previous = dc.selectPen(gdi::solidPen(1, palette.frameDark));
    // The frame stands two pixels outside the box: dark down the left and along the top, then
    // light down the right and along the bottom, ending back at the bottom-left corner.
    dc.moveTo(x - 2, y + height + 2);
    dc.lineTo(x - 2, y - 2);
    dc.lineTo(x + width + 2, y - 2);
    dc.selectPen(gdi::solidPen(1, palette.frameLight));
    dc.lineTo(x + width + 2, y + height + 2);
    dc.lineTo(x - 2, y + height + 2);
    dc.selectPen(previous);
}

void clipToSky(const AppState& app, gdi::DeviceContext& dc, gdi::Rect& savedBox) {
    clipToSky(app, dc, savedBox, makeSkyRegion(app.skyRegion, app.skyRadius));
}

void clipToSky(const AppState& app, gdi::DeviceContext& dc, gdi::Rect& savedBox,
               const gdi::Region& shape) {
    // The box is read before the new clip is selected, so it is the caller's clip (for example the
    // update box) that bounds the sky clip.
    savedBox = dc.getClipBox();
    dc.selectClipRgn(&shape);
    // The region is made about the sky centre; shifting it by the centre moves it onto the sky's
    // place in the window.
    dc.offsetClipRgn(app.skyCentreX, app.skyCentreY);
    dc.intersectClipRect(savedBox.left, savedBox.top, savedBox.right, savedBox.bottom);
}

void restoreClip(const AppState& app, gdi::DeviceContext& dc, const gdi::Rect& savedBox) {
    // The saved box is made into a region and shifted by the sky centre, as clipToSky did with the
    // sky shape, so it lands back where it was read.
    const gdi::Region box = gdi::Region::rect(savedBox);
    dc.selectClipRgn(&box);
    dc.offsetClipRgn(app.skyCentreX, app.skyCentreY);
}

namespace {

// Composes the sky-view plane into the back buffer: lines, labels, planets,
// then the stars, which cover everything.
void composeSky(AppState& app, gdi::DeviceContext& windowDc, const SkyBitmaps& bitmaps,
                gdi::Bitmap& backBuffer, const Palette& palette) {
    const ViewSettings& s = app.drawnSettings;
    const std::int32_t r = app.skyRadius;
    // Radius times zoom, clamped to the 16-bit range that the projection's coordinates use.
    const double scale = clampToInt16(std::int32_t{app.skyRadius} * app.zoom);

    gdi::DeviceContext mem(&backBuffer, windowDc);
    mem.setFont(windowDc.font());
    // With the origin at (r, r), (0, 0) in the buffer is the sky centre, the same logical frame as
    // the window dc.
    mem.setViewportOrg(r, r);
    mem.setBkMode(gdi::TRANSPARENT);
    mem.setTextAlign(gdi::TA_CENTER | gdi::TA_BOTTOM);
    mem.selectBrush(gdi::Brush{false, palette.sky});
    // Clears the whole buffer, whichever of its two heights it has, to the sky colour before any
    // layer is drawn.
    mem.patBlt(-r, -r, 2 * r, backBuffer.height(), gdi::Rop::PatCopy);

    drawAltitudeLines(s, mem, scale, palette);
    drawAzimuthLines(s, mem, scale, palette);
    drawRightAscensionLines(s, mem, scale, palette);
    drawDeclinationLines(s, mem, scale, palette);
    drawEcliptic(s, mem, scale, palette);
    drawCelestialLongitudeLines(s, mem, scale, palette);
    drawConstellationBoundaries(mem, app.skyLineScreen, s, palette);
    drawConstellationFigures(mem, app.skyLineScreen, s, palette);
    drawConstellationLabels(mem, app.constellations, s, palette);
    drawPlanets(mem, app.planets, s, bitmaps, palette);

    const int available = static_cast<int>(app.starBlock.size());
    // Never more than the records the block holds, so the three batches cannot read past its end.
    const int n = std::clamp<int>(app.visibleStarCount, 0, available);
    const StarClassCounts counts = starClassCounts(n, s.percentBright);
    const StarRecord* stars = app.starBlock.data();
    // The batches take consecutive records: the first counts.large as large marks, the next
    // counts.medium as medium, the rest as small.
    drawStarBatch(mem, stars, counts.large, kStarLarge, palette);
    drawStarBatch(mem, stars + counts.large, counts.medium, kStarMedium, palette);
    drawStarBatch(mem, stars + counts.large + counts.medium, counts.small, kStarSmall, palette);
    // Last, so that the Moon hides the stars and planets behind it.
    drawMoon(mem, app.moon, s, palette);
}

}  // namespace

bool paintSky(AppState& app, gdi::DeviceContext& dc, ShellTexts& texts,
              const SkyBitmaps& bitmaps, const gdi::Rect* updateBox, SkyPaintCache* cache,
              const Palette& palette) {
    // While the sky is dirty nothing is painted and the text dirty flags stay set for the next
    // paint.
    if (app.skyDirty != 0) return false;

    const ViewSettings& s = app.drawnSettings;
    if (app.placeTextDirty != 0) {
        texts.placeText = formatPlaceText(s);
        // The title follows the city name, which comes with the place settings, so both are
        // rebuilt on the same flag.
        texts.windowTitle = formatWindowTitle(s);
        app.placeTextDirty = 0;
    }
    if (app.timeTextDirty != 0) {
        texts.timeText = formatTimeText(s);
        app.timeTextDirty = 0;
    }

    // What BeginPaint sets up: the update box as the clip, in client coordinates.
    dc.setViewportOrg(0, 0);
    if (updateBox != nullptr) {
        const gdi::Region update = gdi::Region::rect(*updateBox);
        dc.selectClipRgn(&update);
    } else {
        dc.selectClipRgn(nullptr);
    }

    const std::int32_t cx = app.skyCentreX;
    const std::int32_t cy = app.skyCentreY;
    dc.setViewportOrg(cx, cy);
    dc.setBkMode(gdi::TRANSPARENT);
    dc.setTextAlign(gdi::TA_CENTER | gdi::TA_BOTTOM);

    const std::int32_t cw = app.charWidth;
    const std::int32_t lh = app.lineHeight;
    const std::int32_t w = s.clientWidth;
    const std::int32_t h = s.clientHeight;
    const std::int32_t pw = textPanelWidth(app);
    const std::int32_t left = leftColumnWidth(app);
    // Positions are in client coordinates less the sky centre, as the viewport now sits there: the
    // place panel, the time panel below it, the 48 x 48 Earth box at the bottom-left, and the
    // frame round the sky area.
    drawSunkenFrame(dc, cw - cx, lh - cy, pw, 2 * lh, palette);
    drawSunkenFrame(dc, cw - cx, 4 * lh - cy, pw, 2 * lh, palette);
    drawSunkenFrame(dc, cw - cx, h - lh - 48 - cy, 48, 48, palette);
    drawSunkenFrame(dc, left - cx, lh - cy, w - left - cw, h - 2 * lh, palette);

    const std::int32_t r = app.skyRadius;
    if (r > 0 && app.skyRegion != SkyShape::None) {
        // A horizon projection draws only the upper half of the disc, so the buffer is half as
        // tall.
        const std::int32_t height = s.horizonProjection != 0 ? r : 2 * r;
        SkyPaintCache local;
        // Without a cache a local buffer is built and dropped on every paint.
        SkyPaintCache& store = cache != nullptr ? *cache : local;
        // The buffer is reallocated only when its size changes; otherwise the previous one is
        // reused and fully redrawn.
        if (store.backBuffer.width() != 2 * r || store.backBuffer.height() != height) {
            store.backBuffer = gdi::Bitmap(2 * r, height);
        }
        // A sky too big for memory is left out rather than drawn into nothing.
        if (!store.backBuffer.isNull()) {
            composeSky(app, dc, bitmaps, store.backBuffer, palette);
            // The clip region is rebuilt only when the sky's shape or radius differs from the
            // cached one.
            if (store.regionShape != app.skyRegion || store.regionRadius != r) {
                store.skyRegion = makeSkyRegion(app.skyRegion, r);
                store.regionShape = app.skyRegion;
                store.regionRadius = r;
            }
            gdi::Rect saved;
            clipToSky(app, dc, saved, store.skyRegion);
            // The buffer's top-left is (-r, -r) in sky-centred coordinates, putting its centre on
            // the sky centre; the clip trims it to the disc or half-disc.
            drawBitmapAt(dc, store.backBuffer, -r, -r, gdi::Rop::SrcCopy);
            restoreClip(app, dc, saved);
        }
    }

    // What EndPaint leaves: the dc as it was handed in.
    dc.selectClipRgn(nullptr);
    dc.setViewportOrg(0, 0);
    return true;
}

}  // namespace nocturo
