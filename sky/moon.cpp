#include "sky/moon.h"

#include <erfa.h>

#include <cmath>
#include <initializer_list>

#include "kernel/transforms.h"
#include "sky/appstate.h"
#include "sky/precise.h"
#include "sky/stages.h"

namespace nocturo {

namespace {

constexpr double kJ2000 = 2451545.0;
constexpr double kDaysPerJulianYear = 365.25;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kKmPerAu = 149597870.7;
constexpr double kMetresPerAu = 149597870700.0;
constexpr int kWgs84 = 1;  // ERFA's number for the WGS 84 ellipsoid
// Within this many years of 2000 the IAU 2006 precession holds; beyond, the
// long-term model.
constexpr double kModernSpanYears = 200.0;
constexpr double kEarthRadiusKm = 6378.137;      // equatorial
constexpr double kPolarOverEquatorial = 0.9966471893352525;  // 1 - f, WGS 84
// The Sun's elements as the planets use them (one tropical year per turn).
constexpr double kMeanMotionPerDay = 0.017202791208627003;
constexpr double kCentreFactor = 2.0;
// How far towards the Sun the limb's direction is taken on the sky.
constexpr double kLimbStep = 1e-3;

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

double poly(double u, std::initializer_list<double> c) {
    // Horner from the highest power; c is given from the constant term up.
    double sum = 0.0;
    for (auto it = c.end(); it != c.begin();) sum = sum * u + *--it;
    return sum;
}

double longTermDeltaT(double y) {
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}

// Sky-view position of (altitude, azimuth relative to the view) in the
// projection at scale 1, in doubles: the same formulas the stars are drawn
// with, kept unrounded so that a small step on the sky gives a direction.
void projectExact(double altitude, double relativeAzimuth, bool horizon, double& x, double& y) {
    if (horizon) {
        const double k = 1.0 / (1.0 + std::cos(altitude) * std::cos(relativeAzimuth));
        x = k * std::cos(altitude) * std::sin(relativeAzimuth);
        y = -k * std::sin(altitude);
    } else {
        const double r = std::tan((kPi / 2.0 - altitude) / 2.0);
        x = r * std::sin(relativeAzimuth);
        y = r * std::cos(relativeAzimuth);
    }
}

// On-screen direction from the Moon towards the Sun: a small step along the
// great circle between them, projected like everything else.
void turnLimb(MoonRecord& moon, const ViewSettings& s) {
    moon.limbX = 0.0;
    moon.limbY = -1.0;
    const double a = moon.altitude;
    const double az = moon.azimuth;
    const double m[3] = {std::cos(a) * std::cos(az), std::cos(a) * std::sin(az), std::sin(a)};

    const double phi = signedRadians(s.location.first);
    const double h = s.localSiderealTime.radians() - moon.sunRightAscension;
    const double d = moon.sunDeclination;
    const double sun[3] = {std::cos(phi) * std::sin(d) - std::sin(phi) * std::cos(d) * std::cos(h),
                           -std::cos(d) * std::sin(h),
                           std::sin(phi) * std::sin(d) + std::cos(phi) * std::cos(d) * std::cos(h)};
    const double along = sun[0] * m[0] + sun[1] * m[1] + sun[2] * m[2];
    double t[3] = {sun[0] - along * m[0], sun[1] - along * m[1], sun[2] - along * m[2]};
    const double tn = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    if (!(tn > 1e-12)) return;  // Sun and Moon in line: any direction will do
    double p[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = m[i] * std::cos(kLimbStep) + t[i] / tn * std::sin(kLimbStep);
    }
    const double pAlt = std::atan2(p[2], std::hypot(p[0], p[1]));
    const double pAz = std::atan2(p[1], p[0]);
    const double view = s.viewAzimuth.radians();
    const bool horizon = s.horizonProjection != 0;
    double mx, my, px, py;
    projectExact(a, az - view, horizon, mx, my);
    projectExact(pAlt, pAz - view, horizon, px, py);
    const double dx = px - mx;
    const double dy = py - my;
    const double n = std::hypot(dx, dy);
    if (!(n > 0.0) || !std::isfinite(n)) return;
    moon.limbX = dx / n;
    moon.limbY = dy / n;
}

}  // namespace

double deltaTSeconds(double y) {
    if (!std::isfinite(y)) return 0.0;
    if (y < -500.0) return longTermDeltaT(y);
    if (y < 500.0) {
        return poly(y / 100.0, {10583.6, -1014.41, 33.78311, -5.952053, -0.1798452, 0.022174192,
                                0.0090316521});
    }
    if (y < 1600.0) {
        return poly((y - 1000.0) / 100.0, {1574.2, -556.01, 71.23472, 0.319781, -0.8503463,
                                           -0.005050998, 0.0083572073});
    }
    if (y < 1700.0) {
        const double t = y - 1600.0;
        return 120.0 - 0.9808 * t - 0.01532 * t * t + t * t * t / 7129.0;
    }
    if (y < 1800.0) {
        const double t = y - 1700.0;
        return poly(t, {8.83, 0.1603, -0.0059285, 0.00013336, -1.0 / 1174000.0});
    }
    if (y < 1860.0) {
        return poly(y - 1800.0, {13.72, -0.332447, 0.0068612, 0.0041116, -0.00037436,
                                 0.0000121272, -0.0000001699, 0.000000000875});
    }
    if (y < 1900.0) {
        return poly(y - 1860.0,
                    {7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1.0 / 233174.0});
    }
    if (y < 1920.0) {
        return poly(y - 1900.0, {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197});
    }
    if (y < 1941.0) return poly(y - 1920.0, {21.20, 0.84493, -0.076100, 0.0020936});
    if (y < 1961.0) return poly(y - 1950.0, {29.07, 0.407, -1.0 / 233.0, 1.0 / 2547.0});
    if (y < 1986.0) return poly(y - 1975.0, {45.45, 1.067, -1.0 / 260.0, -1.0 / 718.0});
    if (y < 2005.0) {
        return poly(y - 2000.0,
                    {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599});
    }
    if (y < 2050.0) return poly(y - 2000.0, {62.92, 0.32217, 0.005589});
    if (y < 2150.0) return longTermDeltaT(y) - 0.5628 * (2150.0 - y);
    return longTermDeltaT(y);
}

double decimalYear(double julianDate) { return 2000.0 + (julianDate - kJ2000) / kDaysPerJulianYear; }

MoonGeocentric geocentricMoon(const DateTime& gmt) {
    // The day number and the time of day stay apart for ERFA's two-part date.
    const double day = finiteOr(gmt.dayNumber, kJ2000);
    const double fraction = gmt.timeOfDay.arcSeconds / static_cast<double>(kFullTurn);
    const double deltaT = deltaTSeconds(decimalYear(day + fraction)) / kSecondsPerDay;
    const double tt2 = fraction + deltaT;

    double pv[2][3];
    eraMoon98(day, tt2, pv);
    const double epoch = eraEpj(day, tt2);
    double toEcliptic[3][3];
    eraLtecm(epoch, toEcliptic);
    double e[3];
    eraRxp(toEcliptic, pv[0], e);

    // The obliquity of date: the angle between the poles of equator and ecliptic.
    double equatorPole[3];
    double eclipticPole[3];
    eraLtpequ(epoch, equatorPole);
    eraLtpecl(epoch, eclipticPole);
    double cross[3];
    eraPxp(equatorPole, eclipticPole, cross);

    MoonGeocentric g;
    g.terrestrialTime = day + tt2;
    g.eclipticLongitude = wrapTurn(std::atan2(e[1], e[0]));
    g.eclipticLatitude = std::atan2(e[2], std::hypot(e[0], e[1]));
    g.distanceKm = eraPm(pv[0]) * kKmPerAu;
    g.obliquity = std::atan2(eraPm(cross), eraPdp(equatorPole, eclipticPole));

    // On to the equator of date through the program's own transform.
    AnglePair ecliptic;
    ecliptic.first.setRadians(g.eclipticLatitude);
    ecliptic.second.setRadians(g.eclipticLongitude);
    ecliptic.foldOverPole();
    const AnglePair equatorial = eclipticToEquatorial(ecliptic, angleFromRadians(g.obliquity));
    g.declination = signedRadians(equatorial.first);
    g.rightAscension = equatorial.second.radians();
    return g;
}

EarthOrientation earthOrientation(const DateTime& gmt, bool withNutation) {
    // The settings, the stars, the bodies and the Moon all ask for the same
    // instant in one recompute: the nutation series is worked out once.
    static DateTime lastInstant;
    static bool lastNutation = false;
    static bool cached = false;
    static EarthOrientation last;
    if (cached && lastNutation == withNutation && lastInstant.dayNumber == gmt.dayNumber &&
        lastInstant.timeOfDay.arcSeconds == gmt.timeOfDay.arcSeconds) {
        return last;
    }
    EarthOrientation e;
    e.ut1 = finiteOr(gmt.dayNumber, kJ2000);
    e.ut2 = gmt.timeOfDay.arcSeconds / static_cast<double>(kFullTurn);
    e.tt1 = e.ut1;
    e.tt2 = e.ut2 + deltaTSeconds(decimalYear(e.ut1 + e.ut2)) / kSecondsPerDay;
    const double epoch = eraEpj(e.tt1, e.tt2);
    if (!withNutation) {
        eraLtpb(epoch, e.npb);
    } else if (std::fabs(epoch - 2000.0) <= kModernSpanYears) {
        eraPnm06a(e.tt1, e.tt2, e.npb);
    } else {
        double precession[3][3];
        double nutation[3][3];
        eraLtpb(epoch, precession);
        eraNum06a(e.tt1, e.tt2, nutation);
        eraRxr(nutation, precession, e.npb);
    }
    e.apparentSidereal = eraGst06(e.ut1, e.ut2, e.tt1, e.tt2, e.npb);
    lastInstant = gmt;
    lastNutation = withNutation;
    last = e;
    cached = true;
    return e;
}

void observerInGcrs(const EarthOrientation& e, double latitude, double longitude, double out[3]) {
    // The observer on the ellipsoid, turned with the Earth into the true
    // equator of date, then back to the GCRS (polar motion neglected).
    double itrs[3] = {0.0, 0.0, 0.0};
    eraGd2gc(kWgs84, longitude, latitude, 0.0, itrs);
    const double c = std::cos(e.apparentSidereal);
    const double sn = std::sin(e.apparentSidereal);
    double ofDate[3] = {(itrs[0] * c - itrs[1] * sn) / kMetresPerAu,
                              (itrs[0] * sn + itrs[1] * c) / kMetresPerAu, itrs[2] / kMetresPerAu};
    double npb[3][3];  // ERFA takes no const matrix
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) npb[i][j] = e.npb[i][j];
    }
    eraTrxp(npb, ofDate, out);
}

MoonDirection topocentricMoonJ2000(const EarthOrientation& e, double latitude, double longitude) {
    double pv[2][3];
    eraMoon98(e.tt1, e.tt2, pv);
    double observer[3];
    observerInGcrs(e, latitude, longitude, observer);

    double v[3];
    eraPmp(pv[0], observer, v);
    double ra = 0.0;
    double dec = 0.0;
    eraC2s(v, &ra, &dec);
    MoonDirection d;
    d.rightAscension = wrapTurn(ra);
    d.declination = dec;
    d.distanceKm = eraPm(v) * kKmPerAu;
    return d;
}

Topocentric topocentricPlace(double ra, double dec, double distanceKm, double latitude,
                             double localSiderealTime) {
    // The observer's distance from the Earth's axis and from the equator's plane,
    // in equatorial radii, on the ellipsoid at sea level.
    const double u = std::atan2(kPolarOverEquatorial * std::sin(latitude), std::cos(latitude));
    const double rhoSin = kPolarOverEquatorial * std::sin(u);
    const double rhoCos = std::cos(u);
    const double sinParallax = distanceKm > kEarthRadiusKm ? kEarthRadiusKm / distanceKm : 0.0;
    const double h = localSiderealTime - ra;
    const double den = std::cos(dec) - rhoCos * sinParallax * std::cos(h);
    const double dRa = std::atan2(-rhoCos * sinParallax * std::sin(h), den);
    Topocentric t;
    t.rightAscension = wrapTurn(ra + dRa);
    t.declination = std::atan2((std::sin(dec) - rhoSin * sinParallax) * std::cos(dRa), den);
    return t;
}

SunPlace sunForPhase(const PlanetRecord& earth, double terrestrialTime) {
    const std::int16_t epochYear = clampToInt16(truncToInt32(earth.epochYear));
    // The planets' Sun: the Earth's orbit turned by half a turn, one tropical
    // year per turn, first-order equation of the centre; here at the full instant.
    // The elements were fitted to a whole day count against the Sun at 12 h, so
    // the instant counts from half a day later.
    const double days = terrestrialTime - dayNumberFromDate(epochYear, 1, 0) - 0.5;
    const double meanLongitude = earth.longitudeAtEpoch + kPi + days * kMeanMotionPerDay;
    const double meanAnomaly = meanLongitude - (earth.perihelionLongitude + kPi);
    const double e = earth.eccentricity;
    const double centre = kCentreFactor * e * std::sin(meanAnomaly);
    const double denominator = 1.0 + e * std::cos(meanAnomaly + centre);
    SunPlace sun;
    sun.longitude = wrapTurn(finiteOr(meanLongitude + centre, 0.0));
    sun.distanceAu = denominator == 0.0 ? 0.0 : earth.semiMajorAxis * (1.0 - e * e) / denominator;
    sun.distanceAu = finiteOr(sun.distanceAu, 0.0);
    return sun;
}

MoonPhase moonPhase(const MoonGeocentric& moon, const SunPlace& sun) {
    const double cosElongation = std::cos(moon.eclipticLatitude) *
                                 std::cos(moon.eclipticLongitude - sun.longitude);
    const double elongation = std::acos(std::fmax(-1.0, std::fmin(1.0, cosElongation)));
    const double distanceAu = moon.distanceKm / kKmPerAu;
    const double phaseAngle = std::atan2(sun.distanceAu * std::sin(elongation),
                                         distanceAu - sun.distanceAu * std::cos(elongation));
    MoonPhase p;
    p.illuminated = std::fmax(0.0, std::fmin(1.0, finiteOr((1.0 + std::cos(phaseAngle)) / 2.0, 0.0)));
    return p;
}

void computeMoonPosition(MoonRecord& moon, const PlanetRecord& earth, const ViewSettings& s,
                         int level, std::int16_t scale) {
    if (s.showMoon == 0) return;
    if (level == LevelProjection) {
        advanceStar(moon, s, LevelProjection, scale);
        if (moon.stage == kStageOnScreen) turnLimb(moon, s);
        return;
    }
    if (level != LevelHorizontal) return;  // no precession and no separate latitude step

    const MoonGeocentric geo = geocentricMoon(s.gmtInstant);
    const SunPlace sun = sunForPhase(earth, geo.terrestrialTime);
    AnglePair sunEcliptic;
    sunEcliptic.second.setRadians(sun.longitude);
    const AnglePair sunEquatorial =
        eclipticToEquatorial(sunEcliptic, angleFromRadians(geo.obliquity));
    moon.sunDeclination = signedRadians(sunEquatorial.first);
    moon.sunRightAscension = sunEquatorial.second.radians();
    moon.illuminated = moonPhase(geo, sun).illuminated;
    moon.distanceKm = geo.distanceKm;

    // The observer's shift is taken in the real sky, then the Moon goes the
    // stars' way from J2000: it is drawn where a star at its place would be,
    // so it keeps its place among the drawn stars whatever their model.
    const EarthOrientation orientation = earthOrientation(s.gmtInstant, precisePositions(s));
    const MoonDirection topo = topocentricMoonJ2000(orientation, signedRadians(s.location.first),
                                                    signedRadians(s.location.second));
    if (precisePositions(s)) {
        // Precise positions: straight to the true equator of date.
        double direction[3];
        eraS2c(topo.rightAscension, topo.declination, direction);
        double ofDate[3];
        for (int i = 0; i < 3; ++i) {
            ofDate[i] = orientation.npb[i][0] * direction[0] + orientation.npb[i][1] * direction[1] +
                        orientation.npb[i][2] * direction[2];
        }
        storePlaceOfDate(moon, ofDate);
    } else {
        moon.rightAscension = static_cast<float>(topo.rightAscension);
        moon.declination = static_cast<float>(topo.declination);
        precessStar(moon, s);
    }

    // The lit limb turns towards the Sun as the Moon's frame has it: the
    // Sun's place back to J2000, then the same way as the Moon.
    double sunOfDate[3];
    eraS2c(moon.sunRightAscension, moon.sunDeclination, sunOfDate);
    double meanFrame[3][3];
    eraLtpb(eraEpj(orientation.tt1, orientation.tt2), meanFrame);
    double sunJ2000[3];
    eraTrxp(meanFrame, sunOfDate, sunJ2000);
    StarRecord sunInFrame;
    if (precisePositions(s)) {
        double ofDate[3];
        for (int i = 0; i < 3; ++i) {
            ofDate[i] = orientation.npb[i][0] * sunJ2000[0] + orientation.npb[i][1] * sunJ2000[1] +
                        orientation.npb[i][2] * sunJ2000[2];
        }
        storePlaceOfDate(sunInFrame, ofDate);
    } else {
        double ra = 0.0;
        double dec = 0.0;
        eraC2s(sunJ2000, &ra, &dec);
        sunInFrame.rightAscension = static_cast<float>(wrapTurn(ra));
        sunInFrame.declination = static_cast<float>(dec);
        precessStar(sunInFrame, s);
    }
    moon.sunRightAscension = sunInFrame.raOfDate;
    moon.sunDeclination = sunInFrame.decOfDate;
    advanceStar(moon, s, LevelLatitude, scale);
    advanceStar(moon, s, LevelHorizontal, scale);
}

}  // namespace nocturo
