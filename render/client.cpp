#include "render/client.h"

#include <algorithm>
#include <cstddef>

#include <QColor>

#include "kernel/angle.h"

#include "render/heading.h"

namespace nocturo {

namespace {

constexpr gdi::Colour kPanelText = gdi::rgb(0, 0, 0);

QColor toQColor(gdi::Colour c) {
    return QColor(static_cast<int>((c >> 16) & 255), static_cast<int>((c >> 8) & 255),
                  static_cast<int>(c & 255));
}

// A grey child-window surface of the rectangle's size, or a null bitmap for an
// empty rectangle.
gdi::Bitmap childSurface(const ChildRect& rect) {
    if (rect.width <= 0 || rect.height <= 0) return gdi::Bitmap();
    gdi::Bitmap surface(rect.width, rect.height);
    if (!surface.isNull()) surface.image().fill(toQColor(kWindowGrey));
    return surface;
}

}  // namespace

FontUnits measureFontUnits(const QFont& font) {
    QImage probe(1, 1, QImage::Format_RGB32);
    gdi::DeviceContext dc(&probe);
    dc.setFont(font);
    const gdi::DeviceContext::TextMetrics tm = dc.textMetrics();
    FontUnits units;
    units.charWidth = clampToInt16((tm.variablePitch ? 3 : 2) * tm.aveCharWidth / 2);
    units.lineHeight = clampToInt16(tm.height + tm.externalLeading);
    return units;
}

void paintTextPanel(gdi::DeviceContext& dc, const ChildRect& rect, const std::string& text) {
    gdi::Bitmap surface = childSurface(rect);
    if (surface.isNull()) return;
    {
        gdi::DeviceContext panel(&surface);
        panel.setFont(dc.font());
        panel.setBkMode(gdi::TRANSPARENT);
        panel.setTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
        panel.setTextColor(kPanelText);
        const gdi::DeviceContext::TextMetrics tm = panel.textMetrics();
        const int lineSpacing = tm.height + tm.externalLeading;
        std::size_t start = 0;
        int y = 0;
        while (start <= text.size() && y < rect.height) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            if (end > start) {
                panel.textOut(0, y, text.data() + start, static_cast<int>(end - start));
            }
            y += lineSpacing;
            start = end + 1;
        }
    }
    drawBitmapAt(dc, surface, rect.x, rect.y, gdi::Rop::SrcCopy);
}

ClientPaintResult renderClientArea(AppState& app, QImage& image, ShellTexts& texts,
                                   const SkyBitmaps& bitmaps, std::int16_t& earthFrameCounter,
                                   const QFont& font, const ClientPaintOptions& options) {
    ClientPaintResult result;
    bool erase = options.erase;
    if (image.isNull()) {
        const int w = std::max<int>(app.drawnSettings.clientWidth, 1);
        const int h = std::max<int>(app.drawnSettings.clientHeight, 1);
        image = QImage(w, h, QImage::Format_RGB32);
        erase = true;
    } else if (image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    if (image.isNull()) return result;  // no memory for the picture
    if (erase) image.fill(toQColor(kWindowGrey));

    gdi::DeviceContext dc(&image);
    dc.setFont(font);

    if (options.sky) {
        result.skyDrawn = paintSky(app, dc, texts, bitmaps, options.updateBox, options.cache);
    }

    if (options.panels) {
        dc.setViewportOrg(0, 0);
        dc.selectClipRgn(nullptr);
        paintTextPanel(dc, app.placeTextRect, texts.placeText);
        paintTextPanel(dc, app.timeTextRect, texts.timeText);
    }

    if (options.heading && app.headingDirty == 0) {
        gdi::Bitmap strip = childSurface(app.headingRect);
        if (!strip.isNull()) {
            {
                gdi::DeviceContext stripDc(&strip);
                stripDc.setFont(font);
                result.headingDrawn = paintHeadingStrip(app, stripDc);
            }
            drawBitmapAt(dc, strip, app.headingRect.x, app.headingRect.y, gdi::Rop::SrcCopy);
        }
    }

    if (options.earth) {
        gdi::Bitmap globe = childSurface(app.earthRect);
        if (!globe.isNull()) {
            {
                gdi::DeviceContext globeDc(&globe);
                if (options.earthTurns) {
                    paintEarthIndicator(app, globeDc, earthFrameCounter, bitmaps);
                } else {
                    drawBitmapAt(globeDc, bitmaps.earth[earthFrameCounter & 7], 0, 0,
                                 gdi::Rop::SrcCopy);
                }
            }
            drawBitmapAt(dc, globe, app.earthRect.x, app.earthRect.y, gdi::Rop::SrcCopy);
        }
    }
    return result;
}

}  // namespace nocturo
