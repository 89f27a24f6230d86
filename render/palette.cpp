#include "render/palette.h"

namespace nocturo {

const Palette& screenPalette() {
    static const Palette palette{
        gdi::rgb(128, 128, 128), gdi::rgb(0, 0, 0),   gdi::rgb(0, 0, 0),
        gdi::rgb(255, 255, 255), gdi::rgb(0, 0, 0),   gdi::rgb(255, 255, 255),
        gdi::rgb(255, 255, 0),   gdi::rgb(255, 0, 0), gdi::rgb(0, 0, 255),
        gdi::rgb(0, 255, 255),   gdi::rgb(255, 0, 0), gdi::rgb(0, 0, 255),
        gdi::Rop::SrcPaint,
        gdi::rgb(240, 240, 220), gdi::rgb(72, 72, 72), false, gdi::rgb(0, 0, 0),
    };
    return palette;
}

const Palette& printPalette() {
    // Pictures are copied without their black ground, which OR would drop on
    // a black sky but which would show as a square on white.
    static const Palette palette{
        gdi::rgb(255, 255, 255), gdi::rgb(0, 0, 0),       gdi::rgb(96, 96, 96),
        gdi::rgb(192, 192, 192), gdi::rgb(255, 255, 255), gdi::rgb(0, 0, 0),
        gdi::rgb(32, 32, 96),    gdi::rgb(128, 0, 0),     gdi::rgb(128, 128, 128),
        gdi::rgb(128, 128, 128), gdi::rgb(128, 128, 128), gdi::rgb(0, 0, 0),
        gdi::Rop::SrcKeyBlack,
        gdi::rgb(255, 255, 255), gdi::rgb(128, 128, 128), true, gdi::rgb(0, 0, 0),
    };
    return palette;
}

}  // namespace nocturo
