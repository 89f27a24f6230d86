/*
 * Paints the main window's client area by stacking parts onto one drawing context: an optional
 * fill in the window colour, the sky, the two text panels, the heading strip and the Earth
 * indicator. Each child part is drawn into its own window-coloured bitmap and then copied into
 * place. The QImage overload creates or converts the image and wraps it in a context, directly at
 * scale 1 or through a QPainter otherwise. It then hands over to the context overload with erasing
 * turned off, since it has already filled the image. Two font helpers supply layout units and the
 * widest panel text.
 */
#include "render/client.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

#include <QPainter>

#include "kernel/angle.h"
#include "kernel/textforms.h"

#include "render/heading.h"

namespace nocturo {

namespace {

// A child-window surface of the rectangle's size in the window colour, or a
// null bitmap for an empty rectangle.
gdi::Bitmap childSurface(const ChildRect& rect, const Palette& palette) {
    // A zero or negative side yields a null bitmap, which every caller tests before drawing into
    // it or copying it out.
    if (rect.width <= 0 || rect.height <= 0) return gdi::Bitmap();
    gdi::Bitmap surface(rect.width, rect.height);
    surface.fill(palette.window);
    return surface;
}

}  // namespace

int scaledSize(int layoutPixels, double scale) {
    // The 1e-9 keeps a product that is exact in theory from gaining a pixel through floating-point
    // error: 100 layout pixels at scale 1.5 give 150, not 151. The max turns zero or negative
    // input into 1.
    return std::max(1, static_cast<int>(std::ceil(layoutPixels * scale - 1e-9)));
}

FontUnits measureFontUnits(const gdi::Font& font) {
    // The 1x1 image only gives the context a target, so that it can report the font's metrics.
    QImage probe(1, 1, QImage::Format_RGB32);
    gdi::DeviceContext dc(&probe);
    dc.setFont(font);
    const gdi::DeviceContext::TextMetrics tm = dc.textMetrics();
    FontUnits units;
    // With integer division and an average width of 7, a variable-pitch font gives 3*7/2 = 10 and
    // a fixed-pitch font gives 7.
    units.charWidth = clampToInt16((tm.variablePitch ? 3 : 2) * tm.aveCharWidth / 2);
    units.lineHeight = clampToInt16(tm.height + tm.externalLeading);
    return units;
}

std::int16_t measureTextPanelWidth(const gdi::Font& font) {
    // Keeps the digit with the largest advance. On ties the earlier digit stays, so '0' wins when
    // all digits are equally wide.
    char digit = '0';
    for (char c = '1'; c <= '9'; ++c) {
        if (gdi::textAdvance(font, std::string(1, c)) > gdi::textAdvance(font, std::string(1, digit))) {
            digit = c;
        }
    }
    const auto digits = [digit](int n) { return std::string(static_cast<std::size_t>(n), digit); };
    const auto join = [](std::initializer_list<std::string> parts) {
        std::string text;
        for (const std::string& part : parts) text += part;
        return text;
    };
    // Every candidate text is built from that widest digit, so its width bounds any real value of
    // the same form.
    int widest = 0;
    // The panels' forms: "%d° %3.1f' %c", "%d/%d/%d" (years -32768 ... 32767), "%d:%02d:%02d".
    // Latitudes have two-digit degrees, longitudes three.
    for (const auto& [degrees, letter] : {std::pair{2, 'N'}, std::pair{2, 'S'}, std::pair{3, 'E'},
                                          std::pair{3, 'W'}}) {
        const std::string text = join({digits(degrees), kDegreeSign, " ", digits(2), ".",
                                       digits(1), "' ", std::string(1, letter)});
        widest = std::max(widest, gdi::textWidth(font, text));
    }
    // A minus sign and five digits cover years down to -32768.
    widest = std::max(widest, gdi::textWidth(font, join({"-", digits(5), "/", digits(2), "/", digits(2)})));
    widest = std::max(widest, gdi::textWidth(font, join({digits(2), ":", digits(2), ":", digits(2)})));
    return clampToInt16(widest);
}

void paintTextPanel(gdi::DeviceContext& dc, const ChildRect& rect, const std::string& text,
                    const Palette& palette) {
    gdi::Bitmap surface = childSurface(rect, palette);
    if (surface.isNull()) return;
    {
        // The inner block ends the panel's context before the bitmap is copied into dc.
        gdi::DeviceContext panel(&surface, dc);
        // The panel context takes the caller's font, so the panel text matches dc's font and its
        // line spacing.
        panel.setFont(dc.font());
        panel.setBkMode(gdi::TRANSPARENT);
        panel.setTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
        panel.setTextColor(palette.panelText);
        const gdi::DeviceContext::TextMetrics tm = panel.textMetrics();
        const int lineSpacing = tm.height + tm.externalLeading;
        std::size_t start = 0;
        int y = 0;
        // Each pass draws one part and moves down one line spacing. For "a\nb", lines are drawn at
        // y = 0 and y = lineSpacing; start then becomes size + 1 and the loop ends. A trailing
        // '\n' adds one more empty line. Lines below the panel height are never started.
        while (start <= text.size() && y < rect.height) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            // An empty part draws nothing but still takes up a line's space.
            if (end > start) {
                panel.textOut(0, y, text.data() + start, static_cast<int>(end - start));
            }
            y += lineSpacing;
            start = end + 1;
        }
    }
    // The copy is opaque, so the panel's background replaces whatever was under rect.
    drawBitmapAt(dc, surface, rect.x, rect.y, gdi::Rop::SrcCopy);
}

ClientPaintResult renderClientArea(AppState& app, QImage& image, ShellTexts& texts,
                                   const SkyBitmaps& bitmaps, std::int16_t& earthFrameCounter,
                                   const gdi::Font& font, const ClientPaintOptions& options) {
    ClientPaintResult result;
    bool erase = options.erase;
    // A zero or negative scale falls back to 1.
    const double scale = options.scale > 0.0 ? options.scale : 1.0;
    // A new image takes the drawn client size (at least 1x1) times the scale, and it must be
    // erased because its pixels are not set.
    if (image.isNull()) {
        const int w = std::max<int>(app.drawnSettings.clientWidth, 1);
        const int h = std::max<int>(app.drawnSettings.clientHeight, 1);
        image = QImage(scaledSize(w, scale), scaledSize(h, scale), QImage::Format_RGB32);
        erase = true;
    } else if (image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    // This one check covers both a failed creation and a failed conversion.
    if (image.isNull()) return result;  // no memory for the picture
    const Palette& palette = options.palette != nullptr ? *options.palette : screenPalette();
    if (erase) image.fill(0xFF000000u | palette.window);  // opaque, as RGB32 stores it

    // The copy turns erasing off so the context overload does not fill the area a second time.
    ClientPaintOptions rest = options;
    rest.erase = false;
    // At exactly 1 the raster path draws straight onto the image.
    if (scale == 1.0) {
        gdi::DeviceContext dc(&image);
        return renderClientArea(app, dc, texts, bitmaps, earthFrameCounter, font, rest);
    }
    // The same chart as shapes: the painter's transform (the image's pixel
    // ratio) puts each layout pixel on scale x scale device pixels.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);  // the Moon's disc, round shapes
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);  // pictures stay sharp-edged
    gdi::PainterSurface surface(painter, true);
    // The context is given the unscaled layout size, so the parts lay out in layout pixels and the
    // painter's pixel ratio enlarges them.
    gdi::DeviceContext dc(&surface, std::max<int>(app.drawnSettings.clientWidth, 1),
                          std::max<int>(app.drawnSettings.clientHeight, 1));
    return renderClientArea(app, dc, texts, bitmaps, earthFrameCounter, font, rest);
}

ClientPaintResult renderClientArea(AppState& app, gdi::DeviceContext& dc, ShellTexts& texts,
                                   const SkyBitmaps& bitmaps, std::int16_t& earthFrameCounter,
                                   const gdi::Font& font, const ClientPaintOptions& options) {
    ClientPaintResult result;
    const Palette& palette = options.palette != nullptr ? *options.palette : screenPalette();
    SkyBitmaps styled;
    // Other picture styles get restyled copies made on every paint. AsDrawn uses the caller's
    // bitmaps without copying.
    if (palette.pictures != PictureStyle::AsDrawn) styled = picturesFor(bitmaps, palette);
    const SkyBitmaps& pictures = palette.pictures != PictureStyle::AsDrawn ? styled : bitmaps;
    dc.setFont(font);
    // Origin and clip are reset so the fill covers the whole client area; the previous brush is
    // put back afterwards.
    if (options.erase) {
        dc.setViewportOrg(0, 0);
        dc.selectClipRgn(nullptr);
        const gdi::Brush previous = dc.selectBrush(gdi::Brush{false, palette.window});
        dc.patBlt(0, 0, app.drawnSettings.clientWidth, app.drawnSettings.clientHeight,
                  gdi::Rop::PatCopy);
        dc.selectBrush(previous);
    }

    if (options.sky) {
        result.skyDrawn =
            paintSky(app, dc, texts, pictures, options.updateBox, options.cache, palette);
    }

    if (options.panels) {
        // Origin and clip are reset again so the panel rectangles, given in client coordinates,
        // land where given whatever the sky paint left selected.
        dc.setViewportOrg(0, 0);
        dc.selectClipRgn(nullptr);
        paintTextPanel(dc, app.placeTextRect, texts.placeText, palette);
        paintTextPanel(dc, app.timeTextRect, texts.timeText, palette);
    }

    // While headingDirty is nonzero the strip is neither drawn nor copied, and headingDrawn stays
    // false.
    if (options.heading && app.headingDirty == 0) {
        gdi::Bitmap strip = childSurface(app.headingRect, palette);
        if (!strip.isNull()) {
            {
                gdi::DeviceContext stripDc(&strip, dc);
                stripDc.setFont(font);
                result.headingDrawn = paintHeadingStrip(app, stripDc, palette);
            }
            drawBitmapAt(dc, strip, app.headingRect.x, app.headingRect.y, gdi::Rop::SrcCopy);
        }
    }

    if (options.earth) {
        gdi::Bitmap globe = childSurface(app.earthRect, palette);
        if (!globe.isNull()) {
            {
                gdi::DeviceContext globeDc(&globe, dc);
                // Only this branch runs the indicator's paint, which receives the frame counter by
                // reference. The other branch copies the picture chosen by the counter's low three
                // bits (0..7) and leaves the counter unchanged.
                if (options.earthTurns) {
                    paintEarthIndicator(app, globeDc, earthFrameCounter, pictures);
                } else {
                    drawBitmapAt(globeDc, pictures.earth[earthFrameCounter & 7], 0, 0,
                                 gdi::Rop::SrcCopy);
                }
            }
            drawBitmapAt(dc, globe, app.earthRect.x, app.earthRect.y, gdi::Rop::SrcCopy);
        }
    }
    return result;
}

}  // namespace nocturo
