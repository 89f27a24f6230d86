/*
 * Loads and restyles the planet and Earth pictures and paints the object layers of the sky: star
 * marks in three sizes, constellation labels, planet pictures with their names, and the Moon.
 * picturesFor derives palette-specific copies of the loaded bitmaps (red-only, outlined, or with
 * the globe's black ground repainted), and drawBitmapAt is the one copy routine the painters
 * share. Each painter reads screen positions already placed in its records and draws only records
 * whose stage is kStageOnScreen. The painters set text colour but not text alignment, so names are
 * placed by whatever alignment the caller's dc holds.
 */
#include "render/objects.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPoint>

#include "sky/stages.h"

namespace nocturo {

namespace {

// Length of a text held in a fixed field that need not be terminated when full.
int boundedLength(const char* text, int size) {
    // Stops at the first NUL or at size, whichever comes first, so a full field with no terminator
    // is never read past.
    int n = 0;
    while (n < size && text[n] != '\0') ++n;
    return n;
}
}  // namespace

// A name that matches no resource leaves a null bitmap, which every later step passes through
// untouched.
SkyBitmaps loadSkyBitmaps(const PlanetTable& planets) {
    SkyBitmaps bitmaps;
    for (int i = 0; i < kPlanetCount; ++i) {
        bitmaps.planets[i] = gdi::loadBitmap(planetBitmapName(planets, i));
    }
    for (int k = 0; k < kEarthFrameCount; ++k) {
        // k + 1, so the frames are named "EARTH1" .. "EARTH8" while stored at indices 0..7.
        bitmaps.earth[k] = gdi::loadBitmap("EARTH" + std::to_string(k + 1));
    }
    return bitmaps;
}

namespace {

// Maps every non-black pixel to a red of 64..255 by its perceived brightness; black stays black so
// the SrcPaint copy still drops it.
gdi::Bitmap redPicture(const gdi::Bitmap& bitmap) {
    if (bitmap.isNull()) return bitmap;
    QImage image = bitmap.image().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The top byte is masked off, so only the colour, not the alpha, decides what counts
            // as black.
            const std::uint32_t c = row[x] & 0xFFFFFFu;
            if (c == 0) continue;
            const int r = static_cast<int>((c >> 16) & 255), g = static_cast<int>((c >> 8) & 255),
                      b = static_cast<int>(c & 255);
            // A floor keeps dim colours (a blue ocean) visible beside bright ones.
            const int brightness = (299 * r + 587 * g + 114 * b) / 1000;
            row[x] = 0xFF000000u | (static_cast<std::uint32_t>(64 + brightness * 191 / 255) << 16);
        }
    }
    return gdi::Bitmap(std::move(image));
}

// Paints every black pixel that touches a non-black one on its left, right, top or bottom with the
// edge colour, making a ring one pixel wide round the picture.
gdi::Bitmap outlinedPicture(const gdi::Bitmap& bitmap, gdi::Colour edge) {
    if (bitmap.isNull()) return bitmap;
    const QImage source = bitmap.image().convertToFormat(QImage::Format_RGB32);
    QImage image = source.copy();
    // Tests read the unmodified source, not image, so ring pixels already written never count as
    // lit and the ring cannot grow outward.
    const auto lit = [&source](int x, int y) {
        return x >= 0 && y >= 0 && x < source.width() && y < source.height() &&
               (source.pixel(x, y) & 0xFFFFFFu) != 0;
    };
    // Black is the key, so the ring must not be pure black.
    const QRgb ring = 0xFF000000u | (edge == 0 ? 0x010101u : edge);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (lit(x, y)) continue;
            if (lit(x - 1, y) || lit(x + 1, y) || lit(x, y - 1) || lit(x, y + 1)) {
                image.setPixel(x, y, ring);
            }
        }
    }
    return gdi::Bitmap(std::move(image));
}

// Flood-fills, from the four borders inward, the black pixels connected to the border, replacing
// them with the ground colour.
gdi::Bitmap globeOnPaper(const gdi::Bitmap& bitmap, gdi::Colour ground) {
    if (bitmap.isNull()) return bitmap;
    QImage image = bitmap.image().convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const QRgb fill = 0xFF000000u | ground;
    // Only the black the border reaches: dark pixels inside the globe stay.
    std::vector<QPoint> pending;
    // A pixel is filled before it is pushed, and filled pixels are refused, so each is pushed at
    // most once and the explicit stack replaces recursion. With a black ground the fill equals the
    // black pixels, every visit returns at once and nothing changes.
    const auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        if ((image.pixel(x, y) & 0xFFFFFFu) != 0 || image.pixel(x, y) == fill) return;
        image.setPixel(x, y, fill);
        pending.emplace_back(x, y);
    };
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        visit(p.x() - 1, p.y());
        visit(p.x() + 1, p.y());
        visit(p.x(), p.y() - 1);
        visit(p.x(), p.y() + 1);
    }
    return gdi::Bitmap(std::move(image));
}

}  // namespace

// Works on a copy; the loaded bitmaps are kept unchanged so the caller can derive pictures again
// for another palette.
SkyBitmaps picturesFor(const SkyBitmaps& bitmaps, const Palette& palette) {
    SkyBitmaps out = bitmaps;
    switch (palette.pictures) {
        case PictureStyle::AsDrawn:
            break;
        case PictureStyle::Red:
            for (gdi::Bitmap& b : out.planets) b = redPicture(b);
            for (gdi::Bitmap& b : out.earth) b = redPicture(b);
            break;
        case PictureStyle::Outlined:
            for (gdi::Bitmap& b : out.planets) b = outlinedPicture(b, palette.pictureEdge);
            // On paper the globes are not ringed: their black square becomes the window colour
            // instead.
            for (gdi::Bitmap& b : out.earth) b = globeOnPaper(b, palette.window);
            break;
    }
    return out;
}

void drawBitmapAt(gdi::DeviceContext& dc, const gdi::Bitmap& bitmap, std::int32_t x,
                  std::int32_t y, gdi::Rop rop) {
    // The bitmap's own width and height are used, so the whole picture is copied from its source
    // origin.
    if (bitmap.isNull()) return;
    // One mapping mode only (a pixel is a logical unit), so the bitmap's size
    // is its logical size and its source origin is (0, 0).
    dc.bitBlt(x, y, bitmap.width(), bitmap.height(), bitmap, 0, 0, rop);
}

void drawStarBatch(gdi::DeviceContext& dc, const StarRecord* first, int count, int sizeClass,
                   const Palette& palette) {
    if (first == nullptr) return;
    // A solid brush in the star colour, because the square marks are pattern fills; the previous
    // brush is put back after the loop.
    const gdi::Brush previous = dc.selectBrush(gdi::Brush{false, palette.star});
    for (int i = 0; i < count; ++i) {
        const StarRecord& star = first[i];
        if (star.stage != kStageOnScreen) continue;
        const std::int32_t x = star.screenX;
        const std::int32_t y = star.screenY;
        // Large marks span x-1..x+1 (centred on the star), medium ones x-1..x (top-left of
        // centre), small ones the single pixel.
        switch (sizeClass) {
            case kStarLarge:
                dc.patBlt(x - 1, y - 1, 3, 3, gdi::Rop::PatCopy);
                break;
            case kStarMedium:
                dc.patBlt(x - 1, y - 1, 2, 2, gdi::Rop::PatCopy);
                break;
            case kStarSmall:
                dc.setPixel(x, y, palette.star);
                break;
            default:
                break;
        }
    }
    dc.selectBrush(previous);
}

void drawConstellationLabels(gdi::DeviceContext& dc, const ConstellationTable& table,
                             const ViewSettings& settings, const Palette& palette) {
    // Left in the label colour on purpose: the next layer sets its own colour.
    dc.setTextColor(palette.constellationLabel);
    for (const ConstellationEntry& entry : table) {
        if (entry.labelCount == 0) continue;
        const char* text = settings.showConstellationCodes != 0 ? entry.code : entry.name;
        if (text == nullptr) continue;
        int length = static_cast<int>(std::strlen(text));
        // Codes are cut to at most three characters; full names are written whole.
        if (settings.showConstellationCodes != 0 && length > 3) length = 3;
        dc.textOut(entry.labelX, entry.labelY, text, length);
    }
}

void drawPlanets(gdi::DeviceContext& dc, const PlanetTable& planets,
                 const ViewSettings& settings, const SkyBitmaps& bitmaps,
                 const Palette& palette) {
    if (settings.showPlanets == 0) return;
    dc.setTextColor(palette.planetName);
    for (int i = 0; i < kPlanetCount; ++i) {
        const PlanetRecord& body = planets[static_cast<std::size_t>(i)];
        if (body.stage != kStageOnScreen) continue;
        const std::int32_t x = body.screenX;
        const std::int32_t y = body.screenY;
        // The picture's top-left sits 4 pixels up and left of the body's point, and the palette's
        // raster operation decides how its black ground combines with the sky.
        drawBitmapAt(dc, bitmaps.planets[i], x - 4, y - 4, palette.planetRop);
        if (settings.showPlanetNames != 0) {
            const char* label = planetLabel(planets, i);
            if (label == nullptr) continue;
            // y - 6 is the text's reference point, so with bottom-aligned text the name stands
            // above the picture; the length is bounded by the name field's size, which need not
            // hold a terminator.
            dc.textOut(x, y - 6, label, boundedLength(label, kPlanetNameSize));
        }
    }
}

void drawMoon(gdi::DeviceContext& dc, const MoonRecord& moon, const ViewSettings& settings,
              const Palette& palette) {
    if (settings.showMoon == 0 || moon.stage != kStageOnScreen) return;
    const std::int32_t cx = moon.screenX;
    const std::int32_t cy = moon.screenY;
    // A non-finite limb direction falls back to the default, and a direction of near-zero length
    // to straight up (0, -1 in screen y), before normalising to a unit vector.
    double lx = std::isfinite(moon.limbX) ? moon.limbX : 0.0;
    double ly = std::isfinite(moon.limbY) ? moon.limbY : -1.0;
    if (const double n = std::hypot(lx, ly); n > 1e-9) {
        lx /= n;
        ly /= n;
    } else {
        lx = 0.0;
        ly = -1.0;
    }
    // The lit fraction is clamped to 0..1; the negated test also turns NaN into 0, leaving the
    // disc dark.
    double k = moon.illuminated;
    if (!(k >= 0.0)) k = 0.0;
    if (k > 1.0) k = 1.0;

    // Shapes, not pixels, so that a chart on paper or in SVG keeps a round
    // Moon; on the screen the disc is the pixels whose centres lie inside.
    const gdi::Pen oldPen = dc.selectPen(gdi::nullPen());
    // radius is the drawing radius in pixels; each step it shrinks widens the inset of the next
    // disc by one pixel on every side.
    double radius = kMoonRadius + 0.5;
    const auto disc = [&](gdi::Colour colour) {
        const gdi::Brush oldBrush = dc.selectBrush(gdi::Brush{false, colour});
        const double inset = kMoonRadius + 0.5 - radius;
        // The box spans 2 * kMoonRadius + 1 pixels less twice the inset; the edged palette draws
        // the edge disc first, then a dark disc one pixel smaller inside it, leaving a one-pixel
        // ring.
        dc.ellipse(cx - kMoonRadius + static_cast<std::int32_t>(inset),
                   cy - kMoonRadius + static_cast<std::int32_t>(inset),
                   cx + kMoonRadius + 1 - static_cast<std::int32_t>(inset),
                   cy + kMoonRadius + 1 - static_cast<std::int32_t>(inset));
        dc.selectBrush(oldBrush);
    };
    if (palette.moonEdged) {
        disc(palette.moonEdge);
        radius -= 1.0;
    }
    disc(palette.moonDark);
    if (k > 0.0) {
        // Lit from the sunward limb back to the terminator, a half-ellipse of
        // semi-axis (1 - 2k) r: the lit share of the disc is then k.
        const double terminator = 1.0 - 2.0 * k;
        // The centre of the Moon's pixel, so the polygon is symmetric about it rather than about
        // its corner.
        const double ox = cx + 0.5, oy = cy + 0.5;
        constexpr int kSteps = 24;
        QPolygonF lit;
        lit.reserve(2 * kSteps + 2);
        for (int i = 0; i <= kSteps; ++i) {  // the limb, across the sunward side
            const double t = -std::numbers::pi / 2 + std::numbers::pi * i / kSteps;
            const double along = radius * std::cos(t), across = radius * std::sin(t);
            // along runs toward the sunward limb (lx, ly) and across at right angles to it (-ly,
            // lx); t from -pi/2 to pi/2 sweeps the sunward half from one horn to the other.
            lit << QPointF(ox + along * lx - across * ly, oy + along * ly + across * lx);
        }
        // Walking back in reverse order closes the outline without crossing itself.
        for (int i = kSteps; i >= 0; --i) {  // and back along the terminator
            const double t = -std::numbers::pi / 2 + std::numbers::pi * i / kSteps;
            const double along = terminator * radius * std::cos(t), across = radius * std::sin(t);
            lit << QPointF(ox + along * lx - across * ly, oy + along * ly + across * lx);
        }
        dc.fillPolygon(lit, palette.moonLit);
        if (k < kThinCrescent) {
            // A crescent thinner than a pixel would leave a few loose pixels:
            // draw it as the lit arc of the limb, one pixel wide, horn to horn.
            dc.selectPen(gdi::solidPen(1, palette.moonLit));
            // Half a pixel inside the drawing radius, so the floored points stay on the disc.
            const double arc = radius - 0.5;
            for (int i = 0; i <= kSteps; ++i) {
                const double t = -std::numbers::pi / 2 + std::numbers::pi * i / kSteps;
                const double along = arc * std::cos(t), across = arc * std::sin(t);
                const auto x = static_cast<std::int32_t>(std::floor(ox + along * lx - across * ly));
                const auto y = static_cast<std::int32_t>(std::floor(oy + along * ly + across * lx));
                if (i == 0) {
                    dc.moveTo(x, y);
                } else {
                    dc.lineTo(x, y);
                }
            }
        }
    }
    // Also replaces the arc's pen from the thin-crescent branch, leaving the caller's pen
    // selected.
    dc.selectPen(oldPen);
    if (settings.showPlanetNames != 0) {
        dc.setTextColor(palette.planetName);
        // Four characters, the length of "Moon"; the reference point is two pixels above the
        // disc's top.
        dc.textOut(cx, cy - kMoonRadius - 2, "Moon", 4);
    }
}

}  // namespace nocturo
