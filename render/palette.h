// Every colour the painters use, in one record handed in with the picture:
// the screen's colours, red on black for dark-adapted eyes, or dark on white
// for paper.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/gdi/gdi.h"

namespace nocturo {

// How one family of reference lines is drawn.
struct LineStyle {
    gdi::Colour colour = 0;
    int width = 1;
    gdi::Dash dash = gdi::Dash::Solid;
    // The pen of the family; extra widens it (the celestial equator).
    gdi::Pen pen(int extra = 0) const { return gdi::Pen{false, width + extra, colour, dash}; }
};

// What the planet and Earth pictures become before they are drawn.
enum class PictureStyle {
    AsDrawn,   // the pictures' own colours
    Red,       // each pixel's brightness in red alone
    Outlined,  // on paper: pictures ringed in dark grey, the globe without its black square
};

struct Palette {
    gdi::Colour window;             // background round the sky and the text panels
    gdi::Colour panelText;
    gdi::Colour frameDark;          // sunken frames: left and top
    gdi::Colour frameLight;         // right and bottom
    gdi::Colour sky;
    gdi::Colour star;
    gdi::Colour constellationLabel;
    gdi::Colour planetName;
    // The six families of reference lines.
    LineStyle altitudeLines;
    LineStyle azimuthLines;
    LineStyle declinationLines;     // the equator one pixel wider
    LineStyle rightAscensionLines;
    LineStyle eclipticLine;
    LineStyle longitudeLines;       // celestial longitude
    gdi::Colour heading;            // compass ticks and names
    gdi::Rop planetRop;             // how the planet pictures go onto the sky
    PictureStyle pictures;
    gdi::Colour pictureEdge;        // the ring round Outlined pictures
    gdi::Colour moonLit;
    gdi::Colour moonDark;
    bool moonEdged;                 // ring the disc in moonEdge (a pale Moon on white paper)
    gdi::Colour moonEdge;
    gdi::Colour constellationFigures;     // the figure lines
    gdi::Colour constellationBoundaries;  // the IAU boundaries
};

// The screen's colours: black sky, white stars, the coloured lines.
const Palette& screenPalette();
// For the eyepiece: every colour red or black.
const Palette& nightPalette();
// For paper: white sky, black stars, each line family its own shade and
// dashes, dark names, pictures outlined.
const Palette& printPalette();

// A colour drawn in the palette's style: in red alone (its brightness, no
// darker than floor) when the palette's pictures are red, else as it is.
constexpr gdi::Colour inPaletteStyle(const Palette& palette, gdi::Colour colour, int floor = 0) {
    if (palette.pictures != PictureStyle::Red) return colour;
    const int r = static_cast<int>((colour >> 16) & 255), g = static_cast<int>((colour >> 8) & 255),
              b = static_cast<int>(colour & 255);
    const int brightness = (299 * r + 587 * g + 114 * b) / 1000;
    return gdi::rgb(brightness > floor ? brightness : floor, 0, 0);
}

// The palette a style name ("screen", "night", "print") names; null for
// another name.
const Palette* paletteNamed(const char* name);

// Calls visit(name, colour) for every colour of the palette (the line
// families' colours included), so checks and colour tables see them all.
template <class P, class Visit>
void forEachColour(P& palette, Visit&& visit) {
    visit("window", palette.window);
    visit("panelText", palette.panelText);
    visit("frameDark", palette.frameDark);
    visit("frameLight", palette.frameLight);
    visit("sky", palette.sky);
    visit("star", palette.star);
    visit("constellationLabel", palette.constellationLabel);
    visit("planetName", palette.planetName);
    visit("altitudeLines", palette.altitudeLines.colour);
    visit("azimuthLines", palette.azimuthLines.colour);
    visit("declinationLines", palette.declinationLines.colour);
    visit("rightAscensionLines", palette.rightAscensionLines.colour);
    visit("eclipticLine", palette.eclipticLine.colour);
    visit("longitudeLines", palette.longitudeLines.colour);
    visit("heading", palette.heading);
    visit("moonLit", palette.moonLit);
    visit("moonDark", palette.moonDark);
    visit("pictureEdge", palette.pictureEdge);
    visit("moonEdge", palette.moonEdge);
    visit("constellationFigures", palette.constellationFigures);
    visit("constellationBoundaries", palette.constellationBoundaries);
}
}  // namespace nocturo
