/*
 * Places and fills the non-modal object-card tool window. placeBeside tries the four sides of a
 * keep-clear square around the object's point in a fixed order, shifts each into the screen, and
 * returns the first that fits without touching the square; otherwise it returns the shifted
 * candidate farthest from the point. showBeside sizes the window, finds its screen, adds the frame
 * size and moves it there. setCard changes the title and text only when they differ and sizes the
 * text box to its content within caps, and the buttons and the close event call the owner's
 * callbacks only when they are set.
 */
#include "app/cardwindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nocturo {

namespace {

// Moves r inside screen where it can; a window larger than the screen keeps
// its top-left corner on the screen.
QRect keepWithin(QRect r, const QRect& screen) {
    // Right and bottom are fixed first, then left and top, so that when the window is larger than
    // the screen the last moves win and its top-left corner stays on the screen.
    if (r.right() > screen.right()) r.moveRight(screen.right());
    if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
    if (r.left() < screen.left()) r.moveLeft(screen.left());
    if (r.top() < screen.top()) r.moveTop(screen.top());
    return r;
}

}  // namespace

QRect placeBeside(const QRect& screen, const QSize& size, const QPoint& point, int clearance) {
    // A square of side 2 * clearance + 1 centred on the point; with clearance 10 at (100, 100) it
    // covers x and y from 90 to 110.
    const QRect keepClear(point.x() - clearance, point.y() - clearance, 2 * clearance + 1,
                          2 * clearance + 1);
    const int w = size.width(), h = size.height();
    // Each side, centred on the point across it, then moved along it to fit.
    const QRect sides[] = {
        QRect(keepClear.right() + 1, point.y() - h / 2, w, h),
        QRect(keepClear.left() - w, point.y() - h / 2, w, h),
        QRect(point.x() - w / 2, keepClear.bottom() + 1, w, h),
        QRect(point.x() - w / 2, keepClear.top() - h, w, h),
    };
    QRect best;
    // Starting below any real distance makes the first candidate always recorded as best.
    double bestDistance = -1.0;
    for (const QRect& side : sides) {
        const QRect r = keepWithin(side, screen);
        // The first candidate, in the order right, left, below, above, that lies wholly on the
        // screen and clear of the square is taken at once.
        if (screen.contains(r) && !r.intersects(keepClear)) return r;
        // Failing all: the one whose centre is farthest from the point.
        const QPoint c = r.center() - point;
        // The candidate's distance is measured from its centre to the point; a tie keeps the
        // earlier side.
        const double d = std::hypot(c.x(), c.y());
        if (d > bestDistance) {
            bestDistance = d;
            best = r;
        }
    }
    return best;
}

ObjectCardWindow::ObjectCardWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    // Appearing beside the sky, it leaves the keyboard where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(tr("Object"));
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(text_, 1);
    auto* buttons = new QHBoxLayout;
    rise_ = new QPushButton(this);
    rise_->hide();
    connect(rise_, &QPushButton::clicked, this, [this] {
        if (onSetRise) onSetRise();
    });
    buttons->addWidget(rise_);
    buttons->addStretch(1);
    auto* copy = new QPushButton(tr("&Copy"), this);
    connect(copy, &QPushButton::clicked, this, [this] {
        if (onCopy) onCopy();
    });
    buttons->addWidget(copy);
    auto* close = new QPushButton(tr("C&lose"), this);
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void ObjectCardWindow::setCard(const QString& title, const QString& text, const QString& riseLabel) {
    // Comparing first avoids needless updates; replacing the document while its text is unchanged
    // would also drop a selection the user made in it.
    if (windowTitle() != title) setWindowTitle(title);
    if (text_->toPlainText() != text) text_->setPlainText(text);
    rise_->setVisible(!riseLabel.isEmpty());
    if (!riseLabel.isEmpty()) rise_->setText(riseLabel);
    // Tall and wide enough for the whole text, within reason.
    const QFontMetrics m(text_->font());
    int widest = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) widest = std::max(widest, m.horizontalAdvance(line));
    const int lineCount = static_cast<int>(lines.size());
    // Width is the widest line plus 24 pixels, capped at 640; height is one line more than the
    // text has, plus 12, capped at 560. With 10 lines and a line spacing of 16 the height is 16 *
    // 11 + 12 = 188.
    text_->setMinimumSize(std::min(widest + 24, 640),
                          std::min(m.lineSpacing() * (lineCount + 1) + 12, 560));
}

QString ObjectCardWindow::text() const { return text_->toPlainText(); }

void ObjectCardWindow::showBeside(const QPoint& object, int clearance) {
    // Recomputes the window's size from the minimum size setCard set, so size() below is current.
    adjustSize();
    QScreen* screen = QGuiApplication::screenAt(object);
    // Falls back to the parent's screen, then to the primary screen, when the point lies on none.
    if (screen == nullptr) screen = parentWidget() ? parentWidget()->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // A fixed 1024 by 768 area stands in only when no screen is found at all.
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The frame the window manager adds: known once shown, guessed before.
    QSize frame = frameGeometry().size() - geometry().size();
    // Before the first show, or while the frame is unknown, an 8 by 32 pixel frame is assumed.
    if (!isVisible() || frame.isEmpty()) frame = QSize(8, 32);
    // A window's position is its frame's.
    const QRect outer = placeBeside(area, size() + frame, object, clearance);
    // The window moves only when its position changes, and it is shown only when it was hidden.
    if (pos() != outer.topLeft()) move(outer.topLeft());
    if (!isVisible()) show();
}

void ObjectCardWindow::closeEvent(QCloseEvent* event) {
    // The base class handles the event first; onClosed then runs whether or not it is set to
    // anything else.
    QWidget::closeEvent(event);
    if (onClosed) onClosed();
}

void ObjectCardWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window instead of going to the base class.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace nocturo
