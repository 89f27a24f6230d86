#include "kernel/angle.h"

#include <cmath>
#include <limits>

namespace nocturo {

namespace detail {
double sineOf(double radians) { return std::sin(radians); }
double cosineOf(double radians) { return std::cos(radians); }
}  // namespace detail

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

double Angle::tangent() const {
    const double s = sine();
    const double c = cosine();
    if (c != 0.0) return s / c;
    return s >= 0.0 ? 1e20 : -1e20;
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
