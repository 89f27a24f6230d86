/*
 * Builds an SVG document as text in out_: the constructor writes the root element and title, each
 * drawing call appends its elements, and finish closes any clip groups still open and then the
 * root. A clip becomes clipPath definitions plus nested groups that stay open until the clip
 * changes or finish runs, so setClip must come before the drawing it should clip. Each distinct
 * image is PNG-encoded once and its base64 text reused. Numbers are written in their shortest
 * round-trip form.
 */
#include "platform/gdi/svgsurface.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <QBuffer>
#include <QByteArray>
#include <QPainterPath>

namespace nocturo::gdi {

namespace {

void number(std::string& out, double v) {
    // The shortest text that reads back as the same number: pixel
    // coordinates, mostly whole or half, stay short and exact.
    char buffer[32];
    // Values within 1e-12 of zero are written as 0, so rounding noise never shows up as an
    // exponent form such as 1e-17 or as -0.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::abs(v) < 1e-12 ? 0.0 : v);
    out.append(buffer, end.ptr);
}

void attribute(std::string& out, const char* name, double v) {
    out += ' ';
    out += name;
    out += "=\"";
    number(out, v);
    out += '"';
}

void dashAttributes(std::string& out, Dash dash, double place) {
    const std::vector<int> lengths = dashLengths(dash);
    if (lengths.empty()) return;
    out += " stroke-dasharray=\"";
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        if (k > 0) out += ' ';
        // Dash lengths are whole numbers, so they are written as plain integers.
        out += std::to_string(lengths[k]);
    }
    out += '"';
    // A line starting at place 0 needs no offset attribute.
    if (place != 0.0) attribute(out, "stroke-dashoffset", place);
}

void colourAttribute(std::string& out, const char* name, std::uint32_t colour) {
    char buffer[48];
    // Only the low 24 bits are written, as six hex digits; the top byte is dropped, so 0x00FF8000
    // becomes #ff8000.
    std::snprintf(buffer, sizeof buffer, " %s=\"#%06x\"", name,
                  static_cast<unsigned>(colour & 0xFFFFFFu));
    out += buffer;
}

void escaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                // Control characters are not allowed in XML text.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                    out += ' ';
                } else {
                    out += c;
                }
        }
    }
}

void pathData(std::string& out, const QPainterPath& path) {
    for (int k = 0; k < path.elementCount(); ++k) {
        const QPainterPath::Element e = path.elementAt(k);
        switch (e.type) {
            case QPainterPath::MoveToElement: out += 'M'; break;
            case QPainterPath::LineToElement: out += 'L'; break;
            case QPainterPath::CurveToElement: out += 'C'; break;
            // A cubic takes three elements, the CurveTo and two data points, so its six numbers
            // follow one 'C' with spaces between them, for example "C1 2 3 4 5 6".
            case QPainterPath::CurveToDataElement: out += ' '; break;
        }
        number(out, e.x);
        out += ' ';
        number(out, e.y);
    }
    // An empty path writes nothing, which leaves the d attribute empty.
    if (!path.isEmpty()) out += 'Z';
}

}  // namespace

SvgSurface::SvgSurface(int width, int height, const std::string& title) {
    // One mebibyte is reserved up front, so most documents grow without reallocating.
    out_.reserve(1 << 20);
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"";
    char buffer[128];
    // The size and the viewBox are the same, so one user unit is one pixel.
    std::snprintf(buffer, sizeof buffer, " width=\"%dpx\" height=\"%dpx\" viewBox=\"0 0 %d %d\">\n",
                  width, height, width, height);
    out_ += buffer;
    out_ += "<title>";
    escaped(out_, title);
    out_ += "</title>\n";
}

void SvgSurface::closeGroup() {
    // Closes every group the last setClip opened.
    for (; openGroups_ > 0; --openGroups_) out_ += "</g>";
    out_ += '\n';
}

void SvgSurface::setClip(const ClipShapes& clip) {
    // Drawing under an unchanged clip stays inside the groups that are already open.
    if (clip == clip_) return;
    closeGroup();
    clip_ = clip;
    if (clip.empty()) return;
    // One group inside the other per part: their intersection.
    const int first = nextClipId_;
    for (const QPainterPath& part : clip) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "<clipPath id=\"c%d\"><path d=\"", nextClipId_++);
        out_ += buffer;
        pathData(out_, part);
        out_ += "\"/></clipPath>\n";
    }
    // Each group sits inside the one before it, so what is drawn within them is clipped by every
    // part.
    for (int id = first; id < nextClipId_; ++id) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "<g clip-path=\"url(#c%d)\">", id);
        out_ += buffer;
        ++openGroups_;
    }
    out_ += '\n';
}

void SvgSurface::line(QPointF from, QPointF to, const Pen& pen) {
    out_ += "<line";
    attribute(out_, "x1", from.x());
    attribute(out_, "y1", from.y());
    attribute(out_, "x2", to.x());
    attribute(out_, "y2", to.y());
    colourAttribute(out_, "stroke", pen.colour);
    attribute(out_, "stroke-width", pen.width);
    // dashPlace supplies the dash start, which lines the pattern up with the raster rule's place.
    dashAttributes(out_, pen.dash, dashPlace(from, to));
    out_ += "/>\n";
}

void SvgSurface::ellipse(const QRectF& box, const Pen& pen, const Brush& brush) {
    const auto shape = [&](const QRectF& r) {
        out_ += "<ellipse";
        attribute(out_, "cx", r.center().x());
        attribute(out_, "cy", r.center().y());
        attribute(out_, "rx", r.width() / 2);
        attribute(out_, "ry", r.height() / 2);
    };
    // Fill and outline are separate elements; the fill covers the whole box.
    if (!brush.null) {
        shape(box);
        colourAttribute(out_, "fill", brush.colour);
        out_ += "/>\n";
    }
    if (!pen.null) {
        // The outline's pixels lie just inside the box.
        shape(box.adjusted(0.5, 0.5, -0.5, -0.5));
        out_ += " fill=\"none\"";
        colourAttribute(out_, "stroke", pen.colour);
        attribute(out_, "stroke-width", pen.width);
        // An ellipse's dash pattern always starts at 0.
        dashAttributes(out_, pen.dash, 0.0);
        out_ += "/>\n";
    }
}

void SvgSurface::fillRect(const QRectF& box, std::uint32_t colour) {
    out_ += "<rect";
    attribute(out_, "x", box.x());
    attribute(out_, "y", box.y());
    attribute(out_, "width", box.width());
    attribute(out_, "height", box.height());
    colourAttribute(out_, "fill", colour);
    out_ += "/>\n";
}

void SvgSurface::polygon(const QPolygonF& points, std::uint32_t colour) {
    // Fewer than three points writes nothing.
    if (points.size() < 3) return;
    out_ += "<polygon points=\"";
    for (qsizetype k = 0; k < points.size(); ++k) {
        if (k != 0) out_ += ' ';
        number(out_, points[k].x());
        out_ += ',';
        number(out_, points[k].y());
    }
    out_ += '"';
    colourAttribute(out_, "fill", colour);
    // Even-odd leaves the overlapping parts of a self-crossing polygon unfilled, as the painter
    // surface's odd-even fill does.
    out_ += " fill-rule=\"evenodd\"/>\n";
}

void SvgSurface::image(QPointF at, const QImage& image, bool keyBlack) {
    // Doubling the cache key and adding one for keyBlack keeps the plain and keyed forms of an
    // image apart: cache key 7 maps to 14 plain and 15 keyed.
    const std::int64_t key = static_cast<std::int64_t>(image.cacheKey()) * 2 + (keyBlack ? 1 : 0);
    auto found = encoded_.find(key);
    if (found == encoded_.end()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        (keyBlack ? keyOutBlack(image) : image).save(&buffer, "PNG");
        found = encoded_.emplace(key, png.toBase64().toStdString()).first;
    }
    out_ += "<image";
    attribute(out_, "x", at.x());
    attribute(out_, "y", at.y());
    // The image is placed at its pixel size, and pixelated rendering keeps its pixels sharp when
    // the view is scaled.
    attribute(out_, "width", image.width());
    attribute(out_, "height", image.height());
    out_ += " style=\"image-rendering:pixelated\" xlink:href=\"data:image/png;base64,";
    out_ += found->second;
    out_ += "\"/>\n";
}

void SvgSurface::text(QPointF baseline, const QString& text, const QFont& font,
                      std::uint32_t colour) {
    const double pixels =
        font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    out_ += "<text xml:space=\"preserve\"";
    attribute(out_, "x", baseline.x());
    attribute(out_, "y", baseline.y());
    out_ += " font-family=\"";
    escaped(out_, font.family().toStdString());
    out_ += '"';
    attribute(out_, "font-size", pixels);
    if (font.bold()) out_ += " font-weight=\"bold\"";
    colourAttribute(out_, "fill", colour);
    out_ += '>';
    // toStdString yields UTF-8, which matches the declared encoding.
    escaped(out_, text.toStdString());
    out_ += "</text>\n";
}

const std::string& SvgSurface::finish() {
    // Groups are closed before the root, so the elements nest properly.
    closeGroup();
    out_ += "</svg>\n";
    return out_;
}

}  // namespace nocturo::gdi
