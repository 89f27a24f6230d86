// Helpers shared by the render tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

#include "catalog/planets.h"
#include "catalog/stars.h"
#include "kernel/angle.h"
#include "kernel/calendar.h"
#include "platform/gdi/gdi.h"
#include "render/client.h"
#include "sky/appstate.h"
#include "sky/settings.h"

namespace nocturo::testing {

inline Angle deg(double d) { return angleFromArcSeconds(d * 3600.0); }

inline std::string dataFile(const char* name) {
    return std::string(NOCTURO_SOURCE_DATADIR) + "/" + name;
}

// A place and a direction for the reference-line tests, at a chosen local
// instant in zone 0.
struct View {
    const char* name;
    double latitude, longitude, azimuth;
    bool horizon;
};

inline ViewSettings viewSettings(const View& v, double dayNumber, double hours) {
    ViewSettings s;
    s.location.first = deg(v.latitude);
    s.location.second = deg(v.longitude);
    s.timeZone = 0;
    s.localInstant.dayNumber = dayNumber;
    s.localInstant.timeOfDay = deg(hours * 15);
    s.viewAzimuth = deg(v.azimuth);
    s.horizonProjection = v.horizon ? 1 : 0;
    deriveFromLocalInstant(s);
    deriveDeclinationCutoff(s);
    return s;
}

inline QFont testFont() {
    gdi::ensureGuiApplication();
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    return font;
}

inline gdi::Colour pixelAt(const QImage& image, int x, int y) {
    return static_cast<gdi::Colour>(image.pixel(x, y)) & 0x00FFFFFFu;
}

constexpr gdi::Colour kBlack = gdi::rgb(0, 0, 0);
constexpr gdi::Colour kWhite = gdi::rgb(255, 255, 255);
constexpr gdi::Colour kGrey = gdi::rgb(128, 128, 128);
constexpr gdi::Colour kMarker = gdi::rgb(0, 128, 0);  // "untouched" fill of test images
// The screen's colours of the Moon's disc, lit and dark.
constexpr gdi::Colour kMoonLit = gdi::rgb(240, 240, 220);
constexpr gdi::Colour kMoonDark = gdi::rgb(72, 72, 72);

inline QImage filledImage(int w, int h, gdi::Colour colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(static_cast<unsigned>(colour) | 0xFF000000u);
    return image;
}

inline std::vector<gdi::TraceCall> callsNamed(const std::vector<gdi::TraceCall>& trace,
                                              const std::string& op) {
    std::vector<gdi::TraceCall> out;
    for (const gdi::TraceCall& c : trace) {
        if (c.op == op) out.push_back(c);
    }
    return out;
}

// An application record laid out by hand: sky centre (cx, cy), radius r,
// Horizon (half-disc) or Zenith (disc), everything computed and clean.
inline void layOutSky(AppState& app, bool horizon, std::int16_t cx, std::int16_t cy,
                      std::int16_t r, std::int16_t width, std::int16_t height) {
    app.drawnSettings.horizonProjection = horizon ? 1 : 0;
    app.drawnSettings.clientWidth = width;
    app.drawnSettings.clientHeight = height;
    app.currentSettings = app.drawnSettings;
    app.skyCentreX = cx;
    app.skyCentreY = cy;
    app.skyRadius = r;
    app.zoom = 1;
    app.skyRegion = horizon ? SkyShape::HalfDisc : SkyShape::Disc;
    app.skyDirty = 0;
    app.headingDirty = 0;
    app.recomputeLevel = LevelIdle;
}

// The real star and planet catalogues in an app started on 12 December 2026
// (the clock read at midnight), the layout units of the test font, and an
// 800 x 600 client area. The caller skips the test when the files are missing
// and checks HasFatalFailure() after.
inline void startRealSky(AppState& app, QFont& font) {
    ASSERT_TRUE(loadStarCatalogue(dataFile("stars2.dat"), app.starBlock).ok);
    ASSERT_TRUE(loadPlanetCatalogue(dataFile("planets.dat"), app.planets).ok);
    setClockReader([] {
        ClockReading r;
        r.year = 2026;
        r.month = 12;
        r.day = 12;
        return r;
    });
    initialiseAppState(app);
    setClockReader({});
    font = testFont();
    const FontUnits units = measureFontUnits(font);
    app.charWidth = units.charWidth;
    app.lineHeight = units.lineHeight;
    app.currentSettings.clientWidth = 800;
    app.currentSettings.clientHeight = 600;
}

}  // namespace nocturo::testing
