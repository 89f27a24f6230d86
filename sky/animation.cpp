#include "sky/animation.h"

namespace nocturo {

namespace {
constexpr double kArcSecondsPerHour = 54000.0;
// 23 h 56 min 4.07 s of time: the sidereal day in mean time.
constexpr double kSiderealDayArcSeconds = 1292461.3580848956;
}  // namespace

void stepAnimation(ViewSettings& s) {
    const std::int32_t siderealBefore = s.greenwichSiderealTime.arcSeconds;
    switch (s.animationMode) {
        case kAnimateByHour: {
            const double hours = s.localInstant.timeOfDay.arcSeconds / kArcSecondsPerHour +
                                 Angle15.arcSeconds / kArcSecondsPerHour;
            setHours(s.localInstant, hours);
            deriveFromLocalInstant(s);
            break;
        }
        case kAnimateBySiderealDay: {
            Angle siderealDay;
            siderealDay.setArcSeconds(kSiderealDayArcSeconds);
            const double hours = s.localInstant.timeOfDay.arcSeconds / kArcSecondsPerHour +
                                 siderealDay.arcSeconds / kArcSecondsPerHour;
            setHours(s.localInstant, hours);
            deriveFromLocalInstant(s);
            // One fifteenth of a second more brings back a sidereal time that
            // slipped by rounding; tried once only.
            if (s.greenwichSiderealTime.arcSeconds != siderealBefore) {
                s.localInstant.timeOfDay.setArcSeconds(s.localInstant.timeOfDay.arcSeconds + 1.0);
                deriveFromLocalInstant(s);
            }
            break;
        }
        case kAnimateByCivilDay:
            s.localInstant.dayNumber += 1.0;
            deriveFromLocalInstant(s);
            break;
        default:
            break;  // stopped
    }
}

}  // namespace nocturo
