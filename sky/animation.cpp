/*
 * Advances the view settings by one animation step and paces those steps in time. stepAnimation
 * moves the local instant by Angle15's span, a sidereal day or a civil day, or to the clock in
 * real time, and re-derives the rest of the settings from it. AnimationControl picks a speed from
 * kAnimationPaces, and StepSchedule keeps the next due time in nanoseconds. paceAnimation joins
 * them: given the present time, it says whether a step is due or how long to wait, and when it
 * answers yes it has already booked the next step.
 */
#include "sky/animation.h"

#include <algorithm>
#include <cmath>

namespace nocturo {

namespace {
// An hour of time is 15 degrees, 15 × 3600 arc-seconds; times of day are held in arc-seconds of
// time.
constexpr double kArcSecondsPerHour = 54000.0;
// 23 h 56 min 4.07 s of time: the sidereal day in mean time.
constexpr double kSiderealDayArcSeconds = 1292461.3580848956;
// Seconds of mean time in which the sky turns once.
constexpr double kSiderealDaySeconds = 86164.0905;
}  // namespace

void stepAnimation(ViewSettings& s, bool backwards) {
    // Kept to check that a sidereal-day step brings back the same sidereal time.
    const std::int32_t siderealBefore = s.greenwichSiderealTime.arcSeconds;
    const double sign = backwards ? -1.0 : 1.0;
    switch (s.animationMode) {
        case AnimationMode::byHour: {
            // Converts the time of day to hours and adds or removes Angle15's span, also in hours.
            const double hours = s.localInstant.timeOfDay.arcSeconds / kArcSecondsPerHour +
                                 sign * (Angle15.arcSeconds / kArcSecondsPerHour);
            setHours(s.localInstant, hours);
            deriveFromLocalInstant(s);
            break;
        }
        case AnimationMode::bySiderealDay: {
            Angle siderealDay;
            siderealDay.setArcSeconds(kSiderealDayArcSeconds);
            const double hours = s.localInstant.timeOfDay.arcSeconds / kArcSecondsPerHour +
                                 sign * (siderealDay.arcSeconds / kArcSecondsPerHour);
            setHours(s.localInstant, hours);
            deriveFromLocalInstant(s);
            // One fifteenth of a second more (or less, going back) brings
            // back a sidereal time that slipped by rounding; tried once only.
            if (s.greenwichSiderealTime.arcSeconds != siderealBefore) {
                s.localInstant.timeOfDay.setArcSeconds(s.localInstant.timeOfDay.arcSeconds + sign);
                deriveFromLocalInstant(s);
            }
            break;
        }
        case AnimationMode::byCivilDay:
            s.localInstant.dayNumber += sign;
            deriveFromLocalInstant(s);
            break;
        case AnimationMode::realTime:
            // Real time ignores the backwards flag and jumps to the clock.
            setToClockInstant(s);
            break;
        case AnimationMode::stopped:
            break;
    }
}

double AnimationControl::stepsPerSecond() const {
    // An out-of-range paceIndex is clamped to the table's ends instead of reading past them.
    return kAnimationPaces[std::clamp(paceIndex, 0, kAnimationPaceCount - 1)];
}

std::int64_t AnimationControl::stepPeriodNs() const {
    // Example: 4 steps a second gives a period of 250,000,000 ns.
    return static_cast<std::int64_t>(std::llround(1e9 / stepsPerSecond()));
}

bool AnimationControl::faster() {
    // Returns false at either end, so the caller can tell that the pace did not change.
    if (paceIndex >= kAnimationPaceCount - 1) return false;
    ++paceIndex;
    return true;
}

bool AnimationControl::slower() {
    if (paceIndex <= 0) return false;
    --paceIndex;
    return true;
}

std::int64_t StepSchedule::waitAt(std::int64_t now) const {
    // Zero means step now: either nothing is scheduled yet or the due time has passed.
    return started_ && due_ > now ? due_ - now : 0;
}

void StepSchedule::stepTaken(std::int64_t now, std::int64_t period) {
    // On the first step, or when more than one period late, timing restarts from now. Otherwise
    // the due time advances by one period to keep a steady beat, but never to less than half a
    // period ahead. Example with period 100 and due 1000: at 1030 the next due is 1100; at 1090 it
    // is 1140; at 1150 (150 late) it is 1250.
    if (!started_ || now - due_ > period) {
        due_ = now + period;
    } else {
        due_ = std::max(due_ + period, now + period / 2);
    }
    started_ = true;
}

void StepSchedule::restart() {
    started_ = false;
    due_ = 0;
}

PaceDecision paceAnimation(StepSchedule& schedule, AnimationMode mode,
                           const AnimationControl& control, std::int64_t now,
                           std::int64_t frameNs, int skyRadius) {
    PaceDecision d;
    const bool realTime = mode == AnimationMode::realTime;
    // Real time runs even while paused. Other modes step only if isSteppingMode accepts them and
    // they are not paused; otherwise the decision is returned untouched.
    if (!realTime && (!isSteppingMode(mode) || control.paused)) return d;
    d.waitNs = schedule.waitAt(now);
    if (d.waitNs > 0) return d;
    const std::int64_t period =
        realTime ? static_cast<std::int64_t>(realTimeIntervalSeconds(skyRadius) * 1e9)
                 : std::max(control.stepPeriodNs(), frameNs);
    schedule.stepTaken(now, period);
    d.step = true;
    return d;
}

double realTimeIntervalSeconds(int skyRadiusPixels) {
    // A radius below 1 counts as 1. Example: radius 200 gives 86164.0905 / (2π·200) ≈ 68.6 s;
    // radius 300 gives about 45.7 s, which is raised to the 60-second minimum.
    const double radius = std::max(1, skyRadiusPixels);
    // One pixel at the rim is 1/radius radians of the sky's turn.
    const double pixelSeconds = kSiderealDaySeconds / (2.0 * kPi * radius);
    return std::max(60.0, pixelSeconds);
}

}  // namespace nocturo
