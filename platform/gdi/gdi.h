// A small device-context layer with the drawing rules of the classic desktop
// drawing interface, over QImage. Everything works without a display.
//
// Coordinates are logical: device = logical + viewport origin. They are held
// in 32 bits, so shapes far outside the image (huge grid circles) are fine.
// Pixel rules: lineTo does not draw its last point; an ellipse box and a
// patBlt/bitBlt rectangle cover left..right-1, top..bottom-1.
// A one-pixel line takes, at each step along its longer axis, the pixel
// nearest the exact line (halves rounded toward the start). An ellipse is the
// set of pixels whose centres lie inside it (widened where needed to touch
// all four sides of its box); its outline is those of them with a neighbour
// above, below, left or right outside. A pen of width w paints the w x w
// square at (x - (w-1)/2, y - (w-1)/2) for each pixel of the one-pixel path.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>

class QPainter;

namespace nocturo::gdi {

using Colour = std::uint32_t;  // 0x00RRGGBB
constexpr Colour rgb(int r, int g, int b) {
    return (static_cast<Colour>(r & 255) << 16) | (static_cast<Colour>(g & 255) << 8) |
           static_cast<Colour>(b & 255);
}

enum class Rop : std::uint32_t {
    SrcCopy = 0x00CC0020,
    SrcPaint = 0x00EE0086,   // OR
    Blackness = 0x00000042,
    Whiteness = 0x00FF0062,
    PatCopy = 0x00F00021,    // the selected brush (nothing with the null brush)
    // Copies every source pixel but the black ones, as OR shows a picture on a
    // black ground; for pictures on a light ground.
    SrcKeyBlack = 0x01000000,
};

enum BkMode : int { TRANSPARENT = 1, OPAQUE = 2 };

// Text alignment flags (the values of the classic interface).
enum : unsigned {
    TA_LEFT = 0, TA_TOP = 0, TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6,
    TA_BOTTOM = 8, TA_BASELINE = 24,
};

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
    std::int32_t x = 0, y = 0;
};

// How a line is broken, in pixels along it: Dash 5 on 3 off, Dot 1 on 2 off,
// DashDot 6 on 2 off 1 on 2 off. On pixels a pixel of the one-pixel path is
// drawn when the pattern is on at its place along the path: a line's
// coordinate on its longer axis, an ellipse outline's angle round the centre
// times its mean radius. So a line made of many short segments keeps its
// rhythm.
enum class Dash : std::uint8_t { Solid, Dash, Dot, DashDot };
// The pattern as alternating on and off lengths in pixels; empty for Solid.
std::vector<int> dashLengths(Dash dash);
// Whether the pattern is on at a whole place along the path.
bool dashOn(Dash dash, std::int64_t place);
// Where along the pattern a vector line from one point to another starts.
double dashPlace(QPointF from, QPointF to);

// A pen: solid or dashed, of a width in pixels and a colour; or the null pen.
struct Pen {
    bool null = false;
    int width = 1;
    Colour colour = 0;
    Dash dash = Dash::Solid;
};
inline Pen solidPen(int width, Colour colour) { return Pen{false, width, colour, Dash::Solid}; }
// Draws nothing: shapes get only their fill.
inline Pen nullPen() { return Pen{true, 1, 0, Dash::Solid}; }
inline Pen blackPen() { return solidPen(1, rgb(0, 0, 0)); }
inline Pen whitePen() { return solidPen(1, rgb(255, 255, 255)); }

// A brush: the null (hollow) brush or a solid colour.
struct Brush {
    bool null = true;
    Colour colour = 0;
};
inline Brush nullBrush() { return Brush{}; }

class VectorRecording;

// A clip shape for vector devices: the intersection of its parts (ellipses and
// rectangles as exact paths), in device coordinates.
using ClipShapes = std::vector<QPainterPath>;

// A device that draws shapes rather than pixels: SVG, PDF, a printer.
// Coordinates are device pixels; pixel (x, y) is the unit square from (x, y).
class VectorSurface {
public:
    virtual ~VectorSurface() = default;
    // The clip for what follows; empty: none.
    virtual void setClip(const ClipShapes& clip) = 0;
    // A line through the two points in the pen's colour, width and dashes.
    virtual void line(QPointF from, QPointF to, const Pen& pen) = 0;
    // Outline (a null pen draws none) and fill (a null brush draws none).
    virtual void ellipse(const QRectF& box, const Pen& pen, const Brush& brush) = 0;
    virtual void fillRect(const QRectF& box, std::uint32_t colour) = 0;
    // A closed polygon filled (odd-even rule), no outline.
    virtual void polygon(const QPolygonF& points, std::uint32_t colour) = 0;
    // keyBlack: black pixels of the image are left out.
    virtual void image(QPointF at, const QImage& image, bool keyBlack) = 0;
    virtual void text(QPointF baseline, const QString& text, const QFont& font,
                      std::uint32_t colour) = 0;
};

// A vector surface over QPainter on any paint device (PDF writer, printer,
// picture). The painter's own transform maps device pixels onto the page.
class PainterSurface final : public VectorSurface {
public:
    // crispStrokes: lines and outlines without smoothing, whatever the
    // painter's hints (on a fine raster they stay sharp, and huge grid circles
    // stay cheap); fills, pictures and text keep the painter's hints.
    explicit PainterSurface(QPainter& painter, bool crispStrokes = false)
        : painter_(painter), crispStrokes_(crispStrokes) {}
    void setClip(const ClipShapes& clip) override;
    void line(QPointF from, QPointF to, const Pen& pen) override;
    void ellipse(const QRectF& box, const Pen& pen, const Brush& brush) override;
    void fillRect(const QRectF& box, std::uint32_t colour) override;
    void polygon(const QPolygonF& points, std::uint32_t colour) override;
    void image(QPointF at, const QImage& image, bool keyBlack) override;
    void text(QPointF baseline, const QString& text, const QFont& font,
              std::uint32_t colour) override;

private:
    // An ellipse's outline, only where it crosses the device.
    void strokeVisibleArcs(const QRectF& outline, int width);
    QPainter& painter_;
    bool crispStrokes_ = false;
};

// The image with its black pixels made transparent.
QImage keyOutBlack(const QImage& image);

// An off-screen bitmap.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);                  // black
    explicit Bitmap(QImage image);                  // taken over as RGB32
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    bool isNull() const { return image_.isNull(); }
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    // Fills the whole bitmap with one colour (also its ground when it records shapes).
    void fill(Colour colour);
    Colour ground() const { return ground_; }
    // What a context compatible with a vector device drew here, in shapes; null
    // when the pixels are the picture.
    const std::shared_ptr<VectorRecording>& recording() const { return recording_; }
    void setRecording(std::shared_ptr<VectorRecording> recording) {
        recording_ = std::move(recording);
    }

private:
    QImage image_;
    Colour ground_ = 0;
    std::shared_ptr<VectorRecording> recording_;
};

// A clip region in the logical coordinates it was made in. Its coordinates are
// kept within +-2^29; parts beyond that are cut off (no device is that big).
class Region {
public:
    Region() = default;
    // The pixels whose centres lie inside the ellipse of the box (the pixels an
    // ellipse() of the same box fills); empty for a zero or absurd box.
    static Region ellipse(const Rect& box);   // CreateEllipticRgn
    static Region rect(const Rect& box);      // CreateRectRgn
    static Region intersect(const Region& a, const Region& b);  // CombineRgn RGN_AND
    Region offset(int dx, int dy) const;
    Rect box() const;
    bool isEmpty() const { return region_.isEmpty(); }
    bool contains(int x, int y) const { return region_.contains(QPoint(x, y)); }
    const QRegion& qregion() const { return region_; }
    // The same shape as exact paths, for vector devices.
    const ClipShapes& shapes() const { return shapes_; }

private:
    QRegion region_;
    ClipShapes shapes_;
};

// One recorded drawing call, for tests that check what was drawn.
struct TraceCall {
    std::string op;                  // "moveTo", "lineTo", "ellipse", "textOut", ...
    std::vector<std::int32_t> args;  // logical coordinates as passed
    std::string text;                // for textOut
    Colour colour = 0;               // pen or text colour in force
    int penWidth = 0;                // 0 for the null pen
    bool succeeded = true;           // false for an ellipse that reported failure
};

class DeviceContext {
public:
    // Draws into the given image (not owned; it must outlive the context).
    // An image in another format than RGB32/ARGB32 is converted to RGB32.
    explicit DeviceContext(QImage* target);
    // Draws into a bitmap (not owned).
    explicit DeviceContext(Bitmap* target);
    // Draws into a bitmap as the given context would: in pixels for a raster
    // context, in shapes recorded with the bitmap for a vector one (copying
    // the bitmap onto that context then draws the shapes).
    DeviceContext(Bitmap* target, const DeviceContext& compatible);
    // Draws shapes on a vector surface (not owned) of width x height pixels.
    DeviceContext(VectorSurface* surface, int width, int height);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    QImage* target() const { return target_; }

    void setViewportOrg(int x, int y);
    Point viewportOrg() const { return origin_; }
    int setBkMode(int mode);              // returns the previous mode
    Colour setBkColor(Colour colour);     // fills the text cell in OPAQUE mode
    Colour bkColor() const { return bkColour_; }
    unsigned setTextAlign(unsigned flags);
    Colour setTextColor(Colour colour);   // returns the previous colour
    Colour textColor() const { return textColour_; }
    Pen selectPen(const Pen& pen);        // returns the previous pen
    Brush selectBrush(const Brush& brush);
    void setFont(const QFont& font);
    const QFont& font() const { return font_; }

    void moveTo(std::int32_t x, std::int32_t y);
    Point currentPosition() const { return current_; }
    void lineTo(std::int32_t x, std::int32_t y);
    bool ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    void setPixel(std::int32_t x, std::int32_t y, Colour colour);
    // Fills, in the colour, the pixels whose centres lie inside the closed
    // polygon (logical coordinates, odd-even rule); a vector device gets the
    // polygon itself.
    void fillPolygon(const QPolygonF& points, Colour colour);
    void patBlt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rop rop);
    void bitBlt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                const Bitmap& source, std::int32_t sx, std::int32_t sy, Rop rop);
    void textOut(std::int32_t x, std::int32_t y, const char* text, int length);

    // Clip regions: select a copy of the region (logical coordinates at the
    // moment of selection are taken as device coordinates, as the classic
    // interface does); null clears the clip.
    void selectClipRgn(const Region* region);
    void offsetClipRgn(int dx, int dy);
    void intersectClipRect(std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom);
    Rect getClipBox() const;   // logical coordinates; all zero when nothing is visible

    // Text metrics of the current font.
    struct TextMetrics {
        int height = 0, externalLeading = 0, aveCharWidth = 0;
        bool variablePitch = true;
    };
    TextMetrics textMetrics() const;

    void setTrace(std::vector<TraceCall>* trace) { trace_ = trace; }

private:
    VectorSurface* vectorOut() const;
    void vectorBlit(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    const Bitmap& source, std::int32_t sx, std::int32_t sy, Rop rop);
    ClipShapes vectorClip() const;
    struct Impl;
    Impl& impl() const;
    void record(const char* op, std::initializer_list<std::int32_t> args, Colour colour,
                int penWidth, bool succeeded = true, std::string text = {}) const;

    std::unique_ptr<Impl> impl_;
    QImage* target_ = nullptr;
    Point origin_;
    Point current_;
    int bkMode_ = OPAQUE;
    Colour bkColour_ = rgb(255, 255, 255);
    unsigned align_ = TA_LEFT | TA_TOP;
    Colour textColour_ = 0;
    Pen pen_ = blackPen();
    Brush brush_ = Brush{false, rgb(255, 255, 255)};
    QFont font_;
    bool clipped_ = false;
    QRegion clip_;  // device coordinates
    std::vector<TraceCall>* trace_ = nullptr;
    // Vector output: primitives go here instead of into pixels.
    VectorSurface* vector_ = nullptr;
    std::shared_ptr<VectorRecording> ownRecording_;
    std::unique_ptr<QImage> sizeOnly_;
    ClipShapes clipShapes_;  // device coordinates, with clipped_
    mutable bool vectorClipDirty_ = true;
};

// Bitmaps built into the program: "SUN", "MERCURY", ... "PLUTO", "MOON",
// "EARTH1".."EARTH8", and the icon "NOCTURO". A null bitmap for other names;
// names match without regard to case.
Bitmap loadBitmap(const std::string& name);

// Text needs a QGuiApplication. Tests and the window-less renderer call this
// to make one when none exists (on Qt's offscreen platform when no display is
// named in the environment). Does nothing when an application object exists.
void ensureGuiApplication();

}  // namespace nocturo::gdi
