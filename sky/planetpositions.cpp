#include "sky/planetpositions.h"

#include <cmath>
#include <cstddef>

#include "kernel/transforms.h"
#include "sky/stages.h"

namespace nocturo {

namespace {

constexpr double kMeanMotionPerDay = 0.017202791208627003;  // 2 pi / 365.2422
constexpr double kCentreFactor = 2.0;
constexpr double kSunPeriod = 1.0;  // one tropical year
// Below this the latitude formula's divisor R sin(-d) counts as zero.
constexpr double kConjunctionDivisor = 1e-9;

double finiteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// atan(num / den), with the limit +-pi/2 for a zero denominator (an exact zero
// difference is +0) and 0 when both vanish, without dividing by zero.
double arctanOfQuotient(double num, double den) {
    if (den == 0.0) return num == 0.0 ? 0.0 : std::copysign(kPi / 2.0, num);
    return std::atan(num / den);
}

// Geocentric ecliptic latitude of a planet at height z above the ecliptic seen
// from a horizontal distance rho; the planet straight above or below the Earth
// stands at a pole of the ecliptic.
double latitudeFromHeight(double z, double rho) {
    if (!std::isfinite(z) || !std::isfinite(rho)) return 0.0;
    if (rho == 0.0) return z == 0.0 ? 0.0 : std::copysign(kPi / 2.0, z);
    return std::atan(z / rho);
}

}  // namespace

OrbitPoint orbitPosition(const PlanetRecord& elements, const ViewSettings& s) {
    const std::int16_t epochYear = clampToInt16(truncToInt32(elements.epochYear));
    const double epoch = dayNumberFromDate(epochYear, 1, 0);
    const std::int32_t days = truncToInt32(s.gmtInstant.dayNumber - epoch);
    // A period of 0 (no sensible elements) leaves the body at its epoch longitude.
    const double n = elements.period == 0.0 ? 0.0 : days * kMeanMotionPerDay / elements.period;
    const double meanLongitude = elements.longitudeAtEpoch + n;
    const double meanAnomaly = meanLongitude - elements.perihelionLongitude;
    const double e = elements.eccentricity;
    const double centre = kCentreFactor * e * std::sin(meanAnomaly);
    OrbitPoint p;
    p.trueAnomaly = meanAnomaly + centre;
    const double denominator = 1.0 + e * std::cos(p.trueAnomaly);
    // Only an eccentricity of 1 or more can make the denominator 0; take r = 0.
    p.radius = denominator == 0.0 ? 0.0 : elements.semiMajorAxis * (1.0 - e * e) / denominator;
    p.longitude = std::fmod(meanLongitude + centre, kTwoPi);
    return p;
}

void storeEclipticPosition(StarRecord& body, double beta, double lambda) {
    // Elements that make no sense must still give an Angle: take 0 for a non-number.
    AnglePair ecliptic;
    ecliptic.first.setRadians(finiteOrZero(beta));
    ecliptic.second.setRadians(finiteOrZero(lambda));
    ecliptic.foldOverPole();
    const AnglePair equatorial = eclipticToEquatorial(ecliptic);
    body.decOfDate = static_cast<float>(signedRadians(equatorial.first));
    body.raOfDate = static_cast<float>(equatorial.second.radians());
    body.stage = kStageAwaitsLatitude;
}

void computePlanetPositions(PlanetTable& planets, const ViewSettings& s, int level,
                            std::int16_t scale) {
    if (s.showPlanets == 0) return;
    if (level == LevelProjection) {
        for (PlanetRecord& body : planets) advanceStar(body, s, LevelProjection, scale);
        return;
    }
    if (level != LevelHorizontal) return;  // no precession and no separate latitude step

    const OrbitPoint earth = orbitPosition(planets[kSunRecord], s);
    const double le = earth.longitude;
    const double bigR = earth.radius;

    for (int i = 0; i < kPlanetCount; ++i) {
        PlanetRecord& body = planets[static_cast<std::size_t>(i)];
        double lambda = 0.0;
        double beta = 0.0;
        if (i == kSunRecord) {
            PlanetRecord sun = body;
            sun.period = kSunPeriod;
            sun.longitudeAtEpoch += kPi;
            sun.perihelionLongitude += kPi;
            lambda = orbitPosition(sun, s).longitude;
        } else {
            const OrbitPoint orbit = orbitPosition(body, s);
            const double node = body.nodeLongitude;
            const double incl = body.inclination;
            const double u = orbit.longitude - node;
            const double psi = std::asin(std::sin(u) * std::sin(incl));
            const double lPrime = node + std::atan2(std::sin(u) * std::cos(incl), std::cos(u));
            const double rPrime = orbit.radius * std::cos(psi);
            const double d = le - lPrime;
            if (i <= 1) {
                const double a =
                    arctanOfQuotient(rPrime * std::sin(d), bigR - rPrime * std::cos(d));
                lambda = kPi + le + finiteOrZero(a);
            } else {
                const double b =
                    arctanOfQuotient(bigR * std::sin(-d), rPrime - bigR * std::cos(d));
                lambda = lPrime + finiteOrZero(b);
            }
            lambda = std::fmod(lambda, kTwoPi);

            const double divisor = bigR * std::sin(-d);
            const bool inLine = !(std::fabs(divisor) >= kConjunctionDivisor);  // NaN too
            if (!inLine) {
                beta = std::atan(rPrime * std::tan(psi) * std::sin(lambda - lPrime) / divisor);
            }
            if (inLine || !std::isfinite(beta)) {
                // In conjunction or opposition the Sun, the Earth and the planet
                // stand in one plane at right angles to the ecliptic: the latitude
                // is the planet's height over its distance along the ecliptic.
                beta = latitudeFromHeight(rPrime * std::tan(psi),
                                          std::fabs(rPrime - bigR * std::cos(d)));
            }
        }
        storeEclipticPosition(body, beta, lambda);
        advanceStar(body, s, LevelLatitude, scale);
        advanceStar(body, s, LevelHorizontal, scale);
    }
}

}  // namespace nocturo
