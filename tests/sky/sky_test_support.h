// Synthetic catalogues and a computed application state for the sky tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "catalog/planets.h"
#include "catalog/stars.h"
#include "kernel/calendar.h"
#include "sky/appstate.h"
#include "sky/driver.h"

namespace skytest {

using namespace nocturo;

inline constexpr double kDeg = 0.017453292519943295;

// A small deterministic generator, the same on every platform.
struct Lcg {
    std::uint64_t state;
    explicit Lcg(std::uint64_t seed)
        : state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    std::uint32_t next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33);
    }
    double uniform() { return next() / 2147483648.0; }  // [0, 1)
    int range(int lo, int hi) { return lo + static_cast<int>(uniform() * (hi - lo + 1)); }
};

// kStarCount stars spread over the sphere, sorted by magnitude from -1.5 to 6.5,
// with constellation indices (a few with none) and stage 6.
inline std::vector<StarRecord> makeCatalogue(int count = kStarCount, std::uint64_t seed = 7) {
    Lcg rng(seed);
    std::vector<StarRecord> stars(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        StarRecord& s = stars[static_cast<std::size_t>(i)];
        s.rightAscension = static_cast<float>(rng.uniform() * 6.283185307179586);
        s.declination = static_cast<float>(std::asin(2.0 * rng.uniform() - 1.0));
        s.magnitude = static_cast<float>(-1.5 + 8.0 * i / count);
        s.constellation = static_cast<std::int8_t>(i % 97 < 88 ? i % 97 : -1);
        s.stage = kStageAwaitsPrecession;
    }
    return stars;
}

// Mean elements of the Sun (record 2, the Earth's orbit) and the planets, epoch 1990.
inline PlanetTable makePlanets() {
    struct Row {
        const char* name;
        double period, longitude, perihelion, e, a, incl, node;
    };
    static const Row rows[kPlanetCount] = {
        {"Mercury", 0.240852, 60.750646, 77.299833, 0.205633, 0.387099, 7.004540, 48.212740},
        {"Venus", 0.615211, 88.455855, 131.430236, 0.006778, 0.723332, 3.394535, 76.589820},
        {"Earth", 1.00004, 99.403308, 102.768413, 0.016713, 1.0, 0.0, 0.0},
        {"Mars", 1.880932, 240.739474, 335.874939, 0.093396, 1.523688, 1.849736, 49.480308},
        {"Jupiter", 11.863075, 90.638185, 14.170747, 0.048482, 5.202561, 1.303613, 100.353142},
        {"Saturn", 29.471362, 287.690033, 92.861407, 0.055581, 9.554747, 2.488980, 113.576139},
        {"Uranus", 84.039492, 271.063148, 172.884833, 0.046321, 19.21814, 0.773059, 73.926961},
        {"Neptune", 164.79246, 282.349556, 48.009758, 0.009003, 30.10957, 1.770646, 131.670599},
        {"Pluto", 248.09, 221.4, 224.1, 0.2482, 39.44, 17.14, 110.3},
    };
    PlanetTable planets{};
    for (int i = 0; i < kPlanetCount; ++i) {
        PlanetRecord& p = planets[static_cast<std::size_t>(i)];
        const Row& r = rows[i];
        std::strncpy(p.name, r.name, kPlanetNameSize - 1);
        p.epochYear = 1990.0;
        p.period = r.period;
        p.longitudeAtEpoch = r.longitude * kDeg;
        p.perihelionLongitude = r.perihelion * kDeg;
        p.eccentricity = r.e;
        p.semiMajorAxis = r.a;
        p.inclination = r.incl * kDeg;
        p.nodeLongitude = r.node * kDeg;
        p.magnitude = 0.0f;
        p.stage = kStageAwaitsPrecession;
    }
    return planets;
}

// A fixed clock for the start-up settings; restored to the real clock on destruction.
struct FixedClock {
    explicit FixedClock(ClockReading reading) {
        setClockReader([reading] { return reading; });
    }
    ~FixedClock() { setClockReader({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

inline ClockReading clockAt(int year, int month, int day, int hour, int minute, int second) {
    ClockReading c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    return c;
}

// Window creation for a synthetic catalogue, the client resized to 640 by 480
// and everything computed; `limit` is the limiting magnitude.
inline void setUpComputedApp(AppState& app, double limit = 3.5, bool coprocessor = true) {
    FixedClock clock(clockAt(2024, 6, 15, 21, 15, 7));
    app.starBlock = makeCatalogue();
    app.planets = makePlanets();
    app.hasCoprocessor = coprocessor;
    initialiseAppState(app);
    app.currentSettings.clientWidth = 640;
    app.currentSettings.clientHeight = 480;
    app.currentSettings.limitingMagnitude = limit;
    runUntilIdle(app);
}

// The difference of two counter snapshots.
inline WorkCounters operator-(const WorkCounters& a, const WorkCounters& b) {
    WorkCounters d;
    for (int l = 0; l < 7; ++l) {
        d.starSteps[l] = a.starSteps[l] - b.starSteps[l];
        d.starChunks[l] = a.starChunks[l] - b.starChunks[l];
        d.planetSlices[l] = a.planetSlices[l] - b.planetSlices[l];
    }
    d.labelPasses = a.labelPasses - b.labelPasses;
    d.repaints = a.repaints - b.repaints;
    d.animationSteps = a.animationSteps - b.animationSteps;
    d.layouts = a.layouts - b.layouts;
    return d;
}

}  // namespace skytest
