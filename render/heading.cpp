/*
 * Paints the compass strip under the sky and the Earth indicator beside it. paintHeadingStrip
 * walks the horizon from true north in 5-degree azimuth steps and projects each point with the
 * sky's own projection and scale, so every tick and compass name falls under the matching horizon
 * point of the sky picture. paintEarthIndicator steps a caller-held counter through the eight
 * globes on each paint and then shows the driver's target globe when one is named.
 */
#include "render/heading.h"

#include <cstring>

#include "kernel/projection.h"
#include "sky/layout.h"

namespace nocturo {

const char* const kCompassLabels[8] = {"North", "NE", "East", "SE",
                                       "South", "SW", "West", "NW"};

bool paintHeadingStrip(AppState& app, gdi::DeviceContext& dc, const Palette& palette) {
    // Returns before any dc state is touched, so a caller seeing false can skip the strip
    // entirely.
    if (app.headingDirty != 0) return false;

    const ViewSettings& s = app.drawnSettings;
    // Logical x = 0 is the column of the sky centre, so projected x applies as is.
    dc.setViewportOrg(app.skyCentreX - leftColumnWidth(app), 0);
    dc.setBkMode(gdi::TRANSPARENT);
    dc.setTextAlign(gdi::TA_CENTER | gdi::TA_BOTTOM);
    const gdi::Colour previousColour = dc.setTextColor(palette.heading);
    const gdi::Pen previousPen = dc.selectPen(gdi::solidPen(1, palette.heading));

    // The same clamped radius-times-zoom scale as composeSky, or the ticks would drift from the
    // horizon points they mark.
    const double scale = clampToInt16(std::int32_t{app.skyRadius} * app.zoom);
    // The azimuth of true north relative to the view direction.
    AnglePair p{Angle0, Angle0 - s.viewAzimuth};
    p.foldOverPole();
    // 72 steps of 5 degrees cover the horizon once; every ninth step (45 degrees) gets a name, i /
    // 9 giving 0..7: i = 18 is 90 degrees past north and writes kCompassLabels[2].
    for (int i = 0; i < 72; ++i) {
        const double a = p.second.signedArcSeconds() / 3600.0;
        // a is the point's signed offset from the view direction in degrees, so only the half of
        // the horizon in front of the viewer, plus a degree either side, is projected.
        if (-91 < a && a < 91) {
            std::int16_t x = 0;
            std::int16_t y = 0;
            projectToView(p, s.horizonProjection, scale, x, y);
            dc.moveTo(x, 0);
            dc.lineTo(x, 4);
            if (i % 9 == 0) {
                const char* label = kCompassLabels[i / 9];
                dc.textOut(x, 20, label, static_cast<int>(std::strlen(label)));
            }
        }
        p.second = p.second + Angle5;
    }

    dc.selectPen(previousPen);
    dc.setTextColor(previousColour);
    return true;
}

void paintEarthIndicator(AppState& app, gdi::DeviceContext& dc, std::int16_t& earthFrameCounter,
                         const SkyBitmaps& bitmaps) {
    dc.setViewportOrg(0, 0);
    // Wraps 7 back to 0, keeping the index inside the eight globes.
    earthFrameCounter = static_cast<std::int16_t>((earthFrameCounter + 1) & 7);
    drawBitmapAt(dc, bitmaps.earth[earthFrameCounter], 0, 0, gdi::Rop::SrcCopy);
    // -1 means no target; the target is then drawn over the stepped globe and becomes the
    // counter's value.
    if (app.earthFrameTarget != -1) {
        // Masked so that an out-of-range target can never index past the globes.
        earthFrameCounter = static_cast<std::int16_t>(app.earthFrameTarget & 7);
        drawBitmapAt(dc, bitmaps.earth[earthFrameCounter], 0, 0, gdi::Rop::SrcCopy);
    }
}

}  // namespace nocturo
