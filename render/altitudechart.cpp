/*
 * Paints a night's altitude chart into a device context and maps pointer positions back to its
 * samples. Track 0 is treated as the Sun: its sample count sets the x scale, its altitudes shade a
 * twilight band per sample interval, and its line is drawn last. The painter fills the background,
 * then the bands, the altitude grid and horizons, the hour ticks, and finally the tracks.
 * chartSampleAt uses the same margins as the painter, so a sample it picks lines up with the drawn
 * column.
 */
#include "render/altitudechart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace nocturo {

namespace {

constexpr double kDegree = kPi / 180.0;
// Pixel margins around the plot; the left one holds the right-aligned degree labels and the bottom
// one the hour labels.
constexpr int kMarginLeft = 34;
constexpr int kMarginBottom = 18;
constexpr int kMarginTop = 6;
constexpr int kMarginRight = 6;

// The shade of a moment by the Sun's altitude: day, civil, nautical,
// astronomical twilight, night. On paper the bands go from white to grey.
gdi::Colour plainBandColour(double sunAltitude, const Palette& palette) {
    // A pure white sky selects the paper shades; any other sky gets the screen shades, with the
    // night band taking the sky colour itself.
    const bool paper = palette.sky == gdi::rgb(255, 255, 255);
    if (sunAltitude >= -50.0 / 60.0 * kDegree) return paper ? gdi::rgb(255, 255, 255) : gdi::rgb(46, 70, 120);
    if (sunAltitude >= -6.0 * kDegree) return paper ? gdi::rgb(235, 235, 235) : gdi::rgb(30, 44, 88);
    if (sunAltitude >= -12.0 * kDegree) return paper ? gdi::rgb(215, 215, 215) : gdi::rgb(18, 26, 56);
    if (sunAltitude >= -18.0 * kDegree) return paper ? gdi::rgb(195, 195, 195) : gdi::rgb(9, 13, 30);
    return paper ? gdi::rgb(175, 175, 175) : palette.sky;
}

gdi::Colour bandColour(double sunAltitude, const Palette& palette) {
    return inPaletteStyle(palette, plainBandColour(sunAltitude, palette));
}

gdi::Colour trackColour(std::size_t index, const Palette& palette) {
    const bool paper = palette.sky == gdi::rgb(255, 255, 255);
    static const gdi::Colour screen[] = {gdi::rgb(255, 220, 0),   gdi::rgb(230, 230, 230),
                                         gdi::rgb(200, 160, 120), gdi::rgb(255, 255, 190),
                                         gdi::rgb(255, 90, 60),   gdi::rgb(255, 170, 80),
                                         gdi::rgb(230, 200, 120), gdi::rgb(120, 220, 220),
                                         gdi::rgb(110, 140, 255), gdi::rgb(180, 180, 180)};
    static const gdi::Colour print[] = {gdi::rgb(160, 110, 0),  gdi::rgb(0, 0, 0),
                                        gdi::rgb(110, 70, 30),  gdi::rgb(90, 90, 0),
                                        gdi::rgb(180, 30, 0),   gdi::rgb(170, 80, 0),
                                        gdi::rgb(120, 100, 40), gdi::rgb(0, 110, 110),
                                        gdi::rgb(0, 40, 170),   gdi::rgb(90, 90, 90)};
    // Track indexes above 9 all reuse the last colour of the table.
    const std::size_t i = std::min<std::size_t>(index, 9);
    // A floor keeps the dim tracks visible in red.
    return inPaletteStyle(palette, paper ? print[i] : screen[i], 64);
}

}  // namespace

// Worked example: width 400 gives plot 360; x 214 gives f 0.5, and with 25 samples lround(12.0) is
// sample 12. A pointer left of the margin clamps to 0. Without a usable Sun track the result is 0.
int chartSampleAt(const NightChart& chart, int x, int width) {
    if (chart.tracks.empty() || chart.tracks[0].altitude.size() < 2) return 0;
    const int n = static_cast<int>(chart.tracks[0].altitude.size());
    // The floor of 1 keeps the division defined when the width is smaller than the margins.
    const int plot = std::max(1, width - kMarginLeft - kMarginRight);
    const double f = static_cast<double>(x - kMarginLeft) / plot;
    return std::clamp(static_cast<int>(std::lround(f * (n - 1))), 0, n - 1);
}

void paintAltitudeChart(gdi::DeviceContext& dc, const NightChart& chart, int width, int height,
                        const Palette& palette) {
    dc.selectBrush(gdi::Brush{false, palette.window});
    dc.patBlt(0, 0, width, height, gdi::Rop::PatCopy);
    const int left = kMarginLeft;
    const int top = kMarginTop;
    // Keeping right and bottom at least 2 pixels past left and top stops the plot collapsing to
    // zero size in a tiny window.
    const int right = std::max(left + 2, width - kMarginRight);
    const int bottom = std::max(top + 2, height - kMarginBottom);
    const double span = kChartTop - kChartBottom;
    // Altitudes outside the chart range are clamped, so tracks run along the top or bottom edge
    // instead of leaving the plot.
    const auto yOf = [&](double altitude) {
        const double a = std::clamp(altitude, kChartBottom, kChartTop);
        return static_cast<std::int32_t>(std::lround(bottom - (a - kChartBottom) / span * (bottom - top)));
    };
    // The background is painted even when there is nothing to plot.
    if (chart.tracks.empty() || chart.tracks[0].altitude.size() < 2) return;
    const std::vector<double>& sun = chart.tracks[0].altitude;
    const int n = static_cast<int>(sun.size());
    // Example: 25 samples with left 34 and right 394 put sample 12 at 34 + 180 = 214.
    const auto xOf = [&](int i) {
        return static_cast<std::int32_t>(left + std::lround(static_cast<double>(i) / (n - 1) * (right - left)));
    };

    // The bands: one column per sample interval, shaded by the Sun at its middle.
    for (int i = 0; i + 1 < n; ++i) {
        const double x0 = xOf(i);
        const double x1 = xOf(i + 1);
        const QPolygonF box({QPointF(x0, top), QPointF(x1, top), QPointF(x1, bottom), QPointF(x0, bottom)});
        // The average of the two ends stands in for the Sun's altitude at the middle of the
        // interval.
        dc.fillPolygon(box, bandColour(0.5 * (sun[i] + sun[i + 1]), palette));
    }

    // Altitude grid every 30 degrees, and the horizons.
    dc.selectBrush(gdi::nullBrush());
    dc.setBkMode(gdi::TRANSPARENT);
    dc.setTextColor(palette.panelText == palette.window ? palette.star : palette.heading);
    dc.setTextAlign(gdi::TA_RIGHT | gdi::TA_BASELINE);
    dc.selectPen(gdi::solidPen(1, palette.altitudeLines.colour));
    for (int deg = -30; deg <= 90; deg += 30) {
        const std::int32_t y = yOf(deg * kDegree);
        // The zero line is skipped here because it is drawn solid and thicker below.
        if (deg != 0) {
            for (std::int32_t x = left; x < right; x += 6) {
                dc.moveTo(x, y);
                dc.lineTo(std::min<std::int32_t>(x + 2, right), y);
            }
        }
        const std::string label = std::to_string(deg);
        // The label is right-aligned 4 pixels left of the plot, with its baseline 4 pixels below
        // the line.
        dc.textOut(left - 4, y + 4, label.c_str(), static_cast<int>(label.size()));
    }
    dc.selectPen(gdi::solidPen(2, palette.heading));
    dc.moveTo(left, yOf(0.0));
    dc.lineTo(right, yOf(0.0));
    // The raised horizon is drawn dashed, and only when it is above zero.
    if (chart.horizon > 0.0) {
        dc.selectPen(gdi::solidPen(1, palette.heading));
        for (std::int32_t x = left; x < right; x += 8) {
            dc.moveTo(x, yOf(chart.horizon));
            dc.lineTo(std::min<std::int32_t>(x + 4, right), yOf(chart.horizon));
        }
    }

    // Local hours along the bottom, every three.
    dc.setTextAlign(gdi::TA_CENTER | gdi::TA_TOP);
    dc.selectPen(gdi::solidPen(1, palette.altitudeLines.colour));
    for (int h = 0; h <= 24; h += 3) {
        const std::int32_t x = static_cast<std::int32_t>(left + std::lround(h / 24.0 * (right - left)));
        dc.moveTo(x, bottom);
        dc.lineTo(x, bottom + 4);
        char label[8];
        // The labels begin at 12, so h 0 reads 12, h 12 reads 0 and h 24 reads 12 again.
        std::snprintf(label, sizeof label, "%d", (12 + h) % 24);
        dc.textOut(x, bottom + 4, label, static_cast<int>(std::char_traits<char>::length(label)));
    }

    // The tracks, the Sun last so that it stays on top; each named at its highest.
    dc.setTextAlign(gdi::TA_CENTER | gdi::TA_BOTTOM);
    // Counting down with k-- > 0 visits index 0 last and stops without wrapping the unsigned
    // index.
    for (std::size_t k = chart.tracks.size(); k-- > 0;) {
        const AltitudeTrack& track = chart.tracks[k];
        // Tracks sampled at a different count from the Sun cannot share the x scale and are
        // skipped.
        if (static_cast<int>(track.altitude.size()) != n) continue;
        const gdi::Colour colour = trackColour(k, palette);
        dc.selectPen(gdi::solidPen(k < 2 ? 2 : 1, colour));
        int best = 0;
        for (int i = 0; i < n; ++i) {
            // The strict comparison keeps the earliest sample of a tied maximum.
            if (track.altitude[i] > track.altitude[best]) best = i;
            if (i == 0) {
                dc.moveTo(xOf(i), yOf(track.altitude[i]));
            } else {
                dc.lineTo(xOf(i), yOf(track.altitude[i]));
            }
        }
        // A track that never rises above the chart bottom gets no name. Otherwise the name sits
        // just above its peak.
        if (track.altitude[best] > kChartBottom) {
            dc.setTextColor(colour);
            dc.textOut(xOf(best), yOf(track.altitude[best]) - 2, track.body.c_str(),
                       static_cast<int>(track.body.size()));
        }
    }
}

}  // namespace nocturo
