// The busy pointer, shown only while the user would otherwise wait: a piece
// of work (from a change the user made) that has gone on for a noticeable
// time. Animation steps never show it: they are the picture moving, not a wait.
#pragma once

#include <QObject>
#include <QTimer>

namespace nocturo {

class BusyPointer : public QObject {
public:
    // How long work runs before the pointer says so.
    static constexpr int kDelayMs = 400;

    explicit BusyPointer(QObject* parent = nullptr);
    ~BusyPointer() override;

    // Work begins (the first slice after everything was up to date);
    // animationStep tells that it is the next step of an animation.
    void workStarted(bool animationStep);
    // Everything is up to date again, or the work paused (a modal dialog).
    void workEnded();

    bool shown() const { return shown_; }
    bool pending() const { return delay_.isActive(); }

private:
    void show();

    QTimer delay_;
    bool shown_ = false;
};

}  // namespace nocturo
