// Time running on by itself: the animation step, the pace of the stepping
// modes, and how often real time needs a new picture.
#pragma once

#include <cstdint>

#include "sky/settings.h"

namespace nocturo {

// Moves the local instant on (or back) by the animation mode's step and
// derives the rest. Real time takes the clock's true instant instead; a
// stopped animation changes nothing.
void stepAnimation(ViewSettings& s, bool backwards = false);

// Steps per second a person can follow, slowest first. The picture of a
// step may take longer than its share of a second on a slow machine; then
// steps come as fast as pictures do.
inline constexpr double kAnimationPaces[] = {0.5, 1.0, 2.0, 3.0, 5.0, 10.0, 15.0, 20.0, 30.0, 60.0};
inline constexpr int kAnimationPaceCount = sizeof kAnimationPaces / sizeof kAnimationPaces[0];
// By hour about ten steps a second: a day in under three seconds.
inline constexpr int kDefaultPaceIndex = 5;

// How the user runs the stepping modes: pace, direction, pause.
struct AnimationControl {
    int paceIndex = kDefaultPaceIndex;
    bool backwards = false;
    bool paused = false;

    double stepsPerSecond() const;
    std::int64_t stepPeriodNs() const;
    // One pace faster or slower; false at either end of the ladder.
    bool faster();
    bool slower();
};

// When the next step may be taken, on a clock of nanoseconds (the window's
// monotonic clock; tests drive it by hand). The schedule keeps to the pace
// rather than to the moments steps happened to be taken, so late timers and
// screen refreshes do not slow the average pace.
class StepSchedule {
public:
    // Nanoseconds to wait before a step may be taken at `now` (0: now).
    std::int64_t waitAt(std::int64_t now) const;
    // A step is taken at `now`; the next is due one period after this one
    // was, never sooner than half a period from now; a step more than a
    // period late starts the count afresh.
    void stepTaken(std::int64_t now, std::int64_t period);
    // The next step may come at once (a new mode, pace or resume).
    void restart();

private:
    std::int64_t due_ = 0;
    bool started_ = false;
};

// What to do when the sky is up to date and its last picture is on the
// screen: take a step now, wait (waitNs, then ask again), or nothing at all
// (stopped or paused: sleep until something changes). Stepping modes keep
// the chosen pace but never outrun the screen (frameNs, one refresh);
// real time draws when the sky has moved a pixel, at most once a minute.
struct PaceDecision {
    bool step = false;
    std::int64_t waitNs = 0;
};
PaceDecision paceAnimation(StepSchedule& schedule, AnimationMode mode,
                           const AnimationControl& control, std::int64_t now,
                           std::int64_t frameNs, int skyRadius);

// Real time: seconds until the next picture, the longer of one minute and
// the time the sky takes to turn by one pixel at the rim of a view of this
// radius.
double realTimeIntervalSeconds(int skyRadiusPixels);

}  // namespace nocturo
