// The window's client area: one widget that paints the sky, its frames, the
// two text panels, the heading strip and the Earth indicator through the
// client renderer the command-line renderer uses, into a picture it keeps
// between paints. Each part repaints only when asked, as the child windows
// of the classic layout did.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <string>

#include "render/palette.h"
#include "render/skypainter.h"
#include "sky/appstate.h"

namespace nocturo {

class MainWindow;

class ClientView : public QWidget {
public:
    ClientView(MainWindow* owner, AppState& app, std::int16_t& earthFrameCounter);

    // The next paint fills the whole area with the window colour first.
    void requestErase() { eraseRequested_ = true; }
    // A new sky at the same layout: only the sky's box need reach the screen,
    // once a whole finished picture (with its frames) has been shown.
    void updateSky(const QRect& skyBox);
    // The heading strip is drawn again (or cleared while it is dirty).
    void invalidateHeading();
    // The driver asks for the next picture of the globe; target is the
    // driver's earthFrameTarget at that moment (-1 while it is still working).
    void invalidateEarth(std::int16_t target);
    // The chart's colours; the whole area is drawn again in them.
    void setChartPalette(const Palette& palette);
    // The panels' texts may have changed: show them.
    void showPanelTexts(const std::string& placeText, const std::string& timeText);
    // The selection changed: the ring moves (or goes) now when the sky is
    // finished, else with the next picture.
    void selectionChanged();
    // Where the ring stands on the screen: false when none is drawn.
    bool ringShown(QPoint& centre, int& radius) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The sky shows no focus mark: gaining or losing the focus repaints nothing.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}

private:
    MainWindow* owner_;
    AppState& app_;
    std::int16_t& earthFrameCounter_;
    QImage image_;
    SkyPaintCache cache_;
    const Palette* palette_ = &screenPalette();
    bool eraseRequested_ = true;
    bool wholePictureShown_ = false;  // since the last erase
    bool wholeRequested_ = false;     // updateSky asked for the whole widget
    bool headingRequested_ = false;
    bool earthAdvance_ = true;        // the globe turns at the next paint
    std::int16_t earthTarget_ = -1;
    std::string shownPlace_;
    std::string shownTime_;
    // A left press on the sky: a click until the pointer moves beyond the
    // desktop's drag distance, then a drag that turns the view.
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressAt_;
    int dragX_ = 0;  // pointer x the view's turn was last taken from

    // The selection's ring, drawn over the picture on the screen only (never
    // into the picture itself), where it stood in the last finished sky.
    void takeRing();
    QRect ringBox() const;
    bool ring_ = false;
    QPoint ringCentre_;
    int ringRadius_ = 0;
    QPainterPath ringClip_;  // the sky's shape it was drawn in
};

// A child rectangle as a widget rectangle; a window far narrower than the
// layout needs gives negative sizes: none.
QRect toQRect(const ChildRect& r);

}  // namespace nocturo
