#include "app/clientview.h"

#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QResizeEvent>
#include <QToolTip>

#include <algorithm>

#include "app/mainwindow.h"
#include "render/client.h"
#include "render/palette.h"

namespace nocturo {

namespace {
// One press of Left or Right turns the view by 15 degrees.
constexpr std::int32_t kKeyTurnArcSeconds = 15 * 3600;
}  // namespace

QRect toQRect(const ChildRect& r) {
    return QRect(r.x, r.y, std::max<int>(r.width, 0), std::max<int>(r.height, 0));
}

ClientView::ClientView(MainWindow* owner, AppState& app, std::int16_t& earthFrameCounter)
    : QWidget(owner), owner_(owner), app_(app), earthFrameCounter_(earthFrameCounter) {
    // The widget keeps its last picture itself: nothing is cleared behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    // The arrow keys turn the view when the sky has the focus.
    setFocusPolicy(Qt::StrongFocus);
}

void ClientView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    eraseRequested_ = true;
    owner_->clientResized();
}

void ClientView::updateSky(const QRect& skyBox) {
    // A sky wholly outside a small window still needs its paint: the picture
    // counts as shown only then, and animation waits for that.
    const QRect box = skyBox & rect();
    if (wholePictureShown_ && !box.isEmpty()) {
        update(box);
    } else {
        wholeRequested_ = true;
        update();
    }
}

void ClientView::invalidateHeading() {
    headingRequested_ = true;
    update(toQRect(app_.headingRect));
}

void ClientView::invalidateEarth(std::int16_t target) {
    earthAdvance_ = true;
    earthTarget_ = target;
    update(toQRect(app_.earthRect));
}

void ClientView::setChartPalette(const Palette& palette) {
    palette_ = &palette;
    eraseRequested_ = true;
    wholeRequested_ = true;
    update();
}

void ClientView::showPanelTexts(const std::string& placeText, const std::string& timeText) {
    // The picture has them already; the screen gets them with these boxes.
    if (placeText != shownPlace_) update(toQRect(app_.placeTextRect));
    if (timeText != shownTime_) update(toQRect(app_.timeTextRect));
    shownPlace_ = placeText;
    shownTime_ = timeText;
}

void ClientView::paintEvent(QPaintEvent* event) {
    // The picture is kept at the screen's device pixels (a scale factor of 2
    // or 3 draws the chart finer, not doubled).
    const double scale = devicePixelRatioF() > 0.0 ? devicePixelRatioF() : 1.0;
    const QSize device(scaledSize(std::max(width(), 1), scale),
                       scaledSize(std::max(height(), 1), scale));
    if (image_.size() != device || image_.devicePixelRatio() != scale) {
        image_ = QImage(device, QImage::Format_RGB32);
        image_.setDevicePixelRatio(scale);
        eraseRequested_ = true;
    }
    const Palette& palette = *palette_;
    const QRect heading = toQRect(app_.headingRect);
    QRegion panes;
    for (const ChildRect& r : {app_.placeTextRect, app_.timeTextRect, app_.headingRect,
                               app_.earthRect}) {
        panes += toQRect(r);
    }

    ClientPaintOptions options;
    options.erase = eraseRequested_;
    // The frames and the sky are painted for what the panes do not cover, as
    // the classic window's own paint was; a finished picture is drawn whole,
    // from drawnSettings only. Without erasing: the frames and the sky cover
    // all that a paint at the same layout drew before, and a new layout
    // always asks for the erase.
    options.sky = options.erase || !(event->region() - panes).isEmpty();
    options.panels = true;
    options.heading = options.erase || headingRequested_;
    // The globe turns once per slice of work; anything else shows the globe
    // last shown.
    options.earth = options.erase || earthAdvance_;
    options.earthTurns = earthAdvance_;
    options.cache = &cache_;
    options.palette = &palette;
    options.scale = scale;
    if (headingRequested_ && app_.headingDirty != 0 && !heading.isEmpty()) {
        // A strip asked for while its values are being computed shows bare.
        QPainter clear(&image_);
        clear.fillRect(heading, QColor(static_cast<QRgb>(palette.window)));
    }
    eraseRequested_ = false;
    headingRequested_ = false;

    // Paints come later than the slices that asked for them; the globe shows
    // what the driver named when it asked, as the renderer does.
    const std::int16_t target = app_.earthFrameTarget;
    if (earthAdvance_) app_.earthFrameTarget = earthTarget_;
    earthAdvance_ = false;
    const ClientPaintResult result = renderClientArea(app_, image_, owner_->texts(),
                                                      owner_->bitmaps(), earthFrameCounter_,
                                                      owner_->skyFont(), options);
    app_.earthFrameTarget = target;
    const bool drew = result.skyDrawn;
    if (options.erase) wholePictureShown_ = false;

    QPainter p(this);
    p.drawImage(0, 0, image_);
    p.end();
    // The first paint after update() covers all of the widget that it asked for.
    if (wholeRequested_) {
        wholeRequested_ = false;
        if (drew) wholePictureShown_ = true;
    }
    // The ring follows its object in each finished sky.
    if (drew) takeRing();
    if (ring_) {
        QPainter ring(this);
        ring.setRenderHint(QPainter::Antialiasing);
        ring.setClipPath(ringClip_);
        ring.setPen(QPen(QColor(0, 255, 128), 2.0));
        ring.setBrush(Qt::NoBrush);
        ring.drawEllipse(QPointF(ringCentre_) + QPointF(0.5, 0.5), ringRadius_, ringRadius_);
    }
    if (drew) {
        owner_->applyShellTexts();
        owner_->pictureShown();
        owner_->reportPicture();
    }
}

void ClientView::takeRing() {
    QPoint centre;
    int radius = 0;
    ring_ = owner_->selectionRing(centre, radius);
    if (!ring_) return;
    ringCentre_ = centre;
    ringRadius_ = radius;
    const int r = app_.skyRadius;
    const QPointF c(app_.skyCentreX, app_.skyCentreY);
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    if (app_.skyRegion == SkyShape::HalfDisc) {
        QPainterPath upper;
        upper.addRect(QRectF(c.x() - r, c.y() - r, 2.0 * r, r));
        disc = disc.intersected(upper);
    }
    ringClip_ = disc;
}

QRect ClientView::ringBox() const {
    const int r = ringRadius_ + 3;
    return QRect(ringCentre_.x() - r, ringCentre_.y() - r, 2 * r + 2, 2 * r + 2);
}

void ClientView::selectionChanged() {
    const bool had = ring_;
    const QRect oldBox = ringBox();
    const QPoint oldCentre = ringCentre_;
    const int oldRadius = ringRadius_;
    if (app_.skyDirty == 0) {
        takeRing();
    } else if (!owner_->selection().active) {
        ring_ = false;  // gone now; a new ring waits for the next picture
    }
    // Only a ring that moved, came or went costs a paint.
    if (had == ring_ && (!ring_ || (oldCentre == ringCentre_ && oldRadius == ringRadius_))) return;
    if (had) update(oldBox);
    if (ring_) update(ringBox());
}

bool ClientView::ringShown(QPoint& centre, int& radius) const {
    if (!ring_) return false;
    centre = ringCentre_;
    radius = ringRadius_;
    return true;
}

bool ClientView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The name of what the pointer rests on.
        auto* help = static_cast<QHelpEvent*>(event);
        const QString name = owner_->toolTipAt(help->pos());
        if (name.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), name, this, QRect(help->pos() - QPoint(3, 3), QSize(7, 7)));
        }
        return true;
    }
    return QWidget::event(event);
}

void ClientView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        dragging_ = false;
        pressAt_ = event->position().toPoint();
        dragX_ = pressAt_.x();
    }
    QWidget::mousePressEvent(event);
}

void ClientView::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint at = event->position().toPoint();
        if (!dragging_ &&
            (at - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            dragging_ = true;
        }
        if (dragging_ && at.x() != dragX_) {
            owner_->turnViewByPixels(at.x() - dragX_);
            dragX_ = at.x();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void ClientView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed_) {
        // A press and release without a drag is a click, which selects.
        if (!dragging_) owner_->skyClicked(pressAt_);
        pressed_ = false;
        dragging_ = false;
    }
    QWidget::mouseReleaseEvent(event);
}

void ClientView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Left) {
            owner_->turnView(-kKeyTurnArcSeconds);
            return;
        }
        if (event->key() == Qt::Key_Right) {
            owner_->turnView(kKeyTurnArcSeconds);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace nocturo
