/*
 * Gathers what the sky says about one picked star, Sun, planet, Moon, constellation or point by
 * running copies of the app's records through the same steps the drawing driver uses, so nothing
 * shared is changed. computeObjectFacts switches on the pick's kind, fills the J2000 and of-date
 * places, and fills where the object stands through standAt. It then sets the constellation from
 * the boundary table and, when asked, the next rise, transit and set from a SkyPointAt. Bodies
 * also get distances, a magnitude with phase and ring terms, and elongation; the Moon gets its lit
 * fraction, phase angle and age. toJ2000 undoes the active model's precession so that places of
 * date and clicked points can be kept as mean J2000 directions.
 */
#include "sky/objectfacts.h"

#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "kernel/transforms.h"
#include "sky/almanac.h"
#include "sky/constellationat.h"
#include "sky/planetpositions.h"
#include "sky/precise.h"
#include "sky/stages.h"

namespace nocturo {

namespace {

// Where a place of date stands for the settings' observer, as the level-4
// step computes it, but signed below the horizon too.
void standAt(ObjectFacts& facts, float raOfDate, float decOfDate, const ViewSettings& s) {
    AnglePair equatorial;
    equatorial.first.setRadians(decOfDate);
    equatorial.second.setRadians(raOfDate);
    equatorial.foldOverPole();
    // When the flagged call reports the object below the horizon, the place is taken again from
    // the unflagged call, so altitude and azimuth are filled for hidden objects as well.
    std::int16_t visible = 1;
    AnglePair horizontal =
        equatorialToHorizontal(equatorial, s.location.first, s.localSiderealTime, &visible);
    if (visible == 0) {
        horizontal = equatorialToHorizontal(equatorial, s.location.first, s.localSiderealTime);
    }
    facts.aboveHorizon = visible != 0;
    facts.altitude = static_cast<float>(signedRadians(horizontal.first));
    facts.azimuth = static_cast<float>(horizontal.second.radians());
    facts.rightAscensionOfDate = raOfDate;
    facts.declinationOfDate = decOfDate;
}

// A star's place of date in the active model, as the level-6 step makes it.
StarRecord starOfDate(const StarRecord& catalogue, const StarMotion* motion, const ViewSettings& s) {
    StarRecord star = catalogue;
    // The stage is reset so the precession step acts on this copy; the catalogue record itself is
    // left untouched.
    star.stage = kStageAwaitsPrecession;
    if (precisePositions(s)) {
        placeStarPrecisely(star, motion, preciseFrame(s.gmtInstant));
    } else {
        precessStar(star, s);
    }
    return star;
}

// The mean J2000 direction of a place of date: the model's precession undone.
// The classic precession is undone by running it again on a corrected guess;
// the precise one by the transposed rotation (annual aberration, 20" at
// most, stays in).
void toJ2000(const ViewSettings& s, double raOfDate, double decOfDate, double& ra, double& dec) {
    if (precisePositions(s)) {
        const EarthOrientation e = earthOrientation(s.gmtInstant);
        // GCRS to true of date is a rotation, so its transpose maps the place of date back to the
        // J2000 axes. The matrix is copied into a non-const array because eraTrxp takes one.
        double ofDate[3];
        eraS2c(raOfDate, decOfDate, ofDate);
        double mean[3];
        double npb[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k) npb[i][k] = e.npb[i][k];
        }
        eraTrxp(npb, ofDate, mean);
        eraC2s(mean, &ra, &dec);
        ra = wrapTurn(ra);
        return;
    }
    ra = raOfDate;
    dec = decOfDate;
    // The classic model is inverted by fixed-point iteration: precess the guess, then move it by
    // the residual. If precession shifts a point by +0.3 degrees, the first pass lands 0.3 degrees
    // short and the next passes close the gap. wrapHalfTurn keeps a residual that crosses right
    // ascension 0 small, and the clamp keeps the declination within the poles.
    for (int pass = 0; pass < 6; ++pass) {
        StarRecord guess;
        guess.rightAscension = static_cast<float>(ra);
        guess.declination = static_cast<float>(dec);
        precessStar(guess, s);
        ra = wrapTurn(ra + wrapHalfTurn(raOfDate - guess.raOfDate));
        dec = std::clamp(dec + (decOfDate - guess.decOfDate), -kPi / 2.0, kPi / 2.0);
    }
}

// A fixed J2000 direction taken through the stars' steps.
void placeDirection(ObjectFacts& facts, const ViewSettings& s) {
    StarRecord point;
    point.rightAscension = static_cast<float>(facts.rightAscensionJ2000);
    point.declination = static_cast<float>(facts.declinationJ2000);
    // No StarMotion is passed, so the fixed direction gets no proper motion.
    const StarRecord ofDate = starOfDate(point, nullptr, s);
    standAt(facts, ofDate.raOfDate, ofDate.decOfDate, s);
}

// Heliocentric ecliptic places (AU) in the classic model: the body's and the Earth's.
void classicHeliocentric(const PlanetTable& planets, int i, const ViewSettings& s, double body[3],
                         double earth[3]) {
    // The Sun's record holds the Earth's elements, so its orbit point is the Earth's heliocentric
    // place, taken in the ecliptic plane. The body's place uses the same node and inclination
    // formulas as computePlanetPositions: u is measured from the node, psi is the latitude, and
    // flat is the radius projected onto the ecliptic.
    const OrbitPoint e = orbitPosition(planets[kSunRecord], s);
    earth[0] = e.radius * std::cos(e.longitude);
    earth[1] = e.radius * std::sin(e.longitude);
    earth[2] = 0.0;
    const PlanetRecord& p = planets[static_cast<std::size_t>(i)];
    const OrbitPoint orbit = orbitPosition(p, s);
    const double u = orbit.longitude - p.nodeLongitude;
    const double psi = std::asin(std::sin(u) * std::sin(p.inclination));
    const double l = p.nodeLongitude + std::atan2(std::sin(u) * std::cos(p.inclination), std::cos(u));
    const double flat = orbit.radius * std::cos(psi);
    body[0] = flat * std::cos(l);
    body[1] = flat * std::sin(l);
    body[2] = orbit.radius * std::sin(psi);
}

double distance(const double a[3], const double b[3]) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double eclipticLongitudeOf(float ra, float dec) {
    AnglePair equatorial;
    equatorial.first.setRadians(dec);
    equatorial.second.setRadians(ra);
    equatorial.foldOverPole();
    return equatorialToEcliptic(equatorial).second.radians();
}

constexpr int kSaturnRecord = 5;

// The magnitude a planet loses at a phase angle (degrees): the almanacs'
// polynomials, by planets.dat record (Mercury, Venus, the Earth's place, Mars ...).
double phaseMagnitude(int record, double i) {
    // i is the phase angle in degrees; Mars at 40 degrees adds 0.016 * 40 = 0.64 magnitude.
    // Records 2 and 7, and any other, fall to the default and add nothing.
    switch (record) {
        case 0: return i * (3.80e-2 + i * (-2.73e-4 + i * 2.00e-6));  // Mercury
        case 1: return i * (9.0e-4 + i * (2.39e-4 - i * 6.5e-7));     // Venus
        case 3: return 1.6e-2 * i;                                  // Mars
        case 4: return 5.0e-3 * i;                                  // Jupiter
        case kSaturnRecord: return 4.4e-2 * i;                      // Saturn's globe
        case 6: return 2.8e-3 * i;                                  // Uranus
        case 8: return 4.1e-2 * i;                                  // Pluto
        default: return 0.0;                                        // Neptune
    }
}

// The light Saturn's rings add (a negative magnitude) at the tilt the Earth
// sees them at, from Saturn's geocentric J2000 direction and the rings' pole
// (right ascension 40.59 degrees, declination 83.54 degrees, J2000).
double saturnRingMagnitude(double rightAscension, double declination) {
    constexpr double kPoleRa = 40.589 * kPi / 180.0;
    constexpr double kPoleDec = 83.537 * kPi / 180.0;
    double pole[3];
    double towards[3];
    eraS2c(kPoleRa, kPoleDec, pole);
    eraS2c(rightAscension, declination, towards);
    // The dot product is the sine of the angle between the line of sight and the ring plane; fabs
    // makes either face count the same. At sinTilt 0.4 the rings add -1.04 + 0.20 = -0.84
    // magnitude, and seen edge-on they add nothing.
    const double sinTilt = std::fabs(eraPdp(pole, towards));
    return -2.60 * sinTilt + 1.25 * sinTilt * sinTilt;
}

void bodyFacts(ObjectFacts& facts, const AppState& app, int i, const ViewSettings& s) {
    // computePlanetPositions returns at once when planets are hidden, so showing them is forced on
    // this copy. Every stage is reset so the whole table is placed afresh.
    ViewSettings all = s;
    all.showPlanets = 1;
    PlanetTable placed = app.planets;
    for (PlanetRecord& body : placed) body.stage = kStageAwaitsPrecession;
    computePlanetPositions(placed, all, LevelHorizontal, 1);
    if (precisePositions(all)) placeBodiesPrecisely(placed, all, 1);
    const PlanetRecord& body = placed[static_cast<std::size_t>(i)];
    standAt(facts, body.raOfDate, body.decOfDate, s);
    toJ2000(s, body.raOfDate, body.decOfDate, facts.rightAscensionJ2000, facts.declinationJ2000);
    facts.name = i == kSunRecord ? "Sun" : body.name;

    double fromEarth = 0.0;
    double fromSun = 0.0;
    // Precise distances are used only in the precise model, for a body ERFA covers, when the call
    // succeeds; otherwise both distances come from the classic elements. For the Sun, fromEarth is
    // the Earth's heliocentric radius.
    if (!(precisePositions(s) && bodyFromErfa(s, i) &&
          preciseBodyDistances(i, s.gmtInstant, fromEarth, fromSun))) {
        double helio[3];
        double earth[3];
        classicHeliocentric(app.planets, i, s, helio, earth);
        const double origin[3] = {0.0, 0.0, 0.0};
        fromEarth = i == kSunRecord ? distance(earth, origin) : distance(helio, earth);
        fromSun = distance(helio, origin);
    }
    facts.earthDistanceAu = fromEarth;
    // The catalogue's magnitude at 1 AU carried to the distances, then the
    // phase term of the almanacs' formulas (the Explanatory Supplement's,
    // phase angle in degrees), and for Saturn its rings' light.
    const double product = i == kSunRecord ? fromEarth : fromEarth * fromSun;
    if (product > 0.0) {
        double magnitude =
            app.planets[static_cast<std::size_t>(i)].magnitudeAt1AU + 5.0 * std::log10(product);
        if (i != kSunRecord) {
            double helio[3];
            double earth[3];
            // The phase angle at the planet comes from the law of cosines over the triangle
            // Sun-planet-Earth. The Sun-Earth side is taken from the classic elements in both
            // models, and the clamp keeps rounding out of acos.
            classicHeliocentric(app.planets, i, s, helio, earth);
            const double origin[3] = {0.0, 0.0, 0.0};
            const double sunFromEarth = distance(earth, origin);
            const double cosPhase = (fromSun * fromSun + fromEarth * fromEarth -
                                     sunFromEarth * sunFromEarth) /
                                    (2.0 * fromSun * fromEarth);
            magnitude += phaseMagnitude(i, std::acos(std::clamp(cosPhase, -1.0, 1.0)) * (180.0 / kPi));
            if (i == kSaturnRecord) {
                magnitude += saturnRingMagnitude(facts.rightAscensionJ2000, facts.declinationJ2000);
            }
        }
        facts.magnitude = magnitude;
    }
    // The Sun has no distance from itself and no elongation.
    if (i == kSunRecord) return;
    facts.sunDistanceAu = fromSun;

    const PlanetRecord& sun = placed[kSunRecord];
    double a[3];
    double b[3];
    // The elongation is the angle between the two places of date from the placed table. East means
    // the body's ecliptic longitude exceeds the Sun's, with the difference folded into a half
    // turn.
    eraS2c(body.raOfDate, body.decOfDate, a);
    eraS2c(sun.raOfDate, sun.decOfDate, b);
    facts.elongation = eraSepp(a, b);
    const double east = wrapHalfTurn(eclipticLongitudeOf(body.raOfDate, body.decOfDate) -
                                     eclipticLongitudeOf(sun.raOfDate, sun.decOfDate));
    facts.elongationEast = east > 0.0;
}

// Days since the last new Moon: from the mean month's guess, bisected where
// the elongation passes zero (a third of the events engine's evaluations).
double ageOfMoon(const ElongationAt& elongation, double at, double phaseAngle) {
    constexpr double kSynodicMonth = 29.530589;
    // The true new Moon stands within about 14 hours of the mean one.
    const double guess = at - phaseAngle / kTwoPi * kSynodicMonth;
    double a = guess - 1.5;
    double b = std::min(guess + 1.5, at);
    const auto signedElongation = [&elongation](double t) { return wrapHalfTurn(elongation(t)); };
    // Bisection needs the signed elongation to be negative at a and not negative at b. Without
    // such a bracket the events engine's moonAge is used instead.
    if (!(a < b && signedElongation(a) < 0.0 && signedElongation(b) >= 0.0)) {
        return moonAge(elongation, at);
    }
    // 32 halvings shrink a 3-day bracket to under a millisecond.
    for (int i = 0; i < 32; ++i) {
        const double m = 0.5 * (a + b);
        (signedElongation(m) < 0.0 ? a : b) = m;
    }
    return at - 0.5 * (a + b);
}

void moonFacts(ObjectFacts& facts, const AppState& app, const ViewSettings& s) {
    ViewSettings on = s;
    // Showing the Moon is forced on this copy so its step runs. The Sun's record is passed because
    // it holds the Earth's elements for the phase.
    on.showMoon = 1;
    MoonRecord moon = app.moon;
    moon.stage = kStageAwaitsPrecession;
    computeMoonPosition(moon, app.planets[kSunRecord], on, LevelHorizontal, 1);
    standAt(facts, moon.raOfDate, moon.decOfDate, s);
    // Nutation is included only in the precise model; the observer's shift only turns the
    // direction, so the mean orientation is enough otherwise.
    const EarthOrientation e = earthOrientation(s.gmtInstant, precisePositions(s));
    const MoonDirection j2000 = topocentricMoonJ2000(e, signedRadians(s.location.first),
                                                     signedRadians(s.location.second));
    facts.rightAscensionJ2000 = j2000.rightAscension;
    facts.declinationJ2000 = j2000.declination;
    facts.name = "Moon";
    facts.illuminated = moon.illuminated;
    facts.moonDistanceKm = moon.distanceKm;
    const ElongationAt elongation = moonElongation(app.planets, s);
    // The phase angle is wrapped into [0, 2 pi) at the settings' UT instant, and the age is
    // bisected from that value.
    facts.phaseAngle = wrapTurn(elongation(facts.instant));
    facts.ageDays = ageOfMoon(elongation, facts.instant, *facts.phaseAngle);
}

}  // namespace

PickedObject pickStar(int record) { return {PickKind::star, record, 0.0, 0.0}; }
PickedObject pickSun() { return {PickKind::sun, kSunRecord, 0.0, 0.0}; }
PickedObject pickPlanet(int record) {
    return record == kSunRecord ? pickSun() : PickedObject{PickKind::planet, record, 0.0, 0.0};
}
PickedObject pickMoon() { return {PickKind::moon, -1, 0.0, 0.0}; }
PickedObject pickConstellation(int index) { return {PickKind::constellation, index, 0.0, 0.0}; }
// A point is normalised: right ascension wrapped into a turn, declination clamped to the poles.
PickedObject pickPoint(double rightAscensionJ2000, double declinationJ2000) {
    return {PickKind::point, -1, wrapTurn(rightAscensionJ2000),
            std::clamp(declinationJ2000, -kPi / 2.0, kPi / 2.0)};
}

PickedObject pickPointAt(const ViewSettings& s, double altitude, double azimuth) {
    AnglePair horizontal;
    // The click's altitude is clamped and its azimuth wrapped, turned to a place of date through
    // the local sidereal time, then taken back to J2000 by the active model.
    horizontal.first.setRadians(std::clamp(altitude, -kPi / 2.0, kPi / 2.0));
    horizontal.second.setRadians(wrapTurn(azimuth));
    const AnglePair equatorial =
        horizontalToEquatorial(horizontal, s.location.first, s.localSiderealTime);
    double ra = 0.0;
    double dec = 0.0;
    toJ2000(s, equatorial.second.radians(), signedRadians(equatorial.first), ra, dec);
    return pickPoint(ra, dec);
}

PickedObject pickedFromSkyObject(const SkyObject& object) {
    switch (object.kind) {
        case ObjectKind::star:
            return pickStar(object.index);
        case ObjectKind::sun:
            return pickSun();
        case ObjectKind::moon:
            return pickMoon();
        case ObjectKind::planet:
            return pickPlanet(object.index);
        case ObjectKind::constellation:
            return pickConstellation(object.index);
    }
    // Reached only by a kind the switch does not list; it gives the point at J2000 (0, 0).
    return pickPoint(0.0, 0.0);
}

const char* moonPhaseName(double phaseAngle) {
    // Eight names, each centred on its own eighth of the cycle.
    static const char* const names[] = {"new Moon",  "waxing crescent", "first quarter",
                                        "waxing gibbous", "full Moon", "waning gibbous",
                                        "last quarter", "waning crescent"};
    // The half-eighth shift centres each name on its phase. At pi, 4 + 0.5 floors to 4, "full
    // Moon". Just under 2 pi gives about 8.49, which floors to 8 and wraps to 0, "new Moon". The k
    // < 0 guard covers a non-finite angle.
    const double eighths = wrapTurn(phaseAngle) / (kTwoPi / 8.0) + 0.5;
    const int k = static_cast<int>(std::floor(eighths)) % 8;
    return names[k < 0 ? 0 : k];
}

ObjectFacts computeObjectFacts(const AppState& app, const PickedObject& picked, double horizon,
                               bool withEvents) {
    const ViewSettings& s = app.drawnSettings;
    ObjectFacts facts;
    facts.picked = picked;
    facts.instant = julianFromDateTime(s.gmtInstant);
    SkyPointAt at;
    switch (picked.kind) {
        case PickKind::star: {
            // An index outside the star block returns the facts with an empty name.
            if (picked.index < 0 || picked.index >= static_cast<int>(app.starBlock.size())) {
                return facts;
            }
            const auto i = static_cast<std::size_t>(picked.index);
            const StarRecord& star = app.starBlock[i];
            const StarMotion* motion = i < app.starMotions.size() ? &app.starMotions[i] : nullptr;
            const StarRecord ofDate = starOfDate(star, motion, s);
            standAt(facts, ofDate.raOfDate, ofDate.decOfDate, s);
            // The J2000 place is the catalogue record's own, and the proper motion applies only to
            // the place of date.
            facts.rightAscensionJ2000 = star.rightAscension;
            facts.declinationJ2000 = star.declination;
            facts.magnitude = star.magnitude;
            facts.constellation = star.constellation;
            if (i < app.starNames.size()) {
                const StarName& n = app.starNames[i];
                facts.designations = starDesignations(n);
                // The first proper name is shown and the others become otherNames; without proper
                // names the best designation is used, and failing both, the record number.
                if (!n.properNames.empty()) {
                    facts.name = n.properNames.front();
                    facts.otherNames.assign(n.properNames.begin() + 1, n.properNames.end());
                } else if (!facts.designations.empty()) {
                    facts.name = facts.designations.front();
                }
            }
            if (facts.name.empty()) facts.name = "Star " + std::to_string(picked.index);
            at = starPointAt(star, s, motion);
            break;
        }
        case PickKind::sun:
        case PickKind::planet: {
            const int i = picked.kind == PickKind::sun ? kSunRecord : picked.index;
            if (i < 0 || i >= kPlanetCount) return facts;
            bodyFacts(facts, app, i, s);
            at = planetPointAt(app.planets, i, s);
            break;
        }
        case PickKind::moon:
            moonFacts(facts, app, s);
            at = moonPointAt(s);
            break;
        case PickKind::constellation: {
            if (picked.index < 0 || picked.index >= kConstellationCount) return facts;
            // Its direction: the mean of its catalogue stars'.
            double sum[3] = {};
            for (const StarRecord& star : app.starBlock) {
                if (star.constellation != picked.index) continue;
                double v[3];
                eraS2c(star.rightAscension, star.declination, v);
                for (int k = 0; k < 3; ++k) sum[k] += v[k];
            }
            double ra = 0.0;
            double dec = 0.0;
            eraC2s(sum, &ra, &dec);
            facts.rightAscensionJ2000 = wrapTurn(ra);
            facts.declinationJ2000 = dec;
            facts.name = kConstellationNames[picked.index];
            facts.constellation = picked.index;
            placeDirection(facts, s);
            StarRecord centre;
            centre.rightAscension = static_cast<float>(facts.rightAscensionJ2000);
            centre.declination = static_cast<float>(facts.declinationJ2000);
            at = starPointAt(centre, s);
            break;
        }
        case PickKind::point:
            facts.rightAscensionJ2000 = picked.rightAscension;
            facts.declinationJ2000 = picked.declination;
            placeDirection(facts, s);
            break;
    }
    // The boundary table overrides a star's catalogue constellation when it finds one; a picked
    // constellation keeps its own index.
    if (!app.constellationBounds.empty() && picked.kind != PickKind::constellation) {
        const int c = constellationAt(app.constellationBounds, facts.rightAscensionJ2000,
                                      facts.declinationJ2000);
        if (c >= 0) facts.constellation = c;
    }
    if (picked.kind == PickKind::point) {
        facts.name = facts.constellation >= 0
                         ? std::string("Point in ") + kConstellationNames[facts.constellation]
                         : std::string("Point of the sky");
    }
    // Rise, transit and set need a SkyPointAt; the point case never sets one.
    if (at && withEvents) facts.events = nextRiseTransitSet(at, facts.instant, horizon);
    return facts;
}

}  // namespace nocturo
