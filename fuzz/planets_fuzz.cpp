// The planet catalogue reader on any text: a clear refusal that leaves the
// table as it was, or elements the planet computation can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "catalog/planets.h"
#include "fuzz_support.h"
#include "sky/planetpositions.h"
#include "sky/settings.h"
#include "sky/stages.h"

using namespace nocturo;
using fuzzsupport::fault;

namespace {

bool finiteRecord(const StarRecord& r) {
    return std::isfinite(r.raOfDate) && std::isfinite(r.decOfDate) && std::isfinite(r.altitude) &&
           std::isfinite(r.azimuth);
}

// Loaded elements give a finite position of date for every body, in any
// year, and a projected point within the view.
void computeWith(PlanetTable planets) {
    for (const int year : {-999, 1, 2000, 3000}) {
        ViewSettings s;
        s.showPlanets = 1;
        s.horizonProjection = year == 2000 ? 0 : 1;
        s.location.first = Angle45;
        s.localInstant.dayNumber = dayNumberFromDate(static_cast<std::int16_t>(year), 3, 21);
        deriveDeclinationCutoff(s);
        deriveFromLocalInstant(s);
        computePlanetPositions(planets, s, 4, 300);
        computePlanetPositions(planets, s, 3, 300);
        for (int i = 0; i < kPlanetCount; ++i) {
            const PlanetRecord& body = planets[static_cast<std::size_t>(i)];
            if (!finiteRecord(body)) fault("body " + std::to_string(i) + " not finite in year " + std::to_string(year));
            if (body.stage != kStageOnScreen && body.stage != kStageAwaitsProjection &&
                body.stage != kStageAwaitsHorizontal && body.stage != kStageAwaitsLatitude) {
                fault("body " + std::to_string(i) + " has stage " + std::to_string(body.stage));
            }
            if (body.stage == kStageOnScreen && (std::abs(body.screenX) > 301 || std::abs(body.screenY) > 301)) {
                fault("body " + std::to_string(i) + " drawn outside the view");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzsupport::writeScratch("planets.dat", data, size);

    PlanetTable table{};
    std::strcpy(table[4].name, "Sentinel");
    table[4].period = 42.0;
    const PlanetTable before = table;
    const LoadResult r = loadPlanetCatalogue(path, table);
    if (!r.ok) {
        if (r.message.empty() || r.message.find(path) == std::string::npos) {
            fault("a refusal that does not name the file: \"" + r.message + "\"");
        }
        if (std::memcmp(&table[4], &before[4], sizeof(PlanetRecord)) != 0 ||
            std::strcmp(table[0].name, "") != 0) {
            fault("a refused file changed the table");
        }
        return 0;
    }
    for (int i = 0; i < kPlanetCount; ++i) {
        const PlanetRecord& p = table[static_cast<std::size_t>(i)];
        if (strnlen(p.name, kPlanetNameSize) >= static_cast<std::size_t>(kPlanetNameSize)) fault("name not terminated");
        if (p.name[0] == '\0') fault("empty name");
        const double values[] = {p.epochYear, p.period, p.longitudeAtEpoch, p.perihelionLongitude,
                                 p.eccentricity, p.semiMajorAxis, p.inclination, p.nodeLongitude,
                                 p.diameterAt1AU, p.magnitudeAt1AU};
        for (const double v : values) {
            if (!std::isfinite(v)) fault("element not finite");
        }
        if (!(p.period > 0.0) || !(p.eccentricity >= 0.0 && p.eccentricity < 1.0) || !(p.semiMajorAxis > 0.0)) {
            fault("elements the orbit cannot use");
        }
        if (p.stage != kStageAwaitsPrecession) fault("stage not the catalogue's");
        // Labels are bounded however the name was written.
        if (std::strlen(planetLabel(table, i)) >= static_cast<std::size_t>(kPlanetNameSize)) fault("label too long");
    }
    computeWith(table);
    return 0;
}
