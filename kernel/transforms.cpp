#include "kernel/transforms.h"

#include <cmath>

namespace nocturo {

namespace {
bool isNorthPole(const Angle& a) { return a.arcSeconds == Angle90.arcSeconds; }
bool isSouthPole(const Angle& a) { return a.arcSeconds == AngleMinus90.arcSeconds; }
}  // namespace

AnglePair equatorialToHorizontal(const AnglePair& equatorial, const Angle& p, const Angle& t,
                                 std::int16_t* visible) {
    const Angle& d = equatorial.first;
    const Angle& r = equatorial.second;
    AnglePair result;
    if (visible) *visible = 1;
    const Angle h = t - r;
    if (isNorthPole(p)) {
        result.first = d;
        result.second = h + Angle180;
        return result;
    }
    if (isSouthPole(p)) {
        result.first = -d;
        result.second = -h;
        return result;
    }
    const double sa = d.sine() * p.sine() + d.cosine() * p.cosine() * h.cosine();
    if (visible && sa < 0.0) {
        *visible = 0;
        return result;
    }
    if (!visible && sa <= -1.0) {
        result.first = AngleMinus90;
        result.second = Angle0;
        return result;
    }
    if (sa >= 1.0) {
        result.first = Angle90;
        result.second = Angle0;
        return result;
    }
    result.first.setFromSine(sa);
    const double k = p.cosine() * result.first.cosine();
    if (k == 0.0) {
        result.first = d;
        result.second = Angle0;
        return result;
    }
    const double ca = (d.sine() - p.sine() * sa) / k;
    if (ca >= 1.0) {
        result.second = Angle0;
    } else if (ca <= -1.0) {
        result.second = Angle180;
    } else {
        result.second.setFromCosine(ca);
        if (h.signedArcSeconds() >= 0) result.second = -result.second;
    }
    return result;
}

AnglePair horizontalToEquatorial(const AnglePair& horizontal, const Angle& p, const Angle& t) {
    const Angle& a = horizontal.first;
    const Angle& az = horizontal.second;
    AnglePair result;
    Angle h;
    if (isNorthPole(p)) {
        result.first = a;
        h = az - Angle180;
    } else if (isSouthPole(p)) {
        result.first = -a;
        h = -az;
    } else {
        const double sd = a.sine() * p.sine() + a.cosine() * p.cosine() * az.cosine();
        if (sd >= 1.0) {
            result.first = Angle90;
            h = Angle180;
        } else if (sd <= -1.0) {
            result.first = AngleMinus90;
            h = Angle0;
        } else {
            result.first.setFromSine(sd);
            const double k = p.cosine() * result.first.cosine();
            if (k == 0.0) {
                result.first = Angle90;
                h = Angle0;
            } else {
                const double ch = (a.sine() - p.sine() * sd) / k;
                if (ch >= 1.0) {
                    h = Angle0;
                } else if (ch <= -1.0) {
                    h = Angle180;
                } else {
                    h.setFromCosine(ch);
                    if (az.signedArcSeconds() >= 0) h = -h;
                }
            }
        }
    }
    result.second = t - h;
    return result;
}

AnglePair equatorialToEcliptic(const AnglePair& equatorial) {
    const Angle& d = equatorial.first;
    const Angle& r = equatorial.second;
    const Angle& e = Obliquity;
    AnglePair result;
    if (isNorthPole(d)) {
        result.first = Angle90 - e;
        result.second = Angle90;
    } else if (isSouthPole(d)) {
        result.first = e - Angle90;
        result.second = AngleMinus90;
    } else {
        result.first.setFromSine(d.sine() * e.cosine() - d.cosine() * e.sine() * r.sine());
        result.second.setRadians(
            std::atan2(r.sine() * e.cosine() + (d.sine() / d.cosine()) * e.sine(), r.cosine()));
    }
    return result;
}

AnglePair eclipticToEquatorial(const AnglePair& ecliptic) {
    return eclipticToEquatorial(ecliptic, Obliquity);
}

AnglePair eclipticToEquatorial(const AnglePair& ecliptic, const Angle& e) {
    const Angle& b = ecliptic.first;
    const Angle& l = ecliptic.second;
    AnglePair result;
    if (isNorthPole(b)) {
        result.first = Angle90 - e;
        result.second = AngleMinus90;
    } else if (isSouthPole(b)) {
        result.first = e - Angle90;
        result.second = Angle90;
    } else {
        result.first.setFromSine(b.sine() * e.cosine() + b.cosine() * e.sine() * l.sine());
        result.second.setRadians(
            std::atan2(l.sine() * e.cosine() - (b.sine() / b.cosine()) * e.sine(), l.cosine()));
    }
    return result;
}

}  // namespace nocturo
