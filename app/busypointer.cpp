/*
 * Shows the wait cursor only once work has run for kDelayMs without ending. workStarted arms a
 * single-shot timer, its timeout sets the override cursor, and workEnded stops the timer and
 * restores the cursor if it was set.
 */
#include "app/busypointer.h"

#include <QApplication>

namespace nocturo {

BusyPointer::BusyPointer(QObject* parent) : QObject(parent) {
    delay_.setSingleShot(true);
    delay_.setInterval(kDelayMs);
    connect(&delay_, &QTimer::timeout, this, [this] { show(); });
}

// Destruction restores a cursor still shown, so the application's override-cursor stack is left
// balanced.
BusyPointer::~BusyPointer() { workEnded(); }

void BusyPointer::workStarted(bool animationStep) {
    if (animationStep || shown_ || delay_.isActive()) return;
    delay_.start();
}

void BusyPointer::workEnded() {
    delay_.stop();
    if (!shown_) return;
    shown_ = false;
    QApplication::restoreOverrideCursor();
}

void BusyPointer::show() {
    if (shown_) return;
    shown_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

}  // namespace nocturo
