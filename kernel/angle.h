// Angles and times held as whole arc-seconds of one turn, with lazily filled
// caches of radians, sine and cosine.
#pragma once

#include <cmath>
#include <cstdint>

namespace nocturo {

inline constexpr std::int32_t kFullTurn = 1296000;       // 360 degrees, 24 hours
inline constexpr std::int32_t kHalfTurn = 648000;        // 180 degrees
inline constexpr std::int32_t kQuarterTurn = 324000;     // 90 degrees
inline constexpr double kArcSecondsPerRadian = 206264.80624709636;
inline constexpr double kRadiansPerArcSecond = 4.84813681109536e-06;
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;

// An angle in radians brought into [0, 2 pi).
inline double wrapTurn(double a) {
    double r = std::fmod(a, kTwoPi);
    if (r < 0.0) r += kTwoPi;
    return r;
}

// An angle in radians brought into (-pi, pi]; one already there is kept exactly.
inline double wrapHalfTurn(double a) {
    double r = std::fmod(a, kTwoPi);
    if (r <= -kPi) r += kTwoPi;
    if (r > kPi) r -= kTwoPi;
    return r;
}

// Bits of Angle::cacheFlags.
inline constexpr std::uint16_t kCacheRadians = 1;
inline constexpr std::uint16_t kCacheSine = 2;
inline constexpr std::uint16_t kCacheCosine = 4;

struct Angle {
    std::int32_t arcSeconds = 0;
    // Reading a cache fills it, so the caches may change through a const Angle.
    mutable std::uint16_t cacheFlags = 0;
    mutable double cachedRadians = 0.0;
    mutable double cachedSine = 0.0;
    mutable double cachedCosine = 0.0;

    Angle& normalize();
    Angle& setArcSeconds(double x);
    Angle& setRadians(double x);
    Angle& setFromSine(double s);
    Angle& setFromCosine(double c);

    double radians() const;
    double sine() const;
    double cosine() const;
    double tangent() const;
    std::int32_t signedArcSeconds() const;

    // Equality looks at the value only, never the caches.
    friend bool operator==(const Angle& a, const Angle& b) { return a.arcSeconds == b.arcSeconds; }
};

// Angle arithmetic: a new Angle with all caches clear, always normalised.
Angle angleDifference(const Angle& a, const Angle& b);
Angle angleSum(const Angle& a, const Angle& b);
Angle angleNegation(const Angle& a);
inline Angle operator-(const Angle& a, const Angle& b) { return angleDifference(a, b); }
inline Angle operator+(const Angle& a, const Angle& b) { return angleSum(a, b); }
inline Angle operator-(const Angle& a) { return angleNegation(a); }

// An Angle holding the given value (setArcSeconds), caches clear.
Angle angleFromArcSeconds(double x);
Angle angleFromRadians(double x);

struct AnglePair {
    Angle first;   // latitude-like: declination, altitude, latitude, ecliptic latitude
    Angle second;  // longitude-like: right ascension, azimuth, longitude, ecliptic longitude

    AnglePair& foldOverPole();
    friend bool operator==(const AnglePair& a, const AnglePair& b) {
        return a.first == b.first && a.second == b.second;
    }
};

// The small operations every star step uses many times, inline. The sine and
// the cosine are called out of line, each by itself: a compiler that saw both
// of one value could join them into one sincos, whose last bit may differ.
namespace detail {
double sineOf(double radians);
double cosineOf(double radians);
}  // namespace detail

inline Angle& Angle::normalize() {
    arcSeconds = arcSeconds % kFullTurn;  // truncating: a negative raw value stays negative
    cacheFlags = 0;
    return *this;
}

inline Angle& Angle::setArcSeconds(double x) {
    // A value that is not a number has no place on the circle: take 0.
    if (!std::isfinite(x)) x = 0.0;
    // fmod returns a value already inside the turn unchanged; skip the call then.
    const double turn = static_cast<double>(kFullTurn);
    const double r = std::fabs(x) < turn ? x : std::fmod(x, turn);
    const auto v = static_cast<std::int32_t>(r + static_cast<double>(kFullTurn) + 0.5);
    arcSeconds = v % kFullTurn;
    cacheFlags = 0;
    return *this;
}

inline Angle& Angle::setRadians(double x) {
    setArcSeconds(x * kArcSecondsPerRadian);
    if (x >= 0.0 && x < kTwoPi) {
        cachedRadians = x;
        cacheFlags = kCacheRadians;
    }
    return *this;
}

inline double Angle::radians() const {
    if (!(cacheFlags & kCacheRadians)) {
        cachedRadians = arcSeconds * kRadiansPerArcSecond;
        cacheFlags |= kCacheRadians;
    }
    return cachedRadians;
}

inline double Angle::sine() const {
    if (!(cacheFlags & kCacheSine)) {
        cachedSine = detail::sineOf(radians());
        cacheFlags |= kCacheSine;
    }
    return cachedSine;
}

inline double Angle::cosine() const {
    if (!(cacheFlags & kCacheCosine)) {
        cachedCosine = detail::cosineOf(radians());
        cacheFlags |= kCacheCosine;
    }
    return cachedCosine;
}

inline std::int32_t Angle::signedArcSeconds() const {
    return arcSeconds >= kHalfTurn ? arcSeconds - kFullTurn : arcSeconds;
}

inline Angle angleDifference(const Angle& a, const Angle& b) {
    Angle r;
    r.arcSeconds = a.arcSeconds - b.arcSeconds + kFullTurn;
    r.normalize();
    return r;
}

inline Angle angleSum(const Angle& a, const Angle& b) {
    Angle r;
    r.arcSeconds = a.arcSeconds + b.arcSeconds;
    r.normalize();
    return r;
}

inline Angle angleNegation(const Angle& a) {
    Angle r;
    r.arcSeconds = kFullTurn - a.arcSeconds;
    r.normalize();
    return r;
}

// The constant Angles, built with all three caches filled.
extern const Angle Angle0;
extern const Angle Angle5;
extern const Angle Angle15;
extern const Angle Angle45;
extern const Angle Angle90;
extern const Angle Angle180;
extern const Angle Angle270;
extern const Angle AngleMinus90;
extern const Angle Obliquity;

// A signed angle in radians as the per-star float fields hold it: the radians,
// less 2 pi when the value reads negative.
double signedRadians(const Angle& a);

// Conversions of doubles that may be out of range or not finite into integers,
// defined for every input (clamped; NaN gives 0).
std::int32_t truncToInt32(double v);
std::int16_t clampToInt16(std::int64_t v);

}  // namespace nocturo
