// Bitmaps: 32-bit pictures with the colour they were filled with, and the
// built-in pictures by name.
#include "platform/gdi/gdi.h"

#include <utility>

#include "platform/gdi/bitmaps_data.h"
#include "platform/gdi/rasterrules.h"

namespace nocturo::gdi {

using namespace raster;

// ---------------------------------------------------------------- Bitmap

Bitmap::Bitmap(int width, int height) {
    if (width <= 0 || height <= 0) return;
    image_ = QImage(width, height, QImage::Format_RGB32);
    if (!image_.isNull()) image_.fill(0xFF000000u);
}

void Bitmap::fill(Colour colour) {
    ground_ = colour & 0xFFFFFFu;
    if (!image_.isNull()) image_.fill(kOpaque | ground_);
}

Bitmap::Bitmap(QImage image) {
    if (image.isNull()) return;
    image_ = image.format() == QImage::Format_RGB32 ? std::move(image)
                                                    : image.convertToFormat(QImage::Format_RGB32);
}

// ---------------------------------------------------------------- resources

Bitmap loadBitmap(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (int k = 0; k < detail::kBuiltinBitmapCount; ++k) {
        const detail::BuiltinBitmap& b = detail::kBuiltinBitmaps[k];
        if (key != b.name) continue;
        QImage image(b.width, b.height, QImage::Format_RGB32);
        const char* p = b.pixels;
        for (int y = 0; y < b.height; ++y) {
            auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            for (int x = 0; x < b.width; ++x, ++p) {
                const char c = *p;
                const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
                out[x] = kOpaque | detail::kPalette16[digit & 15];
            }
        }
        return Bitmap(std::move(image));
    }
    return {};
}

}  // namespace nocturo::gdi
