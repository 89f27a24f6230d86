// The object card beside the sky: what the selected object is and where it
// stands, as text that can be selected and copied. Non-modal, it never takes
// the keyboard from the sky when it appears, and it is placed beside the
// object, never over it, within the screen.
#pragma once

#include <functional>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace nocturo {

// Where a window of the given size goes beside a point it must not cover:
// to the right of the point, else to the left, below, above, each kept
// clearance pixels away and moved along its side to fit the screen area.
// When none fits the window is kept within the screen, as far from the
// point as it can be.
QRect placeBeside(const QRect& screen, const QSize& size, const QPoint& point, int clearance);

class ObjectCardWindow : public QWidget {
public:
    explicit ObjectCardWindow(QWidget* parent);

    // The card's text; riseLabel non-empty offers the button that sets the
    // instant to the object's next rise.
    void setCard(const QString& title, const QString& text, const QString& riseLabel);
    QString text() const;
    // Shows the card beside the object's point on the screen (global
    // coordinates), clearance pixels clear of it.
    void showBeside(const QPoint& object, int clearance);

    std::function<void()> onCopy;
    std::function<void()> onSetRise;
    std::function<void()> onClosed;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* text_ = nullptr;
    QPushButton* rise_ = nullptr;
};

}  // namespace nocturo
