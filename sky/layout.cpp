#include "sky/layout.h"

#include <algorithm>

namespace nocturo {

namespace {

// The arithmetic is 16-bit; intermediates are held wider so that no client
// size can overflow, and every stored value is clamped into 16 bits.
std::int16_t to16(std::int32_t v) { return clampToInt16(v); }

ChildRect rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return ChildRect{to16(x), to16(y), to16(width), to16(height)};
}

constexpr std::int32_t kEarthSize = 48;

}  // namespace

std::int32_t textPanelWidth(const AppState& app) {
    return std::max<std::int32_t>(8 * std::int32_t{app.charWidth}, app.panelWidth);
}

std::int32_t leftColumnWidth(const AppState& app) {
    return textPanelWidth(app) + 2 * std::int32_t{app.charWidth};
}

ClientSize leastClientSize(const AppState& app) {
    const std::int32_t cw = app.charWidth;
    const std::int32_t lh = app.lineHeight;
    // The horizon's half disc needs (W - left - 5 cw) / 2 >= its least
    // radius of 10 cw, and H - 6 lh as much; the zenith disc half of each.
    // The globe stands a line above the bottom, under the panel that ends
    // at 6 lh.
    return ClientSize{leftColumnWidth(app) + 25 * cw + 1,
                      std::max(6 * lh + 10 * cw, 7 * lh + kEarthSize)};
}

void layoutMainWindow(AppState& app) {
    const std::int32_t cw = app.charWidth;
    const std::int32_t lh = app.lineHeight;
    const std::int32_t pw = textPanelWidth(app);
    const std::int32_t left = leftColumnWidth(app);
    const std::int32_t w = app.drawnSettings.clientWidth;
    const std::int32_t h = app.drawnSettings.clientHeight;

    const std::int32_t a = (w - left - 5 * cw) / 2;
    if (app.drawnSettings.horizonProjection != 0) {
        const std::int32_t b = h - 6 * lh;
        app.zoom = 1;
        std::int32_t r = std::min(a, b);
        if (10 * cw > r) r = 10 * cw;
        app.skyRadius = to16(r);
        r = app.skyRadius;
        app.skyCentreX = to16(left + (w - left - cw) / 2);
        app.skyCentreY = to16(2 * lh + r + (b - r) / 2);
        app.skyRegion = SkyShape::HalfDisc;
        app.headingRect = rect(left, app.skyCentreY, w - left - cw, 2 * lh);
    } else {
        const std::int32_t b = (h - 6 * lh) / 2;
        std::int32_t r = std::min(a, b);
        if (5 * cw > r) r = 5 * cw;
        app.skyRadius = to16(r);
        r = app.skyRadius;
        app.skyCentreX = to16(left + (w - left - cw) / 2);
        app.skyCentreY = to16(2 * lh + r + (b - r));
        app.skyRegion = SkyShape::Disc;
        app.headingRect = rect(left, app.skyCentreY + r, w - left - cw, 2 * lh);
    }
    app.placeTextRect = rect(cw, lh, pw, 2 * lh);
    app.timeTextRect = rect(cw, 4 * lh, pw, 2 * lh);
    app.earthRect = rect(cw, h - lh - kEarthSize, kEarthSize, kEarthSize);
    app.counters.layouts += 1;
}

}  // namespace nocturo
