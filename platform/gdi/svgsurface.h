// A vector surface that writes an SVG document. Written directly rather than
// through QSvgGenerator, whose Qt 6.4 engine drops clip paths: the sky's
// clip must stay a path in the file.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/gdi/gdi.h"

namespace nocturo::gdi {

class SvgSurface final : public VectorSurface {
public:
    SvgSurface(int width, int height, const std::string& title);
    void setClip(const ClipShapes& clip) override;
    void line(QPointF from, QPointF to, const Pen& pen) override;
    void ellipse(const QRectF& box, const Pen& pen, const Brush& brush) override;
    void fillRect(const QRectF& box, std::uint32_t colour) override;
    void polygon(const QPolygonF& points, std::uint32_t colour) override;
    void image(QPointF at, const QImage& image, bool keyBlack) override;
    void text(QPointF baseline, const QString& text, const QFont& font,
              std::uint32_t colour) override;
    // The whole document; the surface takes nothing more after it.
    const std::string& finish();

private:
    void closeGroup();
    std::string out_;
    ClipShapes clip_;
    int openGroups_ = 0;
    int nextClipId_ = 0;
    std::unordered_map<std::int64_t, std::string> encoded_;  // PNG data by image key
};

}  // namespace nocturo::gdi
