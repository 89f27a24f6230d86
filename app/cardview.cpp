#include "app/cardview.h"

#include <cmath>
#include <cstdio>

#include "kernel/textforms.h"

namespace nocturo {

std::string objectTitle(const AppState& app, ObjectKind kind, int index) {
    switch (kind) {
        case ObjectKind::star: {
            if (index < 0 || static_cast<std::size_t>(index) >= app.starNames.size()) {
                return "Star " + std::to_string(index);
            }
            const StarName& n = app.starNames[static_cast<std::size_t>(index)];
            const std::string designation = starDesignation(n);
            if (n.properNames.empty()) return designation;
            return n.properNames.front() + " (" + designation + ")";
        }
        case ObjectKind::sun: return "Sun";
        case ObjectKind::moon: return "Moon";
        case ObjectKind::planet:
            if (index >= 0 && index < kPlanetCount) return app.planets[static_cast<std::size_t>(index)].name;
            return "Planet";
        case ObjectKind::constellation:
            if (index >= 0 && index < kConstellationCount) {
                return app.constellations[static_cast<std::size_t>(index)].name;
            }
            return "Constellation";
    }
    return {};
}

namespace {

const StarRecord* recordOf(const AppState& app, const SkyObject& o) {
    switch (o.kind) {
        case ObjectKind::star:
            if (o.index >= 0 && o.index < app.visibleStarCount) return &app.starBlock[static_cast<std::size_t>(o.index)];
            return nullptr;
        case ObjectKind::sun:
        case ObjectKind::planet:
            if (o.index >= 0 && o.index < kPlanetCount) return &app.planets[static_cast<std::size_t>(o.index)];
            return nullptr;
        case ObjectKind::moon: return &app.moon;
        default: return nullptr;
    }
}

}  // namespace

bool objectDirection(const AppState& app, const SkyObject& object, double& altitude,
                     double& azimuth) {
    const StarRecord* r = recordOf(app, object);
    if (r == nullptr || r->stage > 3) return false;
    altitude = r->altitude;
    azimuth = r->azimuth;
    return true;
}

CardView makeCardView(const AppState& app, const SkySelection& selection) {
    CardView view;
    char line[160];
    if (selection.what == SkySelection::What::place) {
        view.title = "Sky";
        std::snprintf(line, sizeof line, "Sky point\nright ascension (of date): %.4f h\ndeclination (of date): %.3f deg\n",
                      selection.rightAscension * 12.0 / kPi, selection.declination * 180.0 / kPi);
        view.text = line;
        return view;
    }
    view.title = objectTitle(app, selection.object.kind, selection.object.index);
    view.text = view.title + "\n";
    double alt = 0, az = 0;
    if (objectDirection(app, selection.object, alt, az)) {
        std::snprintf(line, sizeof line, "altitude: %.2f deg\nazimuth: %.2f deg\n", alt * 180.0 / kPi,
                      az * 180.0 / kPi);
        view.text += line;
    }
    return view;
}

bool selectionRise(const AppState&, const SkySelection&, double&) { return false; }

}  // namespace nocturo
