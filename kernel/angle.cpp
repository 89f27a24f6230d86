#include "kernel/angle.h"

#include <cmath>
#include <limits>

namespace nocturo {

Angle& Angle::normalize() {
    arcSeconds = arcSeconds % kFullTurn;  // truncating: a negative raw value stays negative
    cacheFlags = 0;
    return *this;
}

Angle& Angle::setArcSeconds(double x) {
    // A value that is not a number has no place on the circle: take 0.
    if (!std::isfinite(x)) x = 0.0;
    const double r = std::fmod(x, static_cast<double>(kFullTurn));
    const auto v = static_cast<std::int32_t>(r + static_cast<double>(kFullTurn) + 0.5);
    arcSeconds = v % kFullTurn;
    cacheFlags = 0;
    return *this;
}

Angle& Angle::setRadians(double x) {
    setArcSeconds(x * kArcSecondsPerRadian);
    if (x >= 0.0 && x < kTwoPi) {
        cachedRadians = x;
        cacheFlags = kCacheRadians;
    }
    return *this;
}

namespace {
// The argument of an arc sine or arc cosine, kept inside [-1, 1].
double boundUnit(double v) {
    if (std::isnan(v)) return 0.0;
    if (v > 1.0) return 1.0;
    if (v < -1.0) return -1.0;
    return v;
}
}  // namespace

Angle& Angle::setFromSine(double s) {
    s = boundUnit(s);
    setRadians(std::asin(s));
    cachedSine = s;
    cacheFlags |= kCacheSine;
    return *this;
}

Angle& Angle::setFromCosine(double c) {
    c = boundUnit(c);
    setRadians(std::acos(c));
    cachedCosine = c;
    cacheFlags |= kCacheCosine;
    return *this;
}

double Angle::radians() const {
    if (!(cacheFlags & kCacheRadians)) {
        cachedRadians = arcSeconds * kRadiansPerArcSecond;
        cacheFlags |= kCacheRadians;
    }
    return cachedRadians;
}

double Angle::sine() const {
    if (!(cacheFlags & kCacheSine)) {
        cachedSine = std::sin(radians());
        cacheFlags |= kCacheSine;
    }
    return cachedSine;
}

double Angle::cosine() const {
    if (!(cacheFlags & kCacheCosine)) {
        cachedCosine = std::cos(radians());
        cacheFlags |= kCacheCosine;
    }
    return cachedCosine;
}

double Angle::tangent() const {
    const double s = sine();
    const double c = cosine();
    if (c != 0.0) return s / c;
    return s >= 0.0 ? 1e20 : -1e20;
}

std::int32_t Angle::signedArcSeconds() const {
    return arcSeconds >= kHalfTurn ? arcSeconds - kFullTurn : arcSeconds;
}

Angle angleDifference(const Angle& a, const Angle& b) {
    Angle r;
    r.arcSeconds = a.arcSeconds - b.arcSeconds + kFullTurn;
    r.normalize();
    return r;
}

Angle angleSum(const Angle& a, const Angle& b) {
    Angle r;
    r.arcSeconds = a.arcSeconds + b.arcSeconds;
    r.normalize();
    return r;
}

Angle angleNegation(const Angle& a) {
    Angle r;
    r.arcSeconds = kFullTurn - a.arcSeconds;
    r.normalize();
    return r;
}

Angle angleFromArcSeconds(double x) {
    Angle a;
    a.setArcSeconds(x);
    return a;
}

Angle angleFromRadians(double x) {
    Angle a;
    a.setRadians(x);
    return a;
}

AnglePair& AnglePair::foldOverPole() {
    const std::int32_t s = first.signedArcSeconds();
    if (s >= -kQuarterTurn && s <= kQuarterTurn) return *this;
    first = angleDifference(Angle180, first);
    second = angleSum(second, Angle180);
    return *this;
}

namespace {
Angle makeConstant(double arcSeconds, double radians) {
    Angle a;
    a.setArcSeconds(arcSeconds);
    a.cachedRadians = radians;
    a.cachedSine = std::sin(radians);
    a.cachedCosine = std::cos(radians);
    a.cacheFlags = kCacheRadians | kCacheSine | kCacheCosine;
    return a;
}
}  // namespace

const Angle Angle0 = makeConstant(0.0, 0.0);
const Angle Angle5 = makeConstant(18000.0, 0.08726646259971647);
const Angle Angle15 = makeConstant(54000.0, 0.2617993877991494);
const Angle Angle45 = makeConstant(162000.0, 0.7853981633974483);
const Angle Angle90 = makeConstant(324000.0, 1.5707963267948966);
const Angle Angle180 = makeConstant(648000.0, 3.141592653589793);
const Angle Angle270 = makeConstant(972000.0, 4.71238898038469);
const Angle AngleMinus90 = makeConstant(-324000.0, -1.5707963267948966);
const Angle Obliquity = makeConstant(84390.7824, 0.40913805867057845);

double signedRadians(const Angle& a) {
    const double r = a.radians();
    return a.signedArcSeconds() < 0 ? r - kTwoPi : r;
}

std::int32_t truncToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::int16_t clampToInt16(std::int64_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<std::int16_t>(v);
}

}  // namespace nocturo
