#include "sky/precise.h"

#include <erfa.h>

#include <cmath>
#include <cstddef>

#include "sky/stages.h"

namespace nocturo {

namespace {

constexpr double kJ2000 = 2451545.0;
constexpr double kDaysPerJulianYear = 365.25;
constexpr double kAuPerDayOverC = 1.0 / 173.14463267424034;  // c = 173.14... AU/day
constexpr double kLightDaysPerAu = 1.0 / 173.14463267424034;
constexpr double kMasToRadians = 4.84813681109536e-09;
constexpr double kEarthMoonMassRatio = 81.30056;
// ERFA's stated ranges: the Earth (epv00) and the planets (plan94).
constexpr double kEarthFirst = 1900.0, kEarthLast = 2100.0;
constexpr double kPlanetsFirst = 1000.0, kPlanetsLast = 3000.0;
constexpr int kPlutoRecord = 8;

bool finiteVector(const double v[3]) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

void rotate(const double m[3][3], const double v[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
}

double norm(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Heliocentric place of planet record i (plan94's numbering skips the Earth) at a TT date.
bool planetAt(int record, double tt1, double tt2, double p[3]) {
    double pv[2][3];
    const int body = record + 1;
    if (eraPlan94(tt1, tt2, body, pv) > 1) return false;
    for (int k = 0; k < 3; ++k) p[k] = pv[0][k];
    return finiteVector(p);
}

// The apparent direction of a geocentric vector: annual aberration, then to
// the true equator and equinox of date.
void aberrate(const PreciseFrame& f, const double geocentric[3], double aberrated[3]) {
    const double d = norm(geocentric);
    double unit[3] = {geocentric[0] / d, geocentric[1] / d, geocentric[2] / d};
    double velocity[3] = {f.velocity[0], f.velocity[1], f.velocity[2]};
    eraAb(unit, velocity, f.sunDistance, f.inverseLorentz, aberrated);
}

void apparent(const PreciseFrame& f, const double geocentric[3], double ofDate[3]) {
    double aberrated[3];
    aberrate(f, geocentric, aberrated);
    rotate(f.orientation.npb, aberrated, ofDate);
}

}  // namespace

Angle modelSiderealTime(const ViewSettings& s) {
    if (!precisePositions(s)) return siderealTime(s.gmtInstant);
    return angleFromRadians(earthOrientation(s.gmtInstant).apparentSidereal);
}

PreciseFrame preciseFrame(const DateTime& gmt) {
    // One instant's frame serves the stars' chunks and the bodies alike.
    static DateTime lastInstant;
    static bool cached = false;
    static PreciseFrame last;
    if (cached && lastInstant.dayNumber == gmt.dayNumber &&
        lastInstant.timeOfDay.arcSeconds == gmt.timeOfDay.arcSeconds) {
        return last;
    }
    last = makePreciseFrame(gmt);
    lastInstant = gmt;
    cached = true;
    return last;
}

PreciseFrame makePreciseFrame(const DateTime& gmt) {
    PreciseFrame f;
    f.orientation = earthOrientation(gmt);
    const EarthOrientation& e = f.orientation;
    f.years = ((e.tt1 - kJ2000) + e.tt2) / kDaysPerJulianYear;
    const double year = 2000.0 + f.years;

    double pvh[2][3] = {};
    double pvb[2][3] = {};
    bool found = false;
    if (year >= kEarthFirst && year <= kEarthLast) {
        eraEpv00(e.tt1, e.tt2, pvh, pvb);
        found = finiteVector(pvh[0]) && finiteVector(pvb[1]);
        f.earthSource = 0;
    }
    if (!found) {
        // The Earth-Moon barycentre less the Moon's share; heliocentric stands
        // for barycentric (the difference is below a hundredth of an arc-second).
        double emb[2][3];
        double moon[2][3];
        const int status = eraPlan94(e.tt1, e.tt2, 3, emb);
        eraMoon98(e.tt1, e.tt2, moon);
        if (status <= 1) {
            for (int k = 0; k < 3; ++k) {
                pvh[0][k] = emb[0][k] - moon[0][k] / (1.0 + kEarthMoonMassRatio);
                pvh[1][k] = emb[1][k] - moon[1][k] / (1.0 + kEarthMoonMassRatio);
                pvb[0][k] = pvh[0][k];
                pvb[1][k] = pvh[1][k];
            }
            found = finiteVector(pvh[0]) && finiteVector(pvh[1]);
        }
        f.earthSource = year >= kPlanetsFirst && year <= kPlanetsLast ? 1 : 2;
    }
    if (!found) {
        // Nothing sound so far from the present: no aberration, no parallax.
        f.earthSource = 2;
        return f;
    }
    for (int k = 0; k < 3; ++k) {
        f.earthBarycentric[k] = pvb[0][k];
        f.earthHeliocentric[k] = pvh[0][k];
        f.velocity[k] = pvb[1][k] * kAuPerDayOverC;
    }
    const double v = norm(f.velocity);
    f.inverseLorentz = std::sqrt(1.0 - v * v);
    f.sunDistance = norm(f.earthHeliocentric);
    return f;
}

void storePlaceOfDate(StarRecord& body, const double ofDate[3]) {
    double v[3] = {ofDate[0], ofDate[1], ofDate[2]};
    double ra = 0.0;
    double dec = 0.0;
    eraC2s(v, &ra, &dec);
    if (!std::isfinite(ra) || !std::isfinite(dec)) ra = dec = 0.0;
    setPlaceOfDate(body, dec, ra);
}

void placeStarPrecisely(StarRecord& star, const StarMotion* motion, const PreciseFrame& f) {
    const double dec = star.declination;
    double pmRa = 0.0;
    double pmDec = 0.0;
    double parallax = 0.0;
    const double cosDec = std::cos(dec);
    if (motion != nullptr && cosDec > 1e-9) {
        pmRa = motion->properMotionRa * kMasToRadians / cosDec;
        pmDec = motion->properMotionDec * kMasToRadians;
        parallax = std::fmax(0.0, motion->parallax) / 1000.0;  // a negative one is noise
    }
    double observer[3] = {f.earthBarycentric[0], f.earthBarycentric[1], f.earthBarycentric[2]};
    double place[3];
    eraPmpx(star.rightAscension, dec, pmRa, pmDec, parallax, 0.0, f.years, observer, place);
    double ofDate[3];
    apparent(f, place, ofDate);
    storePlaceOfDate(star, ofDate);
}

void placeBodiesPrecisely(PlanetTable& planets, const ViewSettings& s, std::int16_t scale) {
    if (s.showPlanets == 0) return;
    const PreciseFrame f = preciseFrame(s.gmtInstant);
    if (f.earthSource == 2) return;  // mean elements for all
    const EarthOrientation& e = f.orientation;
    const double year = 2000.0 + f.years;
    const bool planetsInRange = year >= kPlanetsFirst && year <= kPlanetsLast;
    // Seen from the observer's place: the Sun's parallax is 9", a near planet's up to 30".
    double observer[3];
    observerInGcrs(f.orientation, signedRadians(s.location.first), signedRadians(s.location.second),
                   observer);

    for (int i = 0; i < kPlanetCount; ++i) {
        if (i == kPlutoRecord) continue;
        double geocentric[3];
        if (i == kSunRecord) {
            for (int k = 0; k < 3; ++k) geocentric[k] = -f.earthHeliocentric[k];
        } else {
            if (!planetsInRange) continue;
            // Light time: where the planet was when the light left it.
            double p[3];
            if (!planetAt(i, e.tt1, e.tt2, p)) continue;
            bool ok = true;
            for (int pass = 0; pass < 2 && ok; ++pass) {
                for (int k = 0; k < 3; ++k) geocentric[k] = p[k] - f.earthHeliocentric[k];
                const double tau = norm(geocentric) * kLightDaysPerAu;
                ok = planetAt(i, e.tt1, e.tt2 - tau, p);
            }
            if (!ok) continue;
            for (int k = 0; k < 3; ++k) geocentric[k] = p[k] - f.earthHeliocentric[k];
        }
        for (int k = 0; k < 3; ++k) geocentric[k] -= observer[k];
        double ofDate[3];
        PlanetRecord& body = planets[static_cast<std::size_t>(i)];
        apparent(f, geocentric, ofDate);
        storePlaceOfDate(body, ofDate);
        advanceStar(body, s, LevelLatitude, scale);
        advanceStar(body, s, LevelHorizontal, scale);
    }
}

bool preciseBodyDistances(int record, const DateTime& gmt, double& fromEarth, double& fromSun) {
    if (record < 0 || record >= kPlanetCount || record == kPlutoRecord) return false;
    const PreciseFrame f = preciseFrame(gmt);
    if (f.earthSource == 2) return false;
    if (record == kSunRecord) {
        fromEarth = f.sunDistance;
        fromSun = 0.0;
        return true;
    }
    const double year = 2000.0 + f.years;
    if (year < kPlanetsFirst || year > kPlanetsLast) return false;
    const EarthOrientation& e = f.orientation;
    double p[3];
    if (!planetAt(record, e.tt1, e.tt2, p)) return false;
    double geocentric[3];
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 3; ++k) geocentric[k] = p[k] - f.earthHeliocentric[k];
        if (!planetAt(record, e.tt1, e.tt2 - norm(geocentric) * kLightDaysPerAu, p)) return false;
    }
    for (int k = 0; k < 3; ++k) geocentric[k] = p[k] - f.earthHeliocentric[k];
    fromEarth = norm(geocentric);
    fromSun = norm(p);
    return true;
}

double preciseMoonElongation(const DateTime& gmt) {
    const PreciseFrame f = makePreciseFrame(gmt);
    if (f.earthSource == 2) return std::nan("");
    const EarthOrientation& e = f.orientation;
    double sun[3];
    const double towardsSun[3] = {-f.earthHeliocentric[0], -f.earthHeliocentric[1],
                                  -f.earthHeliocentric[2]};
    aberrate(f, towardsSun, sun);
    double moon[2][3];
    eraMoon98(e.tt1, e.tt2, moon);
    // Both to the ecliptic of date: the nutation in longitude they share drops out.
    double ecliptic[3][3];
    eraEcm06(e.tt1, e.tt2, ecliptic);
    double sunEcliptic[3];
    double moonEcliptic[3];
    rotate(ecliptic, sun, sunEcliptic);
    rotate(ecliptic, moon[0], moonEcliptic);
    return std::atan2(moonEcliptic[1], moonEcliptic[0]) - std::atan2(sunEcliptic[1], sunEcliptic[0]);
}

bool bodyFromErfa(const ViewSettings& s, int record) {
    if (!precisePositions(s) || record == kPlutoRecord) return false;
    const double day = s.gmtInstant.dayNumber;
    const double year = 2000.0 + (day - kJ2000) / kDaysPerJulianYear;
    if (record == kSunRecord) return year >= kPlanetsFirst && year <= kPlanetsLast;
    return year >= kPlanetsFirst && year <= kPlanetsLast;
}

}  // namespace nocturo
