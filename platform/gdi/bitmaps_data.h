// The built-in bitmaps, kept as rows of palette digits so they need no
// resource system (tools/make_earth.py writes bitmaps_data.cpp).
#pragma once

#include <cstdint>

namespace nocturo::gdi::detail {

struct BuiltinBitmap {
    const char* name;    // upper case
    int width;
    int height;
    const char* pixels;  // width * height hex digits, rows top to bottom
};

// The standard 16-colour palette as 0x00RRGGBB, indexed by the hex digit.
inline constexpr std::uint32_t kPalette16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

extern const BuiltinBitmap kBuiltinBitmaps[];
extern const int kBuiltinBitmapCount;

}  // namespace nocturo::gdi::detail
