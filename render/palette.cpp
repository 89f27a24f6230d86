/*
 * Defines the three fixed palettes, screen, night and print, and looks them up by name. Each is a
 * function-local static built on its first call and returned by reference, so every caller shares
 * one instance whose address stays valid for the run.
 */
#include "render/palette.h"

#include <cstring>

namespace nocturo {

namespace {
// A one-pixel solid line in the colour given, the style of every family on screen and at night.
constexpr LineStyle solid(gdi::Colour colour) { return LineStyle{colour, 1, gdi::Dash::Solid}; }
// A pure red of the given level (0..255), green and blue zero.
constexpr gdi::Colour red(int level) { return gdi::rgb(level, 0, 0); }
}  // namespace

// The screen colours; designated initialisers must follow the field order of Palette.
const Palette& screenPalette() {
    static const Palette palette{
        .window = gdi::rgb(128, 128, 128),
        .panelText = gdi::rgb(0, 0, 0),
        .frameDark = gdi::rgb(0, 0, 0),
        .frameLight = gdi::rgb(255, 255, 255),
        .sky = gdi::rgb(0, 0, 0),
        .star = gdi::rgb(255, 255, 255),
        .constellationLabel = gdi::rgb(255, 255, 0),
        .planetName = gdi::rgb(255, 0, 0),
        .altitudeLines = solid(gdi::rgb(0, 0, 255)),
        .azimuthLines = solid(gdi::rgb(0, 0, 255)),
        .declinationLines = solid(gdi::rgb(0, 255, 255)),
        .rightAscensionLines = solid(gdi::rgb(0, 255, 255)),
        .eclipticLine = solid(gdi::rgb(255, 0, 0)),
        .longitudeLines = solid(gdi::rgb(255, 0, 0)),
        .heading = gdi::rgb(0, 0, 255),
        .planetRop = gdi::Rop::SrcPaint,
        .pictures = PictureStyle::AsDrawn,
        .pictureEdge = gdi::rgb(0, 0, 0),
        .moonLit = gdi::rgb(240, 240, 220),
        .moonDark = gdi::rgb(72, 72, 72),
        .moonEdged = false,
        .moonEdge = gdi::rgb(0, 0, 0),
        // Dim enough that the stars stand out on them, apart from every grid.
        .constellationFigures = gdi::rgb(72, 120, 168),
        .constellationBoundaries = gdi::rgb(136, 96, 48),
    };
    return palette;
}

const Palette& nightPalette() {
    // Red alone keeps the eye dark-adapted; brightness tells the layers apart.
    static const Palette palette{
        .window = red(0),
        .panelText = red(200),
        .frameDark = red(40),
        .frameLight = red(110),
        .sky = red(0),
        .star = red(255),
        .constellationLabel = red(150),
        .planetName = red(200),
        .altitudeLines = solid(red(90)),
        .azimuthLines = solid(red(90)),
        .declinationLines = solid(red(120)),
        .rightAscensionLines = solid(red(120)),
        .eclipticLine = solid(red(160)),
        .longitudeLines = solid(red(160)),
        .heading = red(180),
        .planetRop = gdi::Rop::SrcPaint,
        .pictures = PictureStyle::Red,
        .pictureEdge = red(0),
        .moonLit = red(230),
        .moonDark = red(55),
        .moonEdged = false,
        .moonEdge = red(0),
        .constellationFigures = red(100),
        .constellationBoundaries = red(70),
    };
    return palette;
}

const Palette& printPalette() {
    // Pictures are copied without their black ground, which OR would drop on
    // a black sky but which would show as a square on white. On paper there is
    // no colour to tell the line families apart, so each has its own shade,
    // weight and dashes.
    static const Palette palette{
        .window = gdi::rgb(255, 255, 255),
        .panelText = gdi::rgb(0, 0, 0),
        .frameDark = gdi::rgb(96, 96, 96),
        .frameLight = gdi::rgb(192, 192, 192),
        .sky = gdi::rgb(255, 255, 255),
        .star = gdi::rgb(0, 0, 0),
        .constellationLabel = gdi::rgb(32, 32, 96),
        .planetName = gdi::rgb(128, 0, 0),
        .altitudeLines = LineStyle{gdi::rgb(150, 150, 150), 1, gdi::Dash::Solid},
        .azimuthLines = LineStyle{gdi::rgb(110, 110, 110), 1, gdi::Dash::Dot},
        .declinationLines = LineStyle{gdi::rgb(120, 120, 120), 1, gdi::Dash::Dash},
        .rightAscensionLines = LineStyle{gdi::rgb(120, 120, 120), 1, gdi::Dash::DashDot},
        .eclipticLine = LineStyle{gdi::rgb(50, 50, 50), 2, gdi::Dash::Solid},
        .longitudeLines = LineStyle{gdi::rgb(50, 50, 50), 2, gdi::Dash::Dash},
        .heading = gdi::rgb(0, 0, 0),
        .planetRop = gdi::Rop::SrcKeyBlack,
        .pictures = PictureStyle::Outlined,
        .pictureEdge = gdi::rgb(64, 64, 64),
        .moonLit = gdi::rgb(255, 255, 255),
        .moonDark = gdi::rgb(128, 128, 128),
        .moonEdged = true,
        .moonEdge = gdi::rgb(0, 0, 0),
        .constellationFigures = gdi::rgb(40, 72, 136),
        .constellationBoundaries = gdi::rgb(176, 144, 96),
    };
    return palette;
}

// Exact, case-sensitive matches only; a null or unknown name gives null, so callers must check
// before use.
const Palette* paletteNamed(const char* name) {
    if (name == nullptr) return nullptr;
    if (std::strcmp(name, "screen") == 0) return &screenPalette();
    if (std::strcmp(name, "night") == 0) return &nightPalette();
    if (std::strcmp(name, "print") == 0) return &printPalette();
    return nullptr;
}

}  // namespace nocturo
