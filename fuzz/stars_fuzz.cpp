// The star catalogue reader on any file: a clear refusal that leaves the
// catalogue as it was, or a catalogue the sky computation can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/constellations.h"
#include "catalog/planets.h"
#include "catalog/stars.h"
#include "fuzz_support.h"
#include "sky/driver.h"
#include "sky/sky_invariants.h"

using namespace nocturo;
using fuzzsupport::fault;

namespace {

const PlanetTable& shippedPlanets() {
    static const PlanetTable planets = [] {
        PlanetTable p{};
        if (!loadPlanetCatalogue(std::string(NOCTURO_SOURCE_DATADIR) + "/planets.dat", p)) {
            fault("cannot read the shipped planets.dat");
        }
        return p;
    }();
    return planets;
}

// A catalogue that loaded goes through every level at two places, and each
// finished sky keeps every rule.
void computeWith(const std::vector<StarRecord>& stars, const std::uint8_t* data, std::size_t size) {
    AppState app;
    app.starBlock = stars;
    app.planets = shippedPlanets();
    setClockReader([] {
        ClockReading c;
        c.year = 1987;
        c.month = 6;
        c.day = 21;
        c.hour = 23;
        return c;
    });
    initialiseAppState(app);
    setClockReader({});
    app.zoom = 1;
    app.charWidth = 9;
    app.lineHeight = 15;
    ViewSettings& s = app.currentSettings;
    s.clientWidth = 640;
    s.clientHeight = 480;
    s.limitingMagnitude = 5.0;
    s.showConstellationNames = 1;
    // The first bytes choose the place and the projection, so that the
    // fuzzer can reach stars near any horizon.
    const std::uint32_t seed = size >= 4 ? data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24 : 0;
    s.location.first.setArcSeconds(static_cast<double>(seed % 648001) - 324000.0);
    s.location.second.setArcSeconds(static_cast<double>(seed % 1296000));
    s.horizonProjection = static_cast<std::int16_t>(seed >> 31);
    s.location.foldOverPole();
    deriveDeclinationCutoff(s);
    deriveFromLocalInstant(s);
    if (runUntilIdle(app) >= 1000000) fault("the driver did not finish");
    // A stage byte above 6 in the file means a star no level ever reaches.
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (stars[i].stage > kStageAwaitsPrecession) return;
    }
    const std::string broken = skycheck::checkFinishedSky(app);
    if (!broken.empty()) fault("finished sky: " + broken);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzzsupport::writeScratch("stars2.dat", data, size);

    // A catalogue already in place must survive a refused file untouched.
    std::vector<StarRecord> catalogue(3);
    catalogue[1].magnitude = 42.0f;
    const LoadResult r = loadStarCatalogue(path, catalogue);
    if (!r.ok) {
        if (r.message.empty() || r.message.find(path) == std::string::npos) {
            fault("a refusal that does not name the file: \"" + r.message + "\"");
        }
        if (catalogue.size() != 3 || catalogue[1].magnitude != 42.0f) fault("a refused file changed the catalogue");
        return 0;
    }

    // What loaded is a whole, sorted, finite catalogue with known constellations.
    if (catalogue.size() != static_cast<std::size_t>(kStarCount)) fault("wrong record count");
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const StarRecord& star = catalogue[i];
        if (!std::isfinite(star.rightAscension) || !std::isfinite(star.declination) ||
            !std::isfinite(star.magnitude)) {
            fault("record " + std::to_string(i) + " not finite");
        }
        if (star.constellation >= kConstellationCount) fault("constellation index out of range");
        if (i > 0 && star.magnitude < catalogue[i - 1].magnitude) fault("records out of order");
    }
    // The visible count is the leading run within the limit, for any limit.
    for (const double limit : {-30.0, -1.5, 0.0, 3.5, 5.0, 1e30}) {
        int expected = 0;
        for (const StarRecord& star : catalogue) {
            if (static_cast<double>(star.magnitude) <= limit) ++expected;
        }
        if (expected > INT16_MAX) expected = INT16_MAX;
        const std::int16_t n = countVisibleStars(catalogue.data(), kStarCount, 1, limit);
        if (n != expected) fault("countVisibleStars gave " + std::to_string(n) + " for " + std::to_string(expected));
    }
    computeWith(catalogue, data, size);
    return 0;
}
