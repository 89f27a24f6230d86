#include "render/palette.h"

namespace nocturo {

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
        .horizontalLines = gdi::rgb(0, 0, 255),
        .equatorialLines = gdi::rgb(0, 255, 255),
        .eclipticLines = gdi::rgb(255, 0, 0),
        .heading = gdi::rgb(0, 0, 255),
        .planetRop = gdi::Rop::SrcPaint,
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

const Palette& printPalette() {
    // Pictures are copied without their black ground, which OR would drop on
    // a black sky but which would show as a square on white.
    static const Palette palette{
        .window = gdi::rgb(255, 255, 255),
        .panelText = gdi::rgb(0, 0, 0),
        .frameDark = gdi::rgb(96, 96, 96),
        .frameLight = gdi::rgb(192, 192, 192),
        .sky = gdi::rgb(255, 255, 255),
        .star = gdi::rgb(0, 0, 0),
        .constellationLabel = gdi::rgb(32, 32, 96),
        .planetName = gdi::rgb(128, 0, 0),
        .horizontalLines = gdi::rgb(128, 128, 128),
        .equatorialLines = gdi::rgb(128, 128, 128),
        .eclipticLines = gdi::rgb(128, 128, 128),
        .heading = gdi::rgb(0, 0, 0),
        .planetRop = gdi::Rop::SrcKeyBlack,
        .moonLit = gdi::rgb(255, 255, 255),
        .moonDark = gdi::rgb(128, 128, 128),
        .moonEdged = true,
        .moonEdge = gdi::rgb(0, 0, 0),
        .constellationFigures = gdi::rgb(40, 72, 136),
        .constellationBoundaries = gdi::rgb(176, 144, 96),
    };
    return palette;
}

}  // namespace nocturo
