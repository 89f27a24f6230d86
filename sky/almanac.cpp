/*
 * Turns the positions the sky is drawn with into functions of a Julian date that give a body's
 * altitude, azimuth, hour angle and semi-diameter for the settings' place, and uses them for the
 * almanac, the night chart and their text forms. Each maker picks the classic or the precise model
 * once, when it is called, and returns a closure that holds by value what it needs: the place's
 * clock, a body record, or a shared copy of the planet elements. computeAlmanac hands these
 * closures to findEvents and nextPhase and merges the results into rows sorted by time.
 * computeNightChart samples the same closures evenly over one noon-to-noon day, and the formatters
 * render rows as CSV or as an aligned table.
 */
#include "sky/almanac.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "kernel/textforms.h"
#include "kernel/transforms.h"
#include "sky/appstate.h"
#include "sky/moon.h"
#include "sky/planetpositions.h"
#include "sky/precise.h"
#include "sky/stages.h"

namespace nocturo {

namespace {

// Used for the Moon's semi-diameter, asin(radius / distance), in radians.
constexpr double kMoonRadiusKm = 1737.4;

// The observer's latitude and the local sidereal time of an instant, as the
// settings derive them: the apparent one with precise positions.
struct PlaceClock {
    // Already converted to signed radians, the form pointOf takes.
    double latitude = 0.0;
    Angle longitude;
    bool precise = false;
    // The precise branch builds a scratch settings with only the precise flag and the instant set,
    // so modelSiderealTime depends on nothing else in the place's settings.
    double localSiderealTime(const DateTime& gmt) const {
        if (!precise) return (siderealTime(gmt) + longitude).radians();
        ViewSettings s;
        s.precisePositions = 1;
        s.gmtInstant = gmt;
        return (modelSiderealTime(s) + longitude).radians();
    }
};

// The longitude stays an Angle so it is added to the sidereal time before the sum is turned into
// radians.
PlaceClock placeClock(const ViewSettings& place) {
    return {signedRadians(place.location.first), place.location.second, precisePositions(place)};
}

// The usual conversion from right ascension and declination to horizon coordinates, using the hour
// angle h = LST − RA. Rounding can push sinAlt just past ±1, where asin would return NaN, so it is
// clamped first.
SkyPoint pointOf(double ra, double dec, double latitude, double lst, double semiDiameter) {
    const double h = lst - ra;
    const double sinAlt =
        std::sin(latitude) * std::sin(dec) + std::cos(latitude) * std::cos(dec) * std::cos(h);
    SkyPoint p;
    p.altitude = std::asin(std::fmax(-1.0, std::fmin(1.0, sinAlt)));
    // Azimuth runs from north through east. A body on the meridian south of the zenith has h = 0
    // and dec below the latitude, so atan2(±0, sin(dec − latitude) < 0) gives ±π. The wrap below
    // turns that into π, due south, and keeps every result in [0, 2π).
    double az = std::atan2(-std::cos(dec) * std::sin(h),
                           std::sin(dec) * std::cos(latitude) -
                               std::cos(dec) * std::sin(latitude) * std::cos(h));
    if (az < 0.0) az += kTwoPi;
    p.azimuth = az;
    p.hourAngle = wrapHalfTurn(h);
    p.semiDiameter = semiDiameter;
    return p;
}

// Precise positions: the Sun and the planets as the picture places them at
// the full instant (ERFA within its ranges, the elements outside them).
SkyPointAt preciseBodyPointAt(const PlanetTable& planets, int index, const ViewSettings& place) {
    // The elements are copied once into a shared read-only table. Each evaluation copies them
    // again into placed, so no evaluation sees another one's results.
    auto elements = std::make_shared<const PlanetTable>(planets);
    const PlaceClock clock = placeClock(place);
    const auto i = static_cast<std::size_t>(std::clamp(index, 0, kPlanetCount - 1));
    // Only the Sun record gets a disc size; the planets are treated as points for rising and
    // setting.
    const double semiDiameter = index == kSunRecord ? kSunSemiDiameter : 0.0;
    return [elements, place, clock, i, semiDiameter](double julianDate) {
        ViewSettings s = place;
        s.gmtInstant = dateTimeFromJulian(julianDate);
        s.showPlanets = 1;
        PlanetTable placed = *elements;
        // Each call recomputes at the full instant: first the classic places, then
        // placeBodiesPrecisely refines them.
        computePlanetPositions(placed, s, LevelHorizontal, 1);
        placeBodiesPrecisely(placed, s, 1);
        return pointOf(placed[i].raOfDate, placed[i].decOfDate, clock.latitude,
                       clock.localSiderealTime(s.gmtInstant), semiDiameter);
    };
}

// The planets' places of date for the day of an instant: the picture's
// model moves them once a day, so one computation serves the whole day.
struct PlanetDayCache {
    PlanetTable elements;
    PlanetTable placed;
    // NaN compares unequal to every day number, so the first call to at always computes.
    double dayNumber = std::nan("");
    const PlanetTable& at(const DateTime& gmt) {
        if (gmt.dayNumber != dayNumber) {
            // Each recomputation starts again from the unplaced elements, so one day's result
            // never builds on the previous day's.
            placed = elements;
            ViewSettings s;
            s.gmtInstant = gmt;
            s.showPlanets = 1;
            computePlanetPositions(placed, s, LevelHorizontal, 1);
            dayNumber = gmt.dayNumber;
        }
        // The returned reference only reflects the requested day until at is next called for a
        // different day.
        return placed;
    }
};

// Example: 1 radian prints as "57.30". A tiny negative angle such as −0.00001 rad would print as
// "-0.00" and is shown as "0.00" instead.
std::string degreesText(double radians) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", radians * (180.0 / kPi));
    // No "-0.00".
    if (std::string(buffer) == "-0.00") return "0.00";
    return buffer;
}

}  // namespace

SkyPointAt planetPointAt(const PlanetTable& planets, int index, const ViewSettings& place) {
    // The Sun always goes through sunPointAt, so its place is taken at the full instant rather
    // than once a day.
    if (index == kSunRecord) return sunPointAt(planets, place);
    if (precisePositions(place)) return preciseBodyPointAt(planets, index, place);
    // For classic planets, the closure holds the day cache through a shared pointer. Copies of the
    // returned function therefore share one cache, and the planet table is recomputed only when
    // the evaluated day changes.
    auto cache = std::make_shared<PlanetDayCache>();
    cache->elements = planets;
    const PlaceClock clock = placeClock(place);
    const int i = std::clamp(index, 0, kPlanetCount - 1);
    const double semiDiameter = i == kSunRecord ? kSunSemiDiameter : 0.0;
    return [cache, clock, i, semiDiameter](double julianDate) {
        const DateTime gmt = dateTimeFromJulian(julianDate);
        const PlanetRecord& body = cache->at(gmt)[static_cast<std::size_t>(i)];
        return pointOf(body.raOfDate, body.decOfDate, clock.latitude, clock.localSiderealTime(gmt),
                       semiDiameter);
    };
}

SkyPointAt sunPointAt(const PlanetTable& planets, const ViewSettings& place) {
    if (precisePositions(place)) return preciseBodyPointAt(planets, kSunRecord, place);
    // The Sun record is copied, so the closure does not depend on the caller's table staying
    // alive.
    const PlanetRecord earth = planets[kSunRecord];
    const PlaceClock clock = placeClock(place);
    return [earth, clock](double julianDate) {
        const DateTime gmt = dateTimeFromJulian(julianDate);
        // sunForPhase takes terrestrial time: the Julian date plus ΔT for that year, converted
        // from seconds to days.
        const double terrestrialTime =
            julianDate + deltaTSeconds(decimalYear(julianDate)) / 86400.0;
        AnglePair ecliptic;
        // Only the ecliptic longitude is set; the latitude keeps the pair's default value. The
        // conversion returns declination first and right ascension second, which is the order
        // pointOf is called with.
        ecliptic.second.setRadians(sunForPhase(earth, terrestrialTime).longitude);
        const AnglePair equatorial = eclipticToEquatorial(ecliptic);
        return pointOf(equatorial.second.radians(), signedRadians(equatorial.first), clock.latitude,
                       clock.localSiderealTime(gmt), kSunSemiDiameter);
    };
}

SkyPointAt moonPointAt(const ViewSettings& place) {
    const PlaceClock clock = placeClock(place);
    if (clock.precise) {
        // Topocentric on the true equator of date, as the picture draws it.
        return [place, clock](double julianDate) {
            ViewSettings s = place;
            s.gmtInstant = dateTimeFromJulian(julianDate);
            s.showMoon = 1;
            MoonRecord moon;
            computeMoonPosition(moon, PlanetRecord{}, s, LevelHorizontal, 1);
            // Example: at 384,400 km this gives about 0.00452 rad, roughly 15.5 arc-minutes. A
            // distance not above the radius, or a NaN distance, gives 0 instead of an asin domain
            // error.
            const double semiDiameter =
                moon.distanceKm > kMoonRadiusKm ? std::asin(kMoonRadiusKm / moon.distanceKm) : 0.0;
            return pointOf(moon.raOfDate, moon.decOfDate, clock.latitude,
                           clock.localSiderealTime(s.gmtInstant), semiDiameter);
        };
    }
    return [clock](double julianDate) {
        const DateTime gmt = dateTimeFromJulian(julianDate);
        const MoonGeocentric geo = geocentricMoon(gmt);
        // The sidereal time is computed once and used both for the topocentric shift and for the
        // horizon conversion.
        const double lst = clock.localSiderealTime(gmt);
        const Topocentric topo = topocentricPlace(geo.rightAscension, geo.declination,
                                                  geo.distanceKm, clock.latitude, lst);
        const double semiDiameter =
            geo.distanceKm > kMoonRadiusKm ? std::asin(kMoonRadiusKm / geo.distanceKm) : 0.0;
        return pointOf(topo.rightAscension, topo.declination, clock.latitude, lst, semiDiameter);
    };
}

SkyPointAt starPointAt(const StarRecord& star, const ViewSettings& place, const StarMotion* motion) {
    const PlaceClock clock = placeClock(place);
    if (clock.precise) {
        const bool moving = motion != nullptr;
        // The motion is copied so the closure does not keep the caller's pointer; moving records
        // whether to pass it at all.
        const StarMotion m = moving ? *motion : StarMotion{};
        return [star, clock, moving, m](double julianDate) {
            const DateTime gmt = dateTimeFromJulian(julianDate);
            StarRecord ofDate = star;
            placeStarPrecisely(ofDate, moving ? &m : nullptr, makePreciseFrame(gmt));
            return pointOf(ofDate.raOfDate, ofDate.decOfDate, clock.latitude,
                           clock.localSiderealTime(gmt), 0.0);
        };
    }
    return [star, clock](double julianDate) {
        const DateTime gmt = dateTimeFromJulian(julianDate);
        StarRecord ofDate = star;
        // The scratch settings carries only the instant, so the star is precessed to the evaluated
        // date, not to the settings' own instant.
        ViewSettings s;
        s.gmtInstant = gmt;
        precessStar(ofDate, s);
        return pointOf(ofDate.raOfDate, ofDate.decOfDate, clock.latitude,
                       clock.localSiderealTime(gmt), 0.0);
    };
}

ElongationAt moonElongation(const PlanetTable& planets, const ViewSettings& settings) {
    // Without precise positions, the classic function is returned as it is.
    if (!precisePositions(settings)) return moonElongation(planets);
    const ElongationAt classic = moonElongation(planets);
    return [classic](double julianDate) {
        const double e = preciseMoonElongation(dateTimeFromJulian(julianDate));
        // If the precise elongation is not finite, the classic value for the same date is used
        // instead.
        return std::isfinite(e) ? e : classic(julianDate);
    };
}

ElongationAt moonElongation(const PlanetTable& planets) {
    const PlanetRecord earth = planets[kSunRecord];
    return [earth](double julianDate) {
        const MoonGeocentric geo = geocentricMoon(dateTimeFromJulian(julianDate));
        // The Sun is taken at the Moon's terrestrial time, so both longitudes refer to the same
        // instant. The difference is not wrapped into any range.
        const SunPlace sun = sunForPhase(earth, geo.terrestrialTime);
        return geo.eclipticLongitude - sun.longitude;
    };
}

std::vector<AlmanacRow> computeAlmanac(const PlanetTable& planets, const ViewSettings& settings,
                                       double horizon) {
    std::vector<AlmanacRow> rows;
    // Rises, transits and sets are searched over one day starting from the settings' instant.
    const double from = julianFromDateTime(settings.gmtInstant);
    const double to = from + kAlmanacDays;
    const auto add = [&rows](const std::string& body, const std::vector<SkyEvent>& events) {
        for (const SkyEvent& e : events) rows.push_back({body, e});
    };

    EventOptions options;
    options.horizon = horizon;
    // Only the Sun's search asks for twilights; every other body uses the plain options with the
    // same horizon.
    EventOptions sunOptions = options;
    sunOptions.twilight = true;
    add(planetLabel(planets, kSunRecord),
        findEvents(planetPointAt(planets, kSunRecord, settings), from, to, sunOptions));

    const SkyPointAt moon = moonPointAt(settings);
    add("Moon", findEvents(moon, from, to, options));
    const ElongationAt elongation = moonElongation(planets, settings);
    const EventKind phases[] = {EventKind::NewMoon, EventKind::FirstQuarter, EventKind::FullMoon,
                                EventKind::LastQuarter};
    // Each quarter's next time is kept only if it falls strictly after from and before kPhaseDays
    // have passed. Its sky point is the Moon's position at that time.
    for (int q = 0; q < 4; ++q) {
        const double t = nextPhase(elongation, from, q);
        if (t > from && t < from + kPhaseDays) rows.push_back({"Moon", {phases[q], t, moon(t)}});
    }

    for (int i = 0; i < kPlanetCount; ++i) {
        if (i == kSunRecord) continue;
        add(planetLabel(planets, i), findEvents(planetPointAt(planets, i, settings), from, to, options));
    }
    // stable_sort keeps events at equal times in the order they were added: the Sun, then the Moon
    // with its phases, then the planets in table order.
    std::stable_sort(rows.begin(), rows.end(), [](const AlmanacRow& a, const AlmanacRow& b) {
        return a.event.julianDate < b.event.julianDate;
    });
    return rows;
}

NightChart computeNightChart(const PlanetTable& planets, const ViewSettings& settings,
                             double horizon, int samples) {
    NightChart chart;
    chart.horizon = horizon;
    // Daylight saving adds one hour. A non-finite zone falls back to Greenwich.
    double zone = settings.timeZone + (settings.daylightSaving != 0 ? 1.0 : 0.0);
    if (!std::isfinite(zone)) zone = 0.0;
    chart.zoneHours = zone;
    // Local noon at or before the instant, in Greenwich terms.
    const double local = julianFromDateTime(settings.gmtInstant) + zone / 24.0;
    // A Julian date is whole at noon.
    chart.from = std::floor(local) - zone / 24.0;
    // Example: with zone +2 and instant JD 2460000.3 (19:12 GMT), local is 2460000.383, which
    // floors to 2460000.0. So from is 2459999.917, which is 10:00 GMT, local noon, and to is the
    // next local noon.
    chart.to = chart.from + 1.0;
    // At least two samples are taken, so n − 1 is never zero. Sample i lies at from + i/(n − 1)
    // day, so the first and last samples fall on the two noons; with n = 3 they are noon, midnight
    // and noon.
    const int n = std::max(2, samples);
    const auto track = [&](const std::string& body, const SkyPointAt& at) {
        AltitudeTrack t;
        t.body = body;
        for (int i = 0; i < n; ++i) {
            t.altitude.push_back(at(chart.from + (chart.to - chart.from) * i / (n - 1)).altitude);
        }
        chart.tracks.push_back(std::move(t));
    };
    track(planetLabel(planets, kSunRecord), sunPointAt(planets, settings));
    track("Moon", moonPointAt(settings));
    for (int i = 0; i < kPlanetCount; ++i) {
        if (i != kSunRecord) track(planetLabel(planets, i), planetPointAt(planets, i, settings));
    }
    return chart;
}

std::string almanacLocalTime(double julianDate, const ViewSettings& settings) {
    double offsetHours = settings.timeZone + (settings.daylightSaving != 0 ? 1.0 : 0.0);
    if (!std::isfinite(offsetHours)) offsetHours = 0.0;
    // To the nearest minute: 900 arc-seconds of time.
    const double local = julianDate + offsetHours / 24.0;
    // The time is rounded to whole minutes before converting back, so a time 59.6 seconds past a
    // minute carries into the next minute, and if needed the next hour or date.
    const double minutes = std::round(local * 1440.0);
    const DateTime instant = dateTimeFromJulian(minutes / 1440.0);
    // Minutes of the day: for example, 13:45 is 742,500 arc-seconds of time; divided by 900 that
    // is 825, printed as 825 / 60 = 13 and 825 % 60 = 45.
    const std::int32_t total = instant.timeOfDay.arcSeconds / 900;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %d:%02d", formatDate(instant).c_str(), total / 60,
                  total % 60);
    return buffer;
}

std::string almanacGmt(double julianDate) {
    // Rounded to the nearest second before formatting.
    const DateTime instant = dateTimeFromJulian(std::round(julianDate * 86400.0) / 86400.0);
    return formatDate(instant) + " " + formatTimeOfDay(instant.timeOfDay);
}

std::string formatAlmanacCsv(const std::vector<AlmanacRow>& rows, const ViewSettings& settings) {
    // One line per row, in the rows' order. Only the body goes through csvField; the other fields
    // are written as they are.
    std::string csv = "body,event,local,gmt,azimuth_deg,altitude_deg\n";
    for (const AlmanacRow& row : rows) {
        const SkyEvent& e = row.event;
        csv += csvField(row.body) + "," + eventName(e.kind) + "," +
               almanacLocalTime(e.julianDate, settings) + "," + almanacGmt(e.julianDate) + "," +
               degreesText(e.point.azimuth) + "," + degreesText(e.point.altitude) + "\n";
    }
    return csv;
}

std::string formatAlmanacTable(const std::vector<AlmanacRow>& rows, const ViewSettings& settings) {
    std::vector<std::vector<std::string>> cells;
    cells.push_back({"body", "event", "local", "gmt", "azimuth_deg", "altitude_deg"});
    for (const AlmanacRow& row : rows) {
        const SkyEvent& e = row.event;
        cells.push_back({row.body, eventName(e.kind), almanacLocalTime(e.julianDate, settings),
                         almanacGmt(e.julianDate), degreesText(e.point.azimuth),
                         degreesText(e.point.altitude)});
    }
    // Each column is as wide as its widest cell, header included; every line has six cells.
    std::vector<std::size_t> widths(6, 0);
    for (const auto& line : cells) {
        for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], line[c].size());
    }
    std::string text;
    for (const auto& line : cells) {
        std::string out;
        for (std::size_t c = 0; c < line.size(); ++c) {
            const std::string& cell = line[c];
            const std::string pad(widths[c] - cell.size(), ' ');
            // Numbers line up on the right, words on the left.
            out += c >= 4 ? pad + cell : cell + (c + 1 < line.size() ? pad : "");
            if (c + 1 < line.size()) out += "  ";
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        text += out + "\n";
    }
    return text;
}

}  // namespace nocturo
