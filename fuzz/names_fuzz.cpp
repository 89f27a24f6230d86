// The names file, boundary table and figures file readers, and the name resolver, on any
// input: a clear refusal or a table every lookup can use; any typed name
// resolves to objects that exist or to suggestions, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/constellations.h"
#include "catalog/resolver.h"
#include "catalog/skylines.h"
#include "catalog/starnames.h"
#include "fuzz_support.h"

using namespace nocturo;
using fuzzsupport::fault;

namespace {

const NameResolver& shippedResolver() {
    static const NameResolver resolver = [] {
        std::vector<StarName> names;
        std::string error;
        if (!loadStarNames(std::string(NOCTURO_SOURCE_DATADIR) + "/starnames.dat", names, error)) {
            fault("cannot read the shipped starnames.dat: " + error);
        }
        return NameResolver(names, {"Mercury", "Venus", "Earth", "Mars", "Jupiter", "Saturn",
                                    "Uranus", "Neptune", "Pluto"});
    }();
    return resolver;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<StarName> names;
    std::string error;
    if (parseStarNames(text, names, error)) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const StarName& s = names[i];
            if (s.record != static_cast<int>(i) || s.hr <= 0 || s.bayerIndex < 0 ||
                s.bayerIndex > 9 || s.constellation >= kConstellationCount) {
                fault("a names line read out of range");
            }
            if (starDesignation(s).empty()) fault("a star without a designation");
        }
        const NameResolver own(names, {});
        (void)own.resolve(text);
    } else if (error.empty() || !names.empty()) {
        fault("a refused names file without a message, or with names kept");
    }

    std::vector<BoundaryRow> rows;
    if (parseBoundaries(text, rows, error)) {
        for (double ra : {0.0, 6.5, 23.99}) {
            for (double dec : {-90.0, 0.0, 89.5}) {
                const int c = constellationAtB1875(rows, ra, dec);
                if (c < -1 || c >= kConstellationCount) fault("a constellation out of range");
            }
        }
    } else if (error.empty() || !rows.empty()) {
        fault("a refused boundary table without a message, or with rows kept");
    }

    // The figures and boundaries file: finite places in range, every polyline
    // starting anew, or a refusal with a message and nothing kept.
    SkyLineCatalogue lines;
    if (parseSkyLines(text, lines, error)) {
        for (const SkyPolylines* family : {&lines.figures, &lines.boundaries}) {
            if (family->points.size() != family->joinsPrevious.size()) fault("polyline arrays differ");
            if (!family->points.empty() && family->joinsPrevious[0] != 0) {
                fault("a polyline continues from nothing");
            }
            for (const StarRecord& p : family->points) {
                if (!(p.rightAscension >= 0.0f && p.rightAscension <= 6.2832f) ||
                    !(std::fabs(p.declination) <= 1.5708f)) {
                    fault("a line point out of range");
                }
            }
        }
    } else if (error.empty() || !lines.figures.points.empty() || !lines.boundaries.points.empty()) {
        fault("a refused lines file without a message, or with points kept");
    }

    const Resolution r = shippedResolver().resolve(text);
    if (!r.matches.empty() && !r.suggestions.empty()) fault("matches and suggestions together");
    if (r.suggestions.size() > 5) fault("more than five suggestions");
    for (const SkyObject& o : r.matches) {
        if (o.name.empty()) fault("an object without a name");
    }
    if (shippedResolver().complete(text, 8).size() > 8) fault("type-ahead past its limit");
    return 0;
}
