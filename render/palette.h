// Every colour the painters use, in one record handed in with the picture:
// the screen's colours, or dark on white for paper.
#pragma once

#include "platform/gdi/gdi.h"

namespace nocturo {

struct Palette {
    gdi::Colour window;             // background round the sky and the text panels
    gdi::Colour panelText;
    gdi::Colour frameDark;          // sunken frames: left and top
    gdi::Colour frameLight;         // right and bottom
    gdi::Colour sky;
    gdi::Colour star;
    gdi::Colour constellationLabel;
    gdi::Colour planetName;
    gdi::Colour horizontalLines;    // altitude and azimuth
    gdi::Colour equatorialLines;    // declination and right ascension
    gdi::Colour eclipticLines;      // ecliptic and celestial longitude
    gdi::Colour heading;            // compass ticks and names
    gdi::Rop planetRop;             // how the planet pictures go onto the sky
    gdi::Colour moonLit;
    gdi::Colour moonDark;
    bool moonEdged;                 // ring the disc in moonEdge (a pale Moon on white paper)
    gdi::Colour moonEdge;
    gdi::Colour constellationFigures;     // the figure lines
    gdi::Colour constellationBoundaries;  // the IAU boundaries
};

// The screen's colours: black sky, white stars, the coloured lines.
const Palette& screenPalette();
// For paper: white sky, black stars, mid-grey lines, dark names, no grey.
const Palette& printPalette();

}  // namespace nocturo
