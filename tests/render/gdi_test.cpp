// The device context's pixel rules, clipping, text placement and the
// built-in bitmaps.
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QFontInfo>
#include <QFontMetrics>

namespace {

using namespace nocturo::gdi;

// Colours hold only the low 24 bits, so the tests compare them against pixels read through at()
// below.
constexpr Colour kBlack = rgb(0, 0, 0);
constexpr Colour kWhite = rgb(255, 255, 255);
constexpr Colour kRed = rgb(255, 0, 0);
constexpr Colour kBlue = rgb(0, 0, 255);
constexpr Colour kGreen = rgb(0, 255, 0);

// Format_RGB32 stores an 0xFF alpha byte; masking it off lets a pixel compare equal to an rgb()
// value, so 0xFFFF0000 reads as kRed.
Colour at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// A std::set of (x, y) pairs keeps the pixels sorted, which the std::includes check in the
// thick-pen test relies on.
std::set<std::pair<int, int>> pixelsOf(const QImage& image, Colour colour) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (at(image, x, y) == colour) out.insert({x, y});
        }
    }
    return out;
}

// Starts inverted so the first pixel sets every side; an empty set leaves min above max.
struct Bounds {
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
};

Bounds boundsOf(const std::set<std::pair<int, int>>& pixels) {
    Bounds b;
    for (auto [x, y] : pixels) {
        b.minX = std::min(b.minX, x);
        b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y);
        b.maxY = std::max(b.maxY, y);
    }
    return b;
}

// Opaque black, the ground every test draws on and then counts against.
QImage blackImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(0xFF000000u);
    return image;
}

// A 40 by 30 black image with a one-pixel white pen and a null brush, so ellipses show only their
// outline; image is declared before dc so it exists when dc takes its address.
class Canvas : public ::testing::Test {
protected:
    QImage image = blackImage(40, 30);
    DeviceContext dc{&image};
    void SetUp() override {
        dc.selectPen(whitePen());
        dc.selectBrush(nullBrush());
    }
};

// ---------------------------------------------------------------- lines

TEST_F(Canvas, LinesSkipTheirLastPointAndStayConnected) {
    struct Case {
        int x0, y0, x1, y1;
    };
    // Each line runs both ways: horizontal, vertical, both diagonals, shallow, steep and the
    // one-step cases.
    const Case cases[] = {
        {2, 5, 30, 5},  {30, 5, 2, 5},   {7, 1, 7, 25},   {7, 25, 7, 1},  {1, 1, 21, 21},
        {21, 1, 1, 21}, {3, 20, 35, 9},  {35, 9, 3, 20},  {10, 2, 14, 28}, {14, 28, 10, 2},
        {5, 5, 6, 6},   {5, 5, 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        image.fill(0xFF000000u);
        dc.moveTo(c.x0, c.y0);
        dc.lineTo(c.x1, c.y1);
        const auto lit = pixelsOf(image, kWhite);
        // The start pixel is drawn and the end pixel is not, so lines joined end to start never
        // paint a shared pixel twice.
        EXPECT_TRUE(lit.count({c.x0, c.y0}));
        EXPECT_FALSE(lit.count({c.x1, c.y1}));
        // One pixel per step along the longer axis: 2,5 to 30,5 lights x = 2 to 29, 28 pixels.
        const int steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
        EXPECT_EQ(static_cast<int>(lit.size()), steps);
        // With the last point added the pixels form an 8-connected path.
        auto all = lit;
        all.insert({c.x1, c.y1});
        // Each pixel except the end needs a neighbour, which rules out gaps in steep or shallow
        // lines.
        for (auto [x, y] : all) {
            if (x == c.x1 && y == c.y1) continue;
            bool hasNext = false;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if ((dx || dy) && all.count({x + dx, y + dy})) hasNext = true;
            EXPECT_TRUE(hasNext) << x << "," << y;
        }
        // lineTo leaves the current position at its end point, ready for the next segment.
        EXPECT_EQ(dc.currentPosition().x, c.x1);
        EXPECT_EQ(dc.currentPosition().y, c.y1);
    }
}

TEST_F(Canvas, LineRoundsToTheNearestPixelWithHalvesTowardTheStart) {
    // At x = 1 the true y is 0.5 and at x = 3 it is 1.5; both halves round toward the start row,
    // giving y = 0 and y = 1.
    dc.moveTo(0, 0);
    dc.lineTo(4, 2);
    const std::set<std::pair<int, int>> expected{{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    EXPECT_EQ(pixelsOf(image, kWhite), expected);
}

TEST_F(Canvas, ALineToItsOwnStartDrawsNothing) {
    // With the end excluded and no steps to take, a zero-length line lights nothing.
    dc.moveTo(5, 5);
    dc.lineTo(5, 5);
    EXPECT_TRUE(pixelsOf(image, kWhite).empty());
}

TEST_F(Canvas, NullPenMovesWithoutDrawing) {
    // The first Pen field marks it as null; the line still moves the current position to 20, 10.
    dc.selectPen(Pen{true, 1, kWhite});
    dc.moveTo(1, 1);
    dc.lineTo(20, 10);
    EXPECT_TRUE(pixelsOf(image, kWhite).empty());
    EXPECT_EQ(dc.currentPosition().x, 20);
}

TEST_F(Canvas, TwoPixelPenDrawsTwoRowsAndCoversTheThinLine) {
    // A two-pixel pen on a horizontal line adds the row below, not above.
    dc.selectPen(solidPen(2, kRed));
    dc.moveTo(3, 10);
    dc.lineTo(13, 10);
    const auto thick = pixelsOf(image, kRed);
    const Bounds b = boundsOf(thick);
    EXPECT_EQ(b.minY, 10);
    EXPECT_EQ(b.maxY, 11);
    EXPECT_EQ(b.minX, 3);
    // Two rows of 11 pixels: one column more than the 10 a thin pen draws from x = 3 to 12.
    EXPECT_EQ(thick.size(), 22u);

    image.fill(0xFF000000u);
    dc.moveTo(2, 3);
    dc.lineTo(30, 20);
    const auto wide = pixelsOf(image, kRed);
    image.fill(0xFF000000u);
    dc.selectPen(solidPen(1, kRed));
    dc.moveTo(2, 3);
    dc.lineTo(30, 20);
    const auto thin = pixelsOf(image, kRed);
    // Both sets are sorted, as std::includes requires; the thin line must lie wholly inside the
    // thick one.
    EXPECT_TRUE(std::includes(wide.begin(), wide.end(), thin.begin(), thin.end()));
    // The thick diagonal covers close to two pixels per thin pixel, less a couple at the ends.
    EXPECT_GT(wide.size(), thin.size() * 2 - 2);
}

// A shape drawn in a big image and the same shape drawn through a small
// window onto it (by the viewport origin) must agree pixel for pixel: the
// clipped drawing jumps into the middle of lines and ellipses.
TEST(Clipping, PartlyVisibleShapesMatchTheirFullDrawing) {
    struct Shape {
        bool line;
        int a, b, c, d, width;
    };
    // Each shape reaches nearly to or past the edges of the 700 by 420 image around its centre, so
    // most windows see only part of it.
    const Shape shapes[] = {
        {true, -290, -170, 283, 199, 1},  {true, 290, -199, -283, 170, 1},
        {true, -13, -199, 29, 198, 1},    {true, 250, 190, -250, -3, 2},
        {false, -300, -200, 301, 199, 1}, {false, -120, -187, 97, 64, 1},
        {false, -299, -150, 280, 160, 2}, {false, -45, -190, 46, 191, 1},
    };
    // Window corners at the top left, inner spots, the far bottom right (560 + 37 and 370 + 23
    // stay inside) and near the centre.
    const std::pair<int, int> windows[] = {{0, 0}, {250, 10}, {40, 300}, {560, 370}, {330, 200}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message() << (s.line ? "line " : "ellipse ") << s.a << "," << s.b
                                        << "," << s.c << "," << s.d);
        QImage full = blackImage(700, 420);
        {
            DeviceContext dc(&full);
            // The logical origin at the image centre lets shapes use coordinates of about plus or
            // minus 300 by 200.
            dc.setViewportOrg(350, 210);
            dc.selectPen(solidPen(s.width, kWhite));
            dc.selectBrush(nullBrush());
            if (s.line) {
                dc.moveTo(s.a, s.b);
                dc.lineTo(s.c, s.d);
            } else {
                // Only the full drawing must succeed; the windowed calls below are judged by their
                // pixels alone.
                ASSERT_TRUE(dc.ellipse(s.a, s.b, s.c, s.d));
            }
        }
        for (auto [wx, wy] : windows) {
            QImage part = blackImage(37, 23);
            DeviceContext dc(&part);
            // Shifting the origin by the window corner maps each logical point to the same place
            // relative to the window as in the full image.
            dc.setViewportOrg(350 - wx, 210 - wy);
            dc.selectPen(solidPen(s.width, kWhite));
            dc.selectBrush(nullBrush());
            if (s.line) {
                dc.moveTo(s.a, s.b);
                dc.lineTo(s.c, s.d);
            } else {
                dc.ellipse(s.a, s.b, s.c, s.d);
            }
            // QImage equality compares size, format and every pixel.
            EXPECT_EQ(part, full.copy(wx, wy, 37, 23)) << "window at " << wx << "," << wy;
        }
    }
}

// ---------------------------------------------------------------- ellipses

TEST_F(Canvas, EllipseFillsItsBoxInclusiveExclusiveSymmetricallyAndClosed) {
    // Boxes include the whole image, 1 by 1, 2 by 2 and 3 by 3 boxes, thin strips and one with its
    // corners given in reverse.
    const Rect boxes[] = {{2, 3, 12, 9}, {0, 0, 40, 30}, {5, 5, 6, 6},   {5, 5, 7, 7},
                          {4, 4, 7, 7},  {1, 2, 3, 28},  {3, 10, 38, 12}, {10, 1, 31, 22},
                          {12, 11, 4, 2}};
    for (const Rect& box : boxes) {
        SCOPED_TRACE(testing::Message() << box.left << "," << box.top << "," << box.right << ","
                                        << box.bottom);
        image.fill(0xFF000000u);
        ASSERT_TRUE(dc.ellipse(box.left, box.top, box.right, box.bottom));
        // The reversed box {12, 11, 4, 2} must draw the same as {4, 2, 12, 11}, so the checks use
        // the normalised sides.
        const int l = std::min(box.left, box.right), r = std::max(box.left, box.right);
        const int t = std::min(box.top, box.bottom), b = std::max(box.top, box.bottom);
        const auto lit = pixelsOf(image, kWhite);
        const Bounds bb = boundsOf(lit);
        // Inclusive left and top, exclusive right and bottom: {2, 3, 12, 9} lights x = 2 to 11 and
        // y = 3 to 8.
        EXPECT_EQ(bb.minX, l);
        EXPECT_EQ(bb.maxX, r - 1);
        EXPECT_EQ(bb.minY, t);
        EXPECT_EQ(bb.maxY, b - 1);
        for (auto [x, y] : lit) {
            // Mirroring about the box: with l = 2 and r = 12, column 2 pairs with column 11 on
            // every row, and likewise for rows.
            EXPECT_TRUE(lit.count({l + r - 1 - x, y}));
            EXPECT_TRUE(lit.count({x, t + b - 1 - y}));
        }
        // The outline encloses its inside: flooding from outside the box
        // (4-connected) never reaches the centre.
        if (r - l >= 5 && b - t >= 5) {
            QImage work = image.copy();
            std::vector<std::pair<int, int>> todo;
            // The flood starts from every edge pixel; white ones are skipped, which matters for
            // the box that fills the image.
            for (int x = 0; x < 40; ++x) todo.push_back({x, 0}), todo.push_back({x, 29});
            for (int y = 0; y < 30; ++y) todo.push_back({0, y}), todo.push_back({39, y});
            while (!todo.empty()) {
                auto [x, y] = todo.back();
                todo.pop_back();
                // The flood stops at outline pixels and at pixels it has already turned green.
                if (x < 0 || y < 0 || x >= 40 || y >= 30 || at(work, x, y) != kBlack) continue;
                work.setPixel(x, y, 0xFF00FF00u);
                todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
            }
            // A gap in the outline, even a diagonal one, would let the 4-connected flood reach the
            // centre.
            EXPECT_EQ(at(work, (l + r) / 2, (t + b) / 2), kBlack);
        }
    }
}

TEST_F(Canvas, EllipseOfAFewPixels) {
    // A 4 by 4 box draws its four sides' middles and leaves the four corners dark.
    ASSERT_TRUE(dc.ellipse(1, 1, 5, 5));
    const std::set<std::pair<int, int>> ring{{2, 1}, {3, 1}, {1, 2}, {4, 2},
                                             {1, 3}, {4, 3}, {2, 4}, {3, 4}};
    EXPECT_EQ(pixelsOf(image, kWhite), ring);
}

TEST_F(Canvas, EllipseReportsFailureForDegenerateOrAbsurdBoxes) {
    // Zero width, zero height, extents of 70000, 65536, the whole int range and 80000 are all
    // refused.
    const Rect bad[] = {{5, 5, 5, 20},          {5, 5, 20, 5},
                        {0, 0, 70000, 20},      {0, 0, 20, 65536},
                        {INT_MIN, 0, INT_MAX, 10}, {-40000, -40000, 40000, 40000}};
    for (const Rect& box : bad) {
        EXPECT_FALSE(dc.ellipse(box.left, box.top, box.right, box.bottom));
    }
    // A refused ellipse draws nothing at all.
    EXPECT_TRUE(pixelsOf(image, kWhite).empty());
    // An extent of 65535 on both axes is still accepted.
    EXPECT_TRUE(dc.ellipse(-32768, -65535 + 10, 32767, 10));
}

TEST_F(Canvas, HugeEllipseShowsOnlyItsVisibleArc) {
    // A circle of radius 30000 whose top passes through (20, 10).
    ASSERT_TRUE(dc.ellipse(20 - 30000, 10, 20 + 30000, 10 + 60000));
    EXPECT_EQ(at(image, 20, 10), kWhite);
    // Rows 9 and 11 stay dark: the arc is one pixel thick even at this size.
    EXPECT_EQ(at(image, 20, 9), kBlack);
    EXPECT_EQ(at(image, 20, 11), kBlack);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(at(image, x, 10), kWhite) << x;  // flat at the top
}

TEST_F(Canvas, EllipseBrushFillsAndPenOutlines) {
    // The brush fills the inside and the pen draws the ring over it, so the box edge at x = 5 is
    // red and the box corner, outside the circle, is untouched.
    dc.selectBrush(Brush{false, kBlue});
    dc.selectPen(solidPen(1, kRed));
    ASSERT_TRUE(dc.ellipse(5, 5, 25, 25));
    EXPECT_EQ(at(image, 15, 15), kBlue);
    EXPECT_EQ(at(image, 5, 15), kRed);
    EXPECT_EQ(at(image, 4, 15), kBlack);
    EXPECT_EQ(at(image, 5, 5), kBlack);
}

TEST_F(Canvas, PolygonFillsThePixelsWhoseCentresLieInside) {
    // A right triangle with its legs on pixel edges: the pixel (x, y) of the
    // legs' corner square is inside when x + y + 1 < 10 (its centre below the
    // hypotenuse; centres on it are not inside by the odd-even rule of a
    // half-open edge, so the count is the whole pixels under the line).
    dc.setViewportOrg(2, 3);
    // With the origin at 2, 3, row y = 0 gets x = 0 to 8 and each row one pixel fewer: 45 pixels
    // in all.
    dc.fillPolygon(QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)}), kRed);
    std::set<std::pair<int, int>> expected;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            if (x + y + 1 < 10) expected.insert({x + 2, y + 3});
        }
    }
    EXPECT_EQ(pixelsOf(image, kRed), expected);

    // The clip limits it, and points out of any range draw nothing.
    QImage other = blackImage(40, 30);
    DeviceContext clipped(&other);
    // The clip keeps only columns 0 to 4, so the 20 by 20 square leaves 5 columns of 20 rows.
    clipped.intersectClipRect(0, 0, 5, 30);
    clipped.fillPolygon(QPolygonF({QPointF(0, 0), QPointF(20, 0), QPointF(20, 20), QPointF(0, 20)}),
                        kBlue);
    EXPECT_EQ(pixelsOf(other, kBlue).size(), 5u * 20u);
    // A coordinate of 1e300, a NaN and a two-point polygon are each refused without drawing.
    clipped.fillPolygon(QPolygonF({QPointF(0, 0), QPointF(1e300, 0), QPointF(0, 20)}), kGreen);
    clipped.fillPolygon(QPolygonF({QPointF(0, 0), QPointF(qQNaN(), 0), QPointF(0, 20)}), kGreen);
    clipped.fillPolygon(QPolygonF({QPointF(0, 0), QPointF(3, 3)}), kGreen);
    EXPECT_TRUE(pixelsOf(other, kGreen).empty());
}

// ---------------------------------------------------------------- blits

TEST_F(Canvas, PatBltWhitensAndBlackensExactRectangles) {
    // patBlt takes a corner and a size: logical -1, -1 of size 3 is device 9 to 11 across and 4 to
    // 6 down.
    dc.setViewportOrg(10, 5);
    dc.patBlt(-1, -1, 3, 3, Rop::Whiteness);
    EXPECT_EQ(pixelsOf(image, kWhite).size(), 9u);
    const Bounds b = boundsOf(pixelsOf(image, kWhite));
    EXPECT_EQ(b.minX, 9);
    EXPECT_EQ(b.maxX, 11);
    EXPECT_EQ(b.minY, 4);
    EXPECT_EQ(b.maxY, 6);
    // The 2 by 2 black block takes 4 of the 9 white pixels, leaving 5.
    dc.patBlt(-1, -1, 2, 2, Rop::Blackness);
    EXPECT_EQ(pixelsOf(image, kWhite).size(), 5u);
    EXPECT_EQ(at(image, 10, 5), kBlack);
    EXPECT_EQ(at(image, 11, 5), kWhite);
    // setPixel goes through the viewport origin too: logical 0, 0 is device 10, 5.
    dc.setPixel(0, 0, kRed);
    EXPECT_EQ(at(image, 10, 5), kRed);
    // A block much larger than the image covers all of it.
    dc.patBlt(INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX, Rop::Whiteness);
    EXPECT_EQ(pixelsOf(image, kWhite).size(), 40u * 30u);
}

TEST_F(Canvas, SrcPaintOrsTheSourceAndSrcCopyReplaces) {
    dc.patBlt(0, 0, 40, 30, Rop::Whiteness);
    // The 4 by 4 black corner is where the SrcPaint blit lands, so the white count below only
    // holds if the blit stays inside its 3 by 2 rectangle.
    dc.patBlt(0, 0, 4, 4, Rop::Blackness);
    image.setPixel(1, 1, 0xFF0000FFu);  // blue under the bitmap
    Bitmap source(3, 2);
    source.image().setPixel(0, 0, 0xFFFF0000u);  // red
    source.image().setPixel(1, 0, 0xFFFF0000u);
    // SrcPaint ORs each source pixel into the image: the destination is 0 to 2 across and 1 to 2
    // down.
    dc.bitBlt(0, 1, 3, 2, source, 0, 0, Rop::SrcPaint);
    EXPECT_EQ(at(image, 0, 1), kRed);
    EXPECT_EQ(at(image, 1, 1), rgb(255, 0, 255));  // red | blue
    EXPECT_EQ(at(image, 2, 1), kBlack);           // black leaves what is under it
    EXPECT_EQ(at(image, 0, 2), kBlack);
    EXPECT_EQ(at(image, 4, 1), kWhite);           // outside the blit
    EXPECT_EQ(pixelsOf(image, kWhite).size(), 40u * 30u - 16u);

    // SrcCopy writes the source's black pixels over white, unlike SrcPaint.
    dc.bitBlt(10, 10, 3, 2, source, 0, 0, Rop::SrcCopy);
    EXPECT_EQ(at(image, 10, 10), kRed);
    EXPECT_EQ(at(image, 12, 10), kBlack);
    EXPECT_EQ(at(image, 12, 11), kBlack);
    EXPECT_EQ(at(image, 13, 10), kWhite);

    // A source rectangle reaching past the bitmap copies only its inside.
    dc.bitBlt(20, 20, 10, 10, source, -1, 0, Rop::SrcCopy);
    EXPECT_EQ(at(image, 20, 20), kWhite);
    EXPECT_EQ(at(image, 21, 20), kRed);
    EXPECT_EQ(at(image, 23, 20), kBlack);
    EXPECT_EQ(at(image, 24, 20), kWhite);
    EXPECT_EQ(at(image, 21, 22), kWhite);
}

TEST(Blits, ContextOverABitmapAndACopyOntoItself) {
    Bitmap bitmap(10, 10);
    DeviceContext dc(&bitmap);
    dc.patBlt(0, 0, 5, 5, Rop::Whiteness);
    // Source 0 to 4 and destination 3 to 7 overlap in the square 3 to 4.
    dc.bitBlt(3, 3, 5, 5, bitmap, 0, 0, Rop::SrcCopy);  // overlapping
    EXPECT_EQ(bitmap.image().pixel(7, 7) & 0xFFFFFFu, kWhite);
    EXPECT_EQ(bitmap.image().pixel(8, 8) & 0xFFFFFFu, kBlack);
    // Two 25-pixel squares sharing a 2 by 2 corner: 46 white pixels.
    EXPECT_EQ(pixelsOf(bitmap.image(), kWhite).size(), 25u + 25u - 4u);
}

// ---------------------------------------------------------------- clip regions

TEST_F(Canvas, ClipRegionOfHalfADiscLimitsEveryDrawing) {
    // The upper half-disc of radius 10 round the sky centre, as the layout
    // builds it, moved to the centre at device (20, 15).
    const Region disc = Region::ellipse(Rect{-10, -10, 10, 10});
    // Intersecting the disc with the rectangle above y = 0 keeps the upper half.
    const Region half = Region::intersect(disc, Region::rect(Rect{-10, -10, 10, 0}));
    EXPECT_EQ(half.box(), (Rect{-10, -10, 10, 0}));
    dc.selectClipRgn(&half);
    // offsetClipRgn moves the region by device pixels, so its centre lands at device 20, 15.
    dc.offsetClipRgn(20, 15);

    dc.patBlt(0, 0, 40, 30, Rop::Whiteness);
    const auto lit = pixelsOf(image, kWhite);
    ASSERT_FALSE(lit.empty());
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // A pixel is lit exactly when the region, taken back to its own coordinates, contains
            // it.
            EXPECT_EQ(lit.count({x, y}) == 1, half.contains(x - 20, y - 15)) << x << "," << y;
        }
    }
    EXPECT_TRUE(half.contains(0, -10));
    // The bottom edge y = 0 is exclusive, and the box corner -10, -10 lies outside the circle.
    EXPECT_FALSE(half.contains(0, 0));
    EXPECT_FALSE(half.contains(-10, -10));

    image.fill(0xFF000000u);
    // A thick line, an ellipse larger than the image, one inside it, single pixels and a blit of a
    // whole white bitmap are all cut to the region.
    dc.selectPen(solidPen(2, kWhite));
    dc.moveTo(0, 29);
    dc.lineTo(39, 0);
    dc.ellipse(-100, -100, 100, 100);
    dc.ellipse(12, 4, 28, 20);
    for (int x = 0; x < 40; ++x) dc.setPixel(x, 8, kWhite);
    // The origin moves only logical coordinates; the region chosen earlier stays put in device
    // pixels.
    dc.setViewportOrg(20, 15);
    Bitmap white(40, 30);
    white.image().fill(0xFFFFFFFFu);
    dc.bitBlt(-20, -15, 40, 30, white, 0, 0, Rop::SrcPaint);
    for (auto [x, y] : pixelsOf(image, kWhite)) EXPECT_TRUE(half.contains(x - 20, y - 15));

    // getClipBox reports logical coordinates: device 10, 5 to 30, 15 minus the origin 20, 15 gives
    // {-10, -10, 10, 0}.
    EXPECT_EQ(dc.getClipBox(), (Rect{-10, -10, 10, 0}));  // logical, from the origin
    dc.intersectClipRect(-3, -20, 2, 20);
    EXPECT_EQ(dc.getClipBox(), (Rect{-3, -10, 2, 0}));
    dc.selectClipRgn(nullptr);
    // With no region the clip box is the whole image seen from the origin: 0 - 20, 0 - 15, 40 -
    // 20, 30 - 15.
    EXPECT_EQ(dc.getClipBox(), (Rect{-20, -15, 20, 15}));
}

TEST_F(Canvas, SelectedRegionIsACopyInDeviceCoordinates) {
    dc.setViewportOrg(5, 5);
    Region r = Region::rect(Rect{0, 0, 4, 4});
    // The region is copied when selected and read as device pixels, ignoring the origin of 5, 5.
    dc.selectClipRgn(&r);  // device 0..3, whatever the origin
    // Reassigning r after selecting it leaves the clip unchanged, as the 16 pixels below show.
    r = Region::rect(Rect{20, 20, 30, 30});
    dc.setViewportOrg(0, 0);
    dc.patBlt(0, 0, 40, 30, Rop::Whiteness);
    EXPECT_EQ(boundsOf(pixelsOf(image, kWhite)).maxX, 3);
    EXPECT_EQ(pixelsOf(image, kWhite).size(), 16u);
}

TEST_F(Canvas, IntersectClipRectWithoutARegionAndEmptyClips) {
    dc.setViewportOrg(10, 10);
    // Without a region, the rectangle alone becomes the clip: logical 0 to 5 by 0 to 3 at origin
    // 10, 10 is 15 device pixels.
    dc.intersectClipRect(0, 0, 5, 3);
    dc.patBlt(-10, -10, 40, 30, Rop::Whiteness);
    EXPECT_EQ(pixelsOf(image, kWhite).size(), 15u);
    EXPECT_EQ(dc.getClipBox(), (Rect{0, 0, 5, 3}));
    // A rectangle disjoint from the clip empties it, and the Blackness blit then changes no pixel.
    dc.intersectClipRect(100, 100, 200, 200);
    EXPECT_EQ(dc.getClipBox(), (Rect{}));
    dc.patBlt(-10, -10, 40, 30, Rop::Blackness);
    EXPECT_EQ(pixelsOf(image, kWhite).size(), 15u);
}

TEST(Regions, EllipseRegionMatchesTheFilledEllipse) {
    QImage image = blackImage(40, 30);
    DeviceContext dc(&image);
    dc.selectPen(whitePen());
    // The white pen and white brush together paint the full area an ellipse covers, outline
    // included.
    dc.selectBrush(Brush{false, kWhite});
    const Rect box{3, 2, 34, 27};
    ASSERT_TRUE(dc.ellipse(box.left, box.top, box.right, box.bottom));
    const Region region = Region::ellipse(box);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(region.contains(x, y), at(image, x, y) == kWhite) << x << "," << y;
    EXPECT_EQ(region.box(), box);
    // Offsetting moves the box: {3, 2, 34, 27} by -3, 5 gives {0, 7, 31, 32}.
    EXPECT_EQ(region.offset(-3, 5).box(), (Rect{0, 7, 31, 32}));
    EXPECT_TRUE(Region::ellipse(Rect{0, 0, 0, 5}).isEmpty());
    // A zero-width box and one 100000 wide both give an empty region.
    EXPECT_TRUE(Region::ellipse(Rect{0, 0, 100000, 5}).isEmpty());
}

// ---------------------------------------------------------------- robustness

TEST_F(Canvas, CoordinatesNearTheInt32LimitsNeitherOverflowNorCrash) {
    const int lo = INT_MIN, hi = INT_MAX;
    // Origins at each extreme make every logical-to-device sum overflow an int unless it is done
    // in a wider type.
    const std::pair<int, int> origins[] = {{0, 0}, {hi, hi}, {lo, lo}, {hi, lo}};
    for (auto [ox, oy] : origins) {
        dc.setViewportOrg(ox, oy);
        dc.moveTo(lo, lo);
        dc.lineTo(hi, hi);
        dc.lineTo(lo, hi);
        dc.lineTo(hi, lo);
        dc.lineTo(0, 0);
        // The ellipse calls cover a tiny box at the top corner, one of extent 60000 at the bottom,
        // and the whole int range.
        dc.ellipse(hi - 10, hi - 10, hi, hi);
        dc.ellipse(lo, lo, lo + 60000, lo + 60000);
        dc.ellipse(lo, lo, hi, hi);
        dc.setPixel(hi, lo, kWhite);
        dc.patBlt(lo, lo, hi, hi, Rop::Whiteness);
        dc.patBlt(hi, hi, hi, hi, Rop::Blackness);
        dc.patBlt(hi, hi, lo, lo, Rop::Blackness);
        Bitmap b(4, 4);
        dc.bitBlt(hi, hi, hi, hi, b, lo, lo, Rop::SrcPaint);
        dc.bitBlt(lo, lo, hi, hi, b, hi, hi, Rop::SrcCopy);
        Region r = Region::intersect(Region::rect(Rect{lo, lo, hi, hi}),
                                     Region::ellipse(Rect{hi - 100, hi - 100, hi, hi}));
        dc.selectClipRgn(&r);
        // Two offsets by extremes in a row push the region far off the image.
        dc.offsetClipRgn(lo, hi);
        dc.offsetClipRgn(hi, hi);
        dc.intersectClipRect(lo, lo, hi, hi);
        (void)dc.getClipBox();
        dc.moveTo(lo, 0);
        dc.lineTo(hi, 0);
        // Offsetting a region that already spans the int range moves it past the limits.
        const Region big = Region::rect(Rect{lo, lo, hi, hi}).offset(hi, lo);
        dc.selectClipRgn(&big);
        (void)dc.getClipBox();
        dc.selectClipRgn(nullptr);
    }
    // The exact diagonal survives the jump over four billion steps.
    image.fill(0xFF000000u);
    dc.setViewportOrg(0, 0);
    // INT_MIN to INT_MAX is a diagonal of 2³² - 1 steps through 0, 0, and only its 30 pixels on
    // the image may appear.
    dc.moveTo(lo, lo);
    dc.lineTo(hi, hi);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(at(image, i, i), kWhite) << i;
    EXPECT_EQ(pixelsOf(image, kWhite).size(), 30u);
}

TEST(Robustness, NullTargetsAndNullBitmaps) {
    // Every call on a context without a target returns without drawing; ellipse still reports
    // success for a valid box and the clip box is empty.
    DeviceContext dc(static_cast<QImage*>(nullptr));
    dc.moveTo(0, 0);
    dc.lineTo(10, 10);
    EXPECT_TRUE(dc.ellipse(0, 0, 5, 5));
    dc.patBlt(0, 0, 5, 5, Rop::Whiteness);
    dc.bitBlt(0, 0, 5, 5, Bitmap(), 0, 0, Rop::SrcCopy);
    EXPECT_EQ(dc.getClipBox(), (Rect{}));
    // A bitmap with a zero or negative side is null.
    EXPECT_TRUE(Bitmap(0, 5).isNull());
    EXPECT_TRUE(Bitmap(-3, -3).isNull());
}

// ---------------------------------------------------------------- trace

TEST_F(Canvas, TraceRecordsCallsWithLogicalArgumentsAndPen) {
    std::vector<TraceCall> trace;
    // Only drawing calls made while the trace is set are recorded: setViewportOrg, selectPen and
    // the lineTo after it is cleared add nothing, leaving 5 entries.
    dc.setTrace(&trace);
    dc.setViewportOrg(10, 10);
    dc.selectPen(solidPen(2, kBlue));
    dc.moveTo(-3, 4);
    dc.lineTo(5, 6);
    EXPECT_FALSE(dc.ellipse(0, 0, 0, 10));
    dc.setPixel(1, 2, kWhite);
    // With the Whiteness rop the blit ignores its source and whitens device 9, 8 onward, the
    // logical corner plus the origin 10, 10.
    dc.bitBlt(-1, -2, 3, 4, Bitmap(2, 2), 0, 0, Rop::Whiteness);
    dc.setTrace(nullptr);
    dc.lineTo(0, 0);
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_EQ(trace[0].op, "moveTo");
    EXPECT_EQ(trace[1].op, "lineTo");
    // The recorded arguments are logical, before the origin is added.
    EXPECT_EQ(trace[1].args, (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(trace[1].colour, kBlue);
    EXPECT_EQ(trace[1].penWidth, 2);
    EXPECT_EQ(trace[2].op, "ellipse");
    // A refused ellipse is still recorded, marked as failed.
    EXPECT_FALSE(trace[2].succeeded);
    EXPECT_EQ(trace[3].colour, kWhite);
    EXPECT_EQ(trace[4].op, "bitBlt");
    EXPECT_EQ(trace[4].args[0], -1);
    EXPECT_EQ(at(image, 9, 8), kWhite);  // and drawn, at the origin's offset
}

// ---------------------------------------------------------------- text

class Text : public ::testing::Test {
protected:
    // Text needs a GUI application, set up once for the suite.
    static void SetUpTestSuite() { ensureGuiApplication(); }
    void SetUp() override {
        font.setFamily("DejaVu Sans");
        font.setPixelSize(14);
        // Without antialiasing every glyph pixel is exactly the text colour, so pixelsOf finds all
        // of them.
        font.setStyleStrategy(QFont::NoAntialias);
        // The pixel checks depend on these exact metrics, so another family fails here.
        ASSERT_EQ(QFontInfo(font).family(), "DejaVu Sans") << "fonts-dejavu-core is needed";
        dc.setFont(font);
    }
    QFont font;
    QImage image = blackImage(120, 50);
    // Declared after image so the image exists when dc takes its address.
    DeviceContext dc{&image};
};

TEST_F(Text, CentredOnXAndStandingOnY) {
    const QFontMetrics fm(font);
    dc.setBkMode(TRANSPARENT);
    dc.setTextAlign(TA_CENTER | TA_BOTTOM);
    dc.setTextColor(rgb(255, 255, 0));
    // With the origin at 60, logical x = 0 is the image's middle, where centred text must sit.
    dc.setViewportOrg(60, 0);
    std::vector<TraceCall> trace;
    dc.setTrace(&trace);
    dc.textOut(0, 40, "HMH", 3);
    const auto lit = pixelsOf(image, rgb(255, 255, 0));
    ASSERT_FALSE(lit.empty());
    const Bounds b = boundsOf(lit);
    EXPECT_NEAR((b.minX + b.maxX) / 2.0, 60.0, 2.0);
    // No descenders: the glyphs end on the baseline, descent above y.
    EXPECT_LT(b.maxY, 40);
    // Bottom alignment puts the cell's bottom at y = 40, so the baseline lies a descent above it
    // and capitals end there.
    EXPECT_GE(b.maxY, 40 - fm.descent() - 2);
    EXPECT_GE(b.minY, 40 - fm.ascent() - fm.descent());
    // Transparent: nothing but the glyphs changes.
    EXPECT_EQ(pixelsOf(image, kBlack).size() + lit.size(), 120u * 50u);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].text, "HMH");
    EXPECT_EQ(trace[0].args, (std::vector<std::int32_t>{0, 40}));
}

TEST_F(Text, OpaqueModeFillsTheTextCellOnly) {
    const QFontMetrics fm(font);
    dc.setBkMode(OPAQUE);
    dc.setBkColor(kBlue);
    dc.setTextColor(kWhite);
    dc.setTextAlign(TA_LEFT | TA_TOP);
    dc.textOut(10, 5, "Ab", 2);
    // The opaque cell is the string's advance wide and ascent plus descent tall, starting at the
    // text's top-left corner.
    const int w = fm.horizontalAdvance("Ab"), h = fm.ascent() + fm.descent();
    const Bounds cell = boundsOf(pixelsOf(image, kBlue));
    EXPECT_EQ(cell.minX, 10);
    EXPECT_EQ(cell.minY, 5);
    EXPECT_EQ(cell.maxX, 10 + w - 1);
    EXPECT_EQ(cell.maxY, 5 + h - 1);
    EXPECT_FALSE(pixelsOf(image, kWhite).empty());
}

TEST_F(Text, TextHonoursTheClipAndFarAwayTextIsSkipped) {
    dc.setTextColor(kWhite);
    dc.setBkMode(OPAQUE);
    dc.setBkColor(kBlue);
    dc.intersectClipRect(0, 0, 20, 50);
    dc.textOut(5, 10, "WWWWWWWW", 8);
    // Both the glyphs and the opaque background stop at the clip edge x = 20.
    EXPECT_LE(boundsOf(pixelsOf(image, kWhite)).maxX, 19);
    EXPECT_LE(boundsOf(pixelsOf(image, kBlue)).maxX, 19);
    dc.setViewportOrg(INT_MAX, INT_MIN);
    // Text at the far end of the int range, a null string and a negative count must each return
    // without drawing or crashing.
    dc.textOut(INT_MAX, INT_MIN, "far", 3);
    dc.textOut(0, 0, nullptr, 5);
    dc.textOut(0, 0, "x", -1);
}

TEST_F(Text, MetricsOfTheSelectedFont) {
    const QFontMetrics fm(font);
    const auto m = dc.textMetrics();
    // The reported height is the cell height, ascent plus descent, as used for opaque backgrounds.
    EXPECT_EQ(m.height, fm.ascent() + fm.descent());
    EXPECT_GT(m.aveCharWidth, 3);
    EXPECT_GE(m.externalLeading, 0);
    EXPECT_TRUE(m.variablePitch);
    QFont mono("DejaVu Sans Mono");
    mono.setPixelSize(14);
    dc.setFont(mono);
    // A monospaced family reports fixed pitch.
    EXPECT_FALSE(dc.textMetrics().variablePitch);
}

// ---------------------------------------------------------------- bitmaps

std::string rowOf(const Bitmap& b, int y) {
    // Each pixel becomes one character from this table, and any other colour becomes '?', so a
    // whole row compares as a string.
    static const std::pair<Colour, char> palette[] = {
        {rgb(0, 0, 0), '0'},       {rgb(128, 0, 0), '1'},     {rgb(128, 128, 128), '7'},
        {rgb(192, 192, 192), '8'}, {rgb(255, 0, 0), '9'},     {rgb(0, 255, 0), 'a'},
        {rgb(255, 255, 0), 'b'},   {rgb(0, 0, 255), 'c'},     {rgb(255, 255, 255), 'f'}};
    std::string out;
    for (int x = 0; x < b.width(); ++x) {
        char c = '?';
        for (auto [colour, digit] : palette)
            if (at(b.image(), x, y) == colour) c = digit;
        out += c;
    }
    return out;
}

TEST(Bitmaps, PlanetPicturesHaveTheirExactPixels) {
    // Rows listed top to bottom, one character per pixel from the table above.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"SUN", {"00bbbb00", "0bbbbbb0", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb", "bbbbbbbb",
                 "0bbbbbb0", "00bbbb00"}},
        {"SATURN", {"000000ff", "00bbbb0f", "0bbbb8f0", "0bbb8fb0", "0bb8fbb0", "0b8fbbb0",
                    "f0fbbb00", "ff000000"}},
        {"MARS", {"00000000", "00911900", "09991190", "01191110", "01199990", "01111910",
                  "00999900", "00000000"}},
    };
    for (const auto& [name, rows] : expected) {
        const Bitmap b = loadBitmap(name);
        ASSERT_EQ(b.width(), 8) << name;
        ASSERT_EQ(b.height(), 8) << name;
        for (int y = 0; y < 8; ++y) EXPECT_EQ(rowOf(b, y), rows[static_cast<std::size_t>(y)]) << name;
    }
    // The lookup takes names in lower, mixed or upper case.
    for (const char* name : {"mercury", "Venus", "JUPITER", "uranus", "NEPTUNE", "pluto", "MOON"}) {
        const Bitmap b = loadBitmap(name);
        EXPECT_EQ(b.width(), 8) << name;
        EXPECT_EQ(b.height(), 8) << name;
        // ORing the two centre pixels is non-black when either is, so each picture has something
        // at its middle.
        EXPECT_NE(at(b.image(), 3, 3) | at(b.image(), 4, 4), kBlack) << name;
    }
    // Names outside the known set give a null bitmap rather than a fallback picture.
    EXPECT_TRUE(loadBitmap("EARTH").isNull());
    EXPECT_TRUE(loadBitmap("EARTH9").isNull());
    EXPECT_TRUE(loadBitmap("").isNull());
    const Bitmap icon = loadBitmap("NOCTURO");
    EXPECT_EQ(icon.width(), 32);
    EXPECT_EQ(icon.height(), 32);
}

TEST(Bitmaps, GlobesAreRoundThreeColouredAndFaceTheirLongitudes) {
    std::vector<double> seaShare;
    for (int k = 1; k <= 8; ++k) {
        const Bitmap b = loadBitmap("EARTH" + std::to_string(k));
        ASSERT_EQ(b.width(), 48);
        ASSERT_EQ(b.height(), 48);
        int sea = 0, land = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                const Colour c = at(b.image(), x, y);
                // Distances are taken from pixel centres, so the disc of radius 24 fills the
                // 48-pixel square edge to edge.
                const double dx = x + 0.5 - 24, dy = y + 0.5 - 24;
                const bool inDisc = dx * dx + dy * dy <= 24.0 * 24.0;
                if (!inDisc) {
                    EXPECT_EQ(c, kBlack) << k << ": " << x << "," << y;
                } else {
                    // Inside the disc only sea blue and land green appear; outside, only black.
                    EXPECT_TRUE(c == kBlue || c == kGreen) << k << ": " << x << "," << y;
                    sea += c == kBlue;
                    land += c == kGreen;
                }
            }
        }
        // The sea share of each globe, in order EARTH1 to EARTH8, for the comparisons below.
        seaShare.push_back(static_cast<double>(sea) / (sea + land));
    }
    // EARTH1 faces longitude 0: Africa lies at and right of the centre.
    const Bitmap atlantic = loadBitmap("EARTH1");
    int africa = 0;
    // The block right of and below the centre covers 12 by 16 = 192 pixels; more than half must be
    // land.
    for (int y = 20; y < 36; ++y)
        for (int x = 24; x < 36; ++x) africa += at(atlantic.image(), x, y) == kGreen;
    EXPECT_GT(africa, 12 * 16 / 2);
    // EARTH5 faces the Pacific: the most sea of all.
    EXPECT_GT(seaShare[4], 0.85);
    // Index 4 is EARTH5, which must have the largest share of sea of the eight.
    EXPECT_EQ(std::max_element(seaShare.begin(), seaShare.end()) - seaShare.begin(), 4);
    EXPECT_LT(seaShare[0], 0.75);
}

}  // namespace
