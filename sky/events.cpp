#include "sky/events.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nocturo {

namespace {

constexpr double kDegree = kPi / 180.0;
constexpr double kHour = 1.0 / 24.0;
// The altitude is sampled at least this often; between a culmination and the
// next the altitude only climbs or only falls, so one crossing per interval.
constexpr double kStep = kHour;
// Roots to a tenth of a second.
constexpr double kPrecision = 0.1 / 86400.0;
// A whole turn of the sky for the slowest object (the Moon's day, 24 h 50 min)
// with a margin: how far a window looks for "always up" or "always down".
constexpr double kTurn = 1.08;

// Bisection for a root of f between a (f < 0 when rising) and b.
template <typename F>
double bisect(const F& f, double a, double b, bool risingThroughZero) {
    for (int i = 0; i < 64 && b - a > kPrecision; ++i) {
        const double m = 0.5 * (a + b);
        const bool below = f(m) < 0.0;
        if (below == risingThroughZero) {
            a = m;
        } else {
            b = m;
        }
    }
    return 0.5 * (a + b);
}

// Instants in [from, to] where the hour angle passes target going west.
std::vector<double> hourAngleCrossings(const SkyPointAt& at, double from, double to,
                                       double target) {
    std::vector<double> found;
    const auto d = [&](double t) { return wrapHalfTurn(at(t).hourAngle - target); };
    double a = from;
    double da = d(a);
    while (a < to) {
        const double b = std::min(a + kStep, to);
        const double db = d(b);
        // Going from just east of the target to just west of it; the jump
        // half a turn away is no crossing.
        if (da < 0.0 && db >= 0.0 && db - da < kPi) {
            const double t = da == 0.0 ? a : bisect(d, a, b, true);
            // A body moved once a day can step back over the meridian at the
            // day's change and cross it again minutes later: one culmination.
            if (found.empty() || t - found.back() > 0.25) found.push_back(t);
        }
        a = b;
        da = db;
    }
    return found;
}

struct Threshold {
    double altitude;  // NaN: the rise altitude with the object's own semi-diameter
    EventKind up;
    EventKind down;
};

}  // namespace

const char* eventName(EventKind kind) {
    switch (kind) {
        case EventKind::Rise: return "rise";
        case EventKind::Transit: return "transit";
        case EventKind::Set: return "set";
        case EventKind::CivilDawn: return "civil-dawn";
        case EventKind::CivilDusk: return "civil-dusk";
        case EventKind::NauticalDawn: return "nautical-dawn";
        case EventKind::NauticalDusk: return "nautical-dusk";
        case EventKind::AstronomicalDawn: return "astronomical-dawn";
        case EventKind::AstronomicalDusk: return "astronomical-dusk";
        case EventKind::AlwaysUp: return "always-up";
        case EventKind::AlwaysDown: return "always-down";
        case EventKind::NewMoon: return "new";
        case EventKind::FirstQuarter: return "first-quarter";
        case EventKind::FullMoon: return "full";
        case EventKind::LastQuarter: return "last-quarter";
    }
    return "";
}

double refractionAt(double apparentAltitude) {
    const auto bennett = [](double h) {  // h in degrees, result in arc-minutes
        return 1.0 / std::tan((h + 7.31 / (h + 4.4)) * kDegree);
    };
    const double h = std::fmax(0.0, apparentAltitude / kDegree);
    return kHorizonRefraction * bennett(h) / bennett(0.0);
}

double riseAltitude(double horizon, double semiDiameter) {
    return horizon - refractionAt(horizon) - semiDiameter;
}

std::vector<SkyEvent> findEvents(const SkyPointAt& at, double from, double to,
                                 const EventOptions& options) {
    std::vector<SkyEvent> events;
    if (!at || !std::isfinite(from) || !std::isfinite(to) || !(to > from)) return events;
    const double horizon = std::isfinite(options.horizon) ? options.horizon : 0.0;

    // The samples: a regular step, and every culmination, so that between
    // two samples each threshold is crossed at most once. Looked at over a
    // whole turn even for a shorter window, to tell always up from a rise
    // that is only late.
    const double end = std::max(to, from + kTurn);
    const std::vector<double> upper = hourAngleCrossings(at, from, end, 0.0);
    const std::vector<double> lower = hourAngleCrossings(at, from, end, kPi);
    for (double t : upper) {
        if (t < to) events.push_back({EventKind::Transit, t, at(t)});
    }
    std::vector<double> samples;
    for (double t = from; t < end; t += kStep) samples.push_back(t);
    samples.push_back(end);
    samples.insert(samples.end(), upper.begin(), upper.end());
    samples.insert(samples.end(), lower.begin(), lower.end());
    std::sort(samples.begin(), samples.end());

    std::vector<Threshold> thresholds = {{std::nan(""), EventKind::Rise, EventKind::Set}};
    if (options.twilight) {
        thresholds.push_back({-6.0 * kDegree, EventKind::CivilDawn, EventKind::CivilDusk});
        thresholds.push_back({-12.0 * kDegree, EventKind::NauticalDawn, EventKind::NauticalDusk});
        thresholds.push_back(
            {-18.0 * kDegree, EventKind::AstronomicalDawn, EventKind::AstronomicalDusk});
    }
    std::vector<SkyPoint> points;
    points.reserve(samples.size());
    for (double t : samples) points.push_back(at(t));

    bool crossesHorizon = false;
    bool anyAbove = false;
    bool anyBelow = false;
    for (const Threshold& threshold : thresholds) {
        const bool horizonCrossing = std::isnan(threshold.altitude);
        const auto f = [&](double t) {
            const SkyPoint p = at(t);
            const double level =
                horizonCrossing ? riseAltitude(horizon, p.semiDiameter) : threshold.altitude;
            return p.altitude - level;
        };
        const auto valueOf = [&](std::size_t i) {
            const double level = horizonCrossing
                                     ? riseAltitude(horizon, points[i].semiDiameter)
                                     : threshold.altitude;
            return points[i].altitude - level;
        };
        double fa = valueOf(0);
        if (horizonCrossing) (fa >= 0.0 ? anyAbove : anyBelow) = true;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            const double fb = valueOf(i);
            if (horizonCrossing) (fb >= 0.0 ? anyAbove : anyBelow) = true;
            const double a = samples[i - 1];
            const double b = samples[i];
            if (b > a && (fa < 0.0) != (fb < 0.0)) {
                const bool rising = fa < 0.0;
                const double t = bisect(f, a, b, rising);
                if (horizonCrossing) crossesHorizon = true;
                if (t < to) events.push_back({rising ? threshold.up : threshold.down, t, at(t)});
            }
            fa = fb;
        }
    }
    const bool windowHasRiseOrSet =
        std::any_of(events.begin(), events.end(), [](const SkyEvent& e) {
            return e.kind == EventKind::Rise || e.kind == EventKind::Set;
        });
    if (!crossesHorizon && !windowHasRiseOrSet && anyAbove != anyBelow) {
        events.push_back({anyAbove ? EventKind::AlwaysUp : EventKind::AlwaysDown, from, at(from)});
    }
    std::stable_sort(events.begin(), events.end(), [](const SkyEvent& a, const SkyEvent& b) {
        return a.julianDate < b.julianDate;
    });
    return events;
}

NextEvents nextRiseTransitSet(const SkyPointAt& at, double from, double horizon, double days) {
    NextEvents next;
    if (!(days > 0.0)) return next;
    EventOptions options;
    options.horizon = horizon;
    for (const SkyEvent& e : findEvents(at, from, from + days, options)) {
        if (e.kind == EventKind::Rise && !next.rise) next.rise = e;
        if (e.kind == EventKind::Transit && !next.transit) next.transit = e;
        if (e.kind == EventKind::Set && !next.set) next.set = e;
        if (e.kind == EventKind::AlwaysUp) next.alwaysUp = true;
        if (e.kind == EventKind::AlwaysDown) next.alwaysDown = true;
    }
    return next;
}

double nextPhase(const ElongationAt& elongation, double from, int quarter) {
    if (!elongation || !std::isfinite(from)) return from;
    const double target = wrapTurn(quarter * (kPi / 2.0));
    const auto d = [&](double t) { return wrapHalfTurn(elongation(t) - target); };
    // The elongation grows by some 12 degrees a day: a day's step never jumps
    // over the target, and the jump of a whole turn is no crossing.
    double a = from;
    double da = d(a);
    for (int day = 0; day < 40; ++day) {
        const double b = a + 1.0;
        const double db = d(b);
        if (da < 0.0 && db >= 0.0 && db - da < kPi) return bisect(d, a, b, true);
        a = b;
        da = db;
    }
    return from;  // no theory of the Moon would get here
}

double moonAge(const ElongationAt& elongation, double at) {
    const double previous = nextPhase(elongation, at - 31.0, 0);
    double last = previous;
    for (double t = previous; t <= at;) {
        last = t;
        t = nextPhase(elongation, t + 1.0, 0);
    }
    return at - last;
}

DateTime dateTimeFromJulian(double julianDate) {
    DateTime instant;
    if (!std::isfinite(julianDate)) return instant;
    const double seconds = std::round((julianDate - 0.5) * static_cast<double>(kFullTurn));
    const double days = std::floor(seconds / static_cast<double>(kFullTurn));
    instant.dayNumber = days + 0.5;
    instant.timeOfDay.arcSeconds =
        static_cast<std::int32_t>(seconds - days * static_cast<double>(kFullTurn));
    return instant;
}

double julianFromDateTime(const DateTime& instant) {
    return instant.dayNumber + instant.timeOfDay.arcSeconds / static_cast<double>(kFullTurn);
}

}  // namespace nocturo
