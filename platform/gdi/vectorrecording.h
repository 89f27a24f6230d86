// Internal to platform/gdi: what a context over a bitmap records while the
// bitmap stands in for a vector device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include "platform/gdi/gdi.h"

namespace nocturo::gdi {

// Shapes drawn by a context over a bitmap while it stands in for a vector
// device; copying the bitmap onto a vector context draws them there.
class VectorRecording final : public VectorSurface {
public:
    void setClip(const ClipShapes& clip) override {
        ops_.push_back(Op{Op::Clip, {}, 0, 0, {}, {}, false, clips_.size()});
        clips_.push_back(clip);
    }
    void line(QPointF from, QPointF to, const Pen& pen) override {
        ops_.push_back(Op{Op::Line, QRectF(from, to), 0, 0, pen, {}, false, 0});
    }
    void ellipse(const QRectF& box, const Pen& pen, const Brush& brush) override {
        ops_.push_back(Op{Op::Ellipse, box, 0, 0, pen, brush, false, 0});
    }
    void fillRect(const QRectF& box, std::uint32_t colour) override {
        ops_.push_back(Op{Op::Fill, box, colour, 0, {}, {}, false, 0});
    }
    void polygon(const QPolygonF& points, std::uint32_t colour) override {
        ops_.push_back(Op{Op::Polygon, {}, colour, 0, {}, {}, false, polygons_.size()});
        polygons_.push_back(points);
    }
    void image(QPointF at, const QImage& image, bool keyBlack) override {
        ops_.push_back(Op{Op::Image, QRectF(at, at), 0, 0, {}, {}, keyBlack, images_.size()});
        images_.push_back(image);
    }
    void text(QPointF baseline, const QString& text, const QFont& font,
              std::uint32_t colour) override {
        ops_.push_back(Op{Op::Text, QRectF(baseline, baseline), colour, 0, {}, {}, false,
                          texts_.size()});
        texts_.emplace_back(text, font);
    }

    // Draws everything again on out, moved by (dx, dy), within base.
    void replay(VectorSurface& out, double dx, double dy, const ClipShapes& base) const {
        const QPointF shift(dx, dy);
        out.setClip(base);
        for (const Op& op : ops_) {
            switch (op.kind) {
                case Op::Clip: {
                    ClipShapes clip = base;
                    for (const QPainterPath& path : clips_[op.index]) {
                        clip.push_back(path.translated(dx, dy));
                    }
                    out.setClip(clip);
                    break;
                }
                case Op::Line:
                    out.line(op.box.topLeft() + shift, op.box.bottomRight() + shift, op.pen);
                    break;
                case Op::Ellipse: out.ellipse(op.box.translated(shift), op.pen, op.brush); break;
                case Op::Fill: out.fillRect(op.box.translated(shift), op.colour); break;
                case Op::Polygon:
                    out.polygon(polygons_[op.index].translated(shift), op.colour);
                    break;
                case Op::Image: out.image(op.box.topLeft() + shift, images_[op.index], op.keyBlack); break;
                case Op::Text:
                    out.text(op.box.topLeft() + shift, texts_[op.index].first,
                             texts_[op.index].second, op.colour);
                    break;
            }
        }
    }

private:
    struct Op {
        enum Kind { Clip, Line, Ellipse, Fill, Polygon, Image, Text } kind;
        QRectF box;  // a line's ends are its corners; a point is its top-left
        std::uint32_t colour;
        int width;
        Pen pen;
        Brush brush;
        bool keyBlack;
        std::size_t index;  // into clips_, polygons_, images_ or texts_
    };
    std::vector<Op> ops_;
    std::vector<ClipShapes> clips_;
    std::vector<QPolygonF> polygons_;
    std::vector<QImage> images_;
    std::vector<std::pair<QString, QFont>> texts_;
};

}  // namespace nocturo::gdi
