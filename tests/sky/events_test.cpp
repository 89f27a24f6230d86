#include "sky/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/planets.h"
#include "sky/almanac.h"
#include "sky/settings.h"

namespace nocturo {
namespace {

constexpr double kDeg = kPi / 180.0;
constexpr double kMinute = 1.0 / 1440.0;
constexpr double kJ2000 = 2451545.0;

// A fixed point of the sky under a uniformly turning Earth: its rise and set
// follow from the textbook formula, so the engine can be held to a second.
struct FixedStar {
    double rightAscension;
    double declination;
    double latitude;
    SkyPoint operator()(double jd) const {
        const double lst = std::fmod(4.894961212735793 + 6.300388098984891 * (jd - kJ2000), kTwoPi);
        const double h = lst - rightAscension;
        SkyPoint p;
        p.altitude = std::asin(std::sin(latitude) * std::sin(declination) +
                               std::cos(latitude) * std::cos(declination) * std::cos(h));
        p.azimuth = std::atan2(-std::cos(declination) * std::sin(h),
                               std::sin(declination) * std::cos(latitude) -
                                   std::cos(declination) * std::sin(latitude) * std::cos(h));
        if (p.azimuth < 0) p.azimuth += kTwoPi;
        p.hourAngle = std::remainder(h, kTwoPi);
        return p;
    }
    // Hour angle of rising or setting at altitude h0; NaN when it never crosses.
    double crossingHourAngle(double h0) const {
        const double c = (std::sin(h0) - std::sin(latitude) * std::sin(declination)) /
                         (std::cos(latitude) * std::cos(declination));
        return c < -1.0 || c > 1.0 ? std::nan("") : std::acos(c);
    }
};

std::vector<SkyEvent> ofKind(const std::vector<SkyEvent>& events, EventKind kind) {
    std::vector<SkyEvent> out;
    for (const SkyEvent& e : events) {
        if (e.kind == kind) out.push_back(e);
    }
    return out;
}

TEST(Events, RiseTransitAndSetOfAFixedStarToTheSecond) {
    struct Case {
        double latitude, declination;
        const char* what;
    };
    const Case cases[] = {
        {51.5, 20.0, "mid-northern, north of the equator"},
        {-33.9, -50.0, "southern, near the pole's circle"},
        {0.0, 0.0, "equator"},
        {69.6, -18.0, "a few degrees' climb above the horizon"},
        {-60.0, 29.0, "a low southern pass"},
    };
    const double rate = 6.300388098984891;  // radians of hour angle per day
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FixedStar star{1.0, c.declination * kDeg, c.latitude * kDeg};
        const double from = 2461000.5;
        const auto events = findEvents(star, from, from + 1.0, {});
        const auto transits = ofKind(events, EventKind::Transit);
        ASSERT_EQ(transits.size(), 1u);
        const double h0 = star.crossingHourAngle(-kHorizonRefraction);
        ASSERT_FALSE(std::isnan(h0));
        const double transit = transits[0].julianDate;
        EXPECT_NEAR(star(transit).hourAngle, 0.0, 1e-5);
        // Rise and set are the crossings nearest to (h0 before or after) some transit.
        for (const SkyEvent& e : events) {
            if (e.kind != EventKind::Rise && e.kind != EventKind::Set) continue;
            const double sign = e.kind == EventKind::Rise ? -1.0 : 1.0;
            const double h = star(e.julianDate).hourAngle;
            EXPECT_NEAR(h, sign * h0, 2.0 / 86400.0 * rate) << eventName(e.kind);
            EXPECT_NEAR(e.point.altitude, -kHorizonRefraction, 1e-5);
        }
        EXPECT_EQ(ofKind(events, EventKind::Rise).size(), 1u);
        EXPECT_EQ(ofKind(events, EventKind::Set).size(), 1u);
        EXPECT_TRUE(std::is_sorted(events.begin(), events.end(),
                                   [](const SkyEvent& a, const SkyEvent& b) {
                                       return a.julianDate < b.julianDate;
                                   }));
    }
}

TEST(Events, CircumpolarAndNeverRisingAndAGrazingPass) {
    const double from = 2461000.5;
    const auto up = findEvents(FixedStar{1.0, 80.0 * kDeg, 51.5 * kDeg}, from, from + 1.0, {});
    ASSERT_FALSE(ofKind(up, EventKind::AlwaysUp).empty());
    EXPECT_EQ(ofKind(up, EventKind::AlwaysUp)[0].julianDate, from);
    EXPECT_TRUE(ofKind(up, EventKind::Rise).empty());
    const auto down = findEvents(FixedStar{1.0, -60.0 * kDeg, 51.5 * kDeg}, from, from + 1.0, {});
    EXPECT_FALSE(ofKind(down, EventKind::AlwaysDown).empty());
    EXPECT_EQ(ofKind(down, EventKind::Transit).size(), 1u);  // below the horizon, still listed

    // Culminating 20" above the rise altitude: up for a few minutes only,
    // between two samples; the culmination among the samples catches it.
    const double latitude = 51.5 * kDeg;
    const double declination = latitude - kPi / 2.0 - kHorizonRefraction + 20.0 / 3600.0 * kDeg;
    const auto graze = findEvents(FixedStar{1.0, declination, latitude}, from, from + 1.0, {});
    const auto rise = ofKind(graze, EventKind::Rise);
    const auto set = ofKind(graze, EventKind::Set);
    ASSERT_EQ(rise.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_LT(std::fabs(set[0].julianDate - rise[0].julianDate), 1.0 / 24.0);
}

TEST(Events, ARiseAMinuteAfterTheStartAndTheNextEvents) {
    const FixedStar star{2.0, 10.0 * kDeg, 40.0 * kDeg};
    const auto day = findEvents(star, 2461000.5, 2461001.5, {});
    const auto rises = ofKind(day, EventKind::Rise);
    ASSERT_EQ(rises.size(), 1u);
    const double rise = rises[0].julianDate;
    for (double before : {1.0 * kMinute, 2.0 / 86400.0}) {
        const NextEvents next = nextRiseTransitSet(star, rise - before, 0.0);
        ASSERT_TRUE(next.rise.has_value());
        EXPECT_NEAR(next.rise->julianDate, rise, 0.5 / 86400.0);
    }
    // Just after the rise the next one is a sidereal day later.
    const NextEvents later = nextRiseTransitSet(star, rise + kMinute, 0.0);
    ASSERT_TRUE(later.rise.has_value());
    EXPECT_NEAR(later.rise->julianDate - rise, 0.99726957, 2.0 / 86400.0);
    ASSERT_TRUE(later.set.has_value());
    EXPECT_GT(later.set->julianDate, rise);
}

TEST(Events, TheObserversHorizonDelaysTheRiseAndRefractionFades) {
    EXPECT_NEAR(refractionAt(0.0), kHorizonRefraction, 1e-12);
    EXPECT_NEAR(riseAltitude(0.0, 16.0 / 60.0 * kDeg), -50.0 / 60.0 * kDeg, 1e-12);
    double last = refractionAt(0.0);
    for (double h = 1.0; h <= 60.0; h += 1.0) {
        const double r = refractionAt(h * kDeg);
        EXPECT_LT(r, last) << h;
        last = r;
    }
    EXPECT_LT(refractionAt(45.0 * kDeg), 1.1 / 60.0 * kDeg);  // about 1' at 45 degrees

    const FixedStar star{2.0, 10.0 * kDeg, 40.0 * kDeg};
    EventOptions trees;
    trees.horizon = 10.0 * kDeg;
    const auto open = ofKind(findEvents(star, 2461000.5, 2461001.5, {}), EventKind::Rise);
    const auto behind = ofKind(findEvents(star, 2461000.5, 2461001.5, trees), EventKind::Rise);
    ASSERT_EQ(open.size(), 1u);
    ASSERT_EQ(behind.size(), 1u);
    EXPECT_GT(behind[0].julianDate, open[0].julianDate + 30.0 * kMinute);
    EXPECT_NEAR(behind[0].point.altitude, riseAltitude(trees.horizon, 0.0), 1e-5);
}

TEST(Events, NamesAndInstantsRoundTrip) {
    EXPECT_STREQ(eventName(EventKind::AstronomicalDusk), "astronomical-dusk");
    EXPECT_STREQ(eventName(EventKind::LastQuarter), "last-quarter");
    EXPECT_STREQ(eventName(EventKind::AlwaysDown), "always-down");
    for (double jd : {2451544.5, 2451545.0, 2461000.99999, 2415020.5 - 0.4 / 86400.0}) {
        const DateTime t = dateTimeFromJulian(jd);
        EXPECT_EQ(std::fmod(t.dayNumber, 1.0), 0.5);
        EXPECT_GE(t.timeOfDay.arcSeconds, 0);
        EXPECT_LT(t.timeOfDay.arcSeconds, kFullTurn);
        EXPECT_NEAR(julianFromDateTime(t), jd, 1.0 / 86400.0 / 15.0);
    }
    EXPECT_TRUE(findEvents(SkyPointAt{}, 0.0, 1.0, {}).empty());
    EXPECT_TRUE(findEvents(FixedStar{0, 0, 0}, std::nan(""), 1.0, {}).empty());
}

// The program's own places: planets.dat from the data folder.
PlanetTable loadPlanets() {
    PlanetTable planets{};
    const LoadResult r = loadPlanetCatalogue(std::string(NOCTURO_SOURCE_DATADIR) + "/planets.dat",
                                             planets);
    EXPECT_TRUE(r.ok) << r.message;
    return planets;
}

ViewSettings placeAt(double latitude, double longitude, double zone, double julianDate) {
    ViewSettings s;
    s.location.first.setRadians(latitude * kDeg);
    s.location.second.setRadians(longitude * kDeg);
    s.location.foldOverPole();
    s.timeZone = zone;
    s.gmtInstant = dateTimeFromJulian(julianDate);
    deriveDeclinationCutoff(s);
    deriveFromGmtInstant(s);
    return s;
}

double julianOf(int y, int m, int d, double hours) {
    return dayNumberFromDate(static_cast<std::int16_t>(y), static_cast<std::int16_t>(m),
                             static_cast<std::int16_t>(d)) +
           hours / 24.0;
}

std::vector<std::string> eventsOf(const std::vector<AlmanacRow>& rows, const std::string& body) {
    std::vector<std::string> names;
    for (const AlmanacRow& r : rows) {
        if (r.body == body) names.push_back(eventName(r.event.kind));
    }
    return names;
}

bool has(const std::vector<std::string>& v, const char* name) {
    return std::find(v.begin(), v.end(), name) != v.end();
}

TEST(Almanac, PolarNightHasCivilTwilightButNoSunrise) {
    const PlanetTable planets = loadPlanets();
    const auto rows = computeAlmanac(planets, placeAt(69.6, 18.95, 1.0, julianOf(2026, 12, 21, 0.0)), 0.0);
    const auto sun = eventsOf(rows, "SUN");
    EXPECT_TRUE(has(sun, "civil-dawn"));
    EXPECT_TRUE(has(sun, "civil-dusk"));
    EXPECT_TRUE(has(sun, "always-down"));
    EXPECT_FALSE(has(sun, "rise"));
    EXPECT_FALSE(has(sun, "set"));
    // Midsummer there: the Sun never sets, no twilight at all.
    const auto summer =
        eventsOf(computeAlmanac(planets, placeAt(69.6, 18.95, 1.0, julianOf(2026, 6, 21, 0.0)), 0.0),
                 "SUN");
    EXPECT_TRUE(has(summer, "always-up"));
    EXPECT_FALSE(has(summer, "civil-dusk"));
    EXPECT_FALSE(has(summer, "set"));
}

TEST(Almanac, RowsAreSortedWithinTheDayAndThePhasesWithin30Days) {
    const PlanetTable planets = loadPlanets();
    const double from = julianOf(2026, 12, 13, 12.0);
    const auto rows = computeAlmanac(planets, placeAt(51.5, -0.12, 0.0, from), 0.0);
    int phases = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SkyEvent& e = rows[i].event;
        if (i > 0) {
            EXPECT_LE(rows[i - 1].event.julianDate, e.julianDate);
        }
        const bool phase = e.kind >= EventKind::NewMoon;
        phases += phase ? 1 : 0;
        EXPECT_GE(e.julianDate, from);
        EXPECT_LT(e.julianDate, from + (phase ? 30.0 : 1.0)) << eventName(e.kind);
    }
    EXPECT_EQ(phases, 4);
    // London in December: all of the Sun's ten events, each once.
    const auto sun = eventsOf(rows, "SUN");
    EXPECT_EQ(sun.size(), 9u);
    for (const char* name : {"rise", "transit", "set", "civil-dawn", "civil-dusk", "nautical-dawn",
                             "nautical-dusk", "astronomical-dawn", "astronomical-dusk"}) {
        EXPECT_EQ(std::count(sun.begin(), sun.end(), name), 1) << name;
    }
}

TEST(Almanac, LocalTimesEastAndWestOfTheDateLineAndTheDayTheClocksChange) {
    const PlanetTable planets = loadPlanets();
    struct Place {
        double latitude, longitude, zone;
        const char* name;
    };
    // The same Greenwich instant, 2026/1/10 0:00, is the 10th's afternoon
    // east of the date line and the 9th's afternoon west of it.
    const Place places[] = {{-36.85, 174.76, 12.0, "Auckland"}, {-13.83, -171.76, -11.0, "Apia"},
                            {21.3, -157.86, -10.0, "Honolulu"}, {-8.5, 179.2, 12.0, "Funafuti"}};
    const double from = julianOf(2026, 1, 10, 0.0);
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        const ViewSettings s = placeAt(p.latitude, p.longitude, p.zone, from);
        for (const AlmanacRow& row : computeAlmanac(planets, s, 0.0)) {
            if (row.body != "SUN") continue;
            const std::string local = almanacLocalTime(row.event.julianDate, s);
            const std::string gmt = almanacGmt(row.event.julianDate);
            int y, m, d, hh, mm;
            ASSERT_EQ(std::sscanf(local.c_str(), "%d/%d/%d %d:%d", &y, &m, &d, &hh, &mm), 5) << local;
            // A sunrise is in the local morning and a sunset in the evening.
            if (row.event.kind == EventKind::Rise) {
                EXPECT_TRUE(hh >= 4 && hh <= 8) << local;
            }
            if (row.event.kind == EventKind::Set) {
                EXPECT_TRUE(hh >= 17 && hh <= 21) << local;
            }
            // The date follows the zone: the 10th/11th east, the 9th/10th west.
            EXPECT_EQ(m, 1);
            EXPECT_TRUE(p.zone > 0 ? (d == 10 || d == 11) : (d == 9 || d == 10)) << local << " " << gmt;
        }
    }

    // The program's clock change is the daylight-saving setting: the same
    // events, each an hour later on the local clock, none lost or doubled
    // over the 24 hours that hold the change (London, 2026/3/29 0:00 GMT).
    ViewSettings winter = placeAt(51.5, -0.12, 0.0, julianOf(2026, 3, 29, 0.0));
    ViewSettings summer = winter;
    summer.daylightSaving = 1;
    deriveFromGmtInstant(summer);
    const auto a = computeAlmanac(planets, winter, 0.0);
    const auto b = computeAlmanac(planets, summer, 0.0);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].event.julianDate, b[i].event.julianDate);
        const std::string wl = almanacLocalTime(a[i].event.julianDate, winter);
        const std::string sl = almanacLocalTime(a[i].event.julianDate + 1.0 / 24.0, winter);
        EXPECT_EQ(almanacLocalTime(b[i].event.julianDate, summer), sl) << wl;
    }
}

TEST(Almanac, TimesRoundToTheMinuteAndSecondAcrossMidnight) {
    ViewSettings s = placeAt(0.0, 0.0, 2.0, 2461000.5);
    const double midnight = julianOf(2026, 1, 1, 0.0);
    EXPECT_EQ(almanacGmt(midnight - 0.4 / 86400.0), "2026/1/1 0:00:00");
    EXPECT_EQ(almanacGmt(midnight - 0.6 / 86400.0), "2025/12/31 23:59:59");
    EXPECT_EQ(almanacLocalTime(midnight - 2.0 / 24.0 - 29.0 / 86400.0, s), "2026/1/1 0:00");
    EXPECT_EQ(almanacLocalTime(midnight - 2.0 / 24.0 - 31.0 / 86400.0, s), "2025/12/31 23:59");
    s.daylightSaving = 1;
    EXPECT_EQ(almanacLocalTime(midnight, s), "2026/1/1 3:00");
}

TEST(MoonPhases, InOrderAQuarterMonthApartAndTheAge) {
    const PlanetTable planets = loadPlanets();
    const ElongationAt elongation = moonElongation(planets);
    double t = julianOf(2026, 1, 1, 0.0);
    double last = std::nan("");
    for (int i = 0; i < 12; ++i) {
        const int q = i % 4;
        const double next = nextPhase(elongation, t, q);
        EXPECT_GT(next, t);
        EXPECT_NEAR(std::remainder(elongation(next) - q * kPi / 2.0, kTwoPi), 0.0, 1e-5);
        if (!std::isnan(last)) {
            EXPECT_NEAR(next - last, 7.38, 1.3);
        }
        last = next;
        t = next;
    }
    const double newMoon = nextPhase(elongation, julianOf(2026, 1, 1, 0.0), 0);
    EXPECT_NEAR(moonAge(elongation, newMoon + 0.25), 0.25, 1e-4);
    const double age = moonAge(elongation, newMoon - 0.25);
    EXPECT_GT(age, 29.0);
    EXPECT_LT(age, 30.0);
}

// Against the independent reference of tools/events_reference.py, in one
// model; tolerances in minutes (the phases in minutes too).
void checkAgainstReference(bool precise, const std::map<std::string, double>& tolerance) {
    std::ifstream in(std::string(NOCTURO_TEST_FIXTURES) + "/events_reference.csv");
    ASSERT_TRUE(in) << "tests/fixtures/events_reference.csv";
    const PlanetTable planets = loadPlanets();
    const std::map<std::string, int> planetIndex = {
        {"mercury", 0}, {"venus", 1}, {"sun", kSunRecord}, {"mars", 3}, {"jupiter", 4},
        {"saturn", 5},  {"uranus", 6}, {"neptune", 7}};
    std::map<std::string, std::vector<double>> errors;
    std::map<std::string, std::vector<SkyEvent>> cache;
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("lat_deg", 0) == 0) continue;
        std::stringstream fields(line);
        std::vector<std::string> f;
        for (std::string x; std::getline(fields, x, ',');) f.push_back(x);
        ASSERT_EQ(f.size(), 7u) << line;
        const double lat = std::stod(f[0]);
        const double lon = std::stod(f[1]);
        const double from = std::stod(f[2]) + std::stod(f[3]) / 86400.0;
        const std::string& body = f[4];
        const std::string& event = f[5];
        const double truth = std::stod(f[6]);
        ++rows;
        ViewSettings s = placeAt(lat, lon, 0.0, from);
        s.precisePositions = precise ? 1 : 0;
        const bool phase = event == "new" || event == "first-quarter" || event == "full" ||
                           event == "last-quarter";
        double found = std::nan("");
        if (phase) {
            const int q = event == "new" ? 0 : event == "first-quarter" ? 1 : event == "full" ? 2 : 3;
            found = nextPhase(moonElongation(planets, s), from, q);
        } else {
            const std::string key = f[0] + f[1] + f[2] + f[3] + body;
            if (!cache.count(key)) {
                const SkyPointAt at = body == "moon" ? moonPointAt(s)
                                                     : planetPointAt(planets, planetIndex.at(body), s);
                EventOptions options;
                options.twilight = body == "sun";
                // A little either side: an event near the window's edge may fall
                // on the other side of it in the other model.
                cache[key] = findEvents(at, from - 0.05, from + 1.05, options);
            }
            double best = 1e9;
            for (const SkyEvent& e : cache[key]) {
                if (eventName(e.kind) == event && std::fabs(e.julianDate - truth) < std::fabs(best - truth)) {
                    best = e.julianDate;
                }
            }
            if (best < 1e8) found = best;
        }
        const std::string group = phase ? "phase" : (body == "sun" || body == "moon") ? body : "planet";
        ASSERT_FALSE(std::isnan(found)) << line;
        const double minutes = std::fabs(found - truth) * 1440.0;
        errors[group].push_back(minutes);
        if (group == "planet") errors["  " + body].push_back(minutes);
        EXPECT_LE(minutes, tolerance.at(group)) << line;
    }
    EXPECT_GE(rows, 200);
    for (auto& [group, list] : errors) {
        std::sort(list.begin(), list.end());
        std::printf("events reference (%s) %-6s n=%3zu median %.2f min, largest %.2f min\n",
                    precise ? "precise" : "classic", group.c_str(), list.size(),
                    list[list.size() / 2], list.back());
    }
}

TEST(EventsReference, ThePicturesModelAgreesWithinItsTolerances) {
    checkAgainstReference(false, {{"sun", 5.0}, {"moon", 8.0}, {"planet", 30.0}, {"phase", 120.0}});
}

TEST(EventsReference, PrecisePositionsAgreeWithinAMinuteOrTwo) {
    checkAgainstReference(true, {{"sun", 1.0}, {"moon", 1.0}, {"planet", 2.0}, {"phase", 5.0}});
}

}  // namespace
}  // namespace nocturo
