// What the window shows of a selection: its name for the tool tip, the card's
// title and text, its direction and its next rise. Plain text, no widgets.
#pragma once

#include <string>

#include "catalog/resolver.h"
#include "sky/appstate.h"

namespace nocturo {

// What the user has picked in the sky: an object, or a point of empty sky
// (kept as its place of date, so that it turns with the sky).
struct SkySelection {
    enum class What { none, object, place };
    What what = What::none;
    SkyObject object;
    double rightAscension = 0.0;  // place only: radians, of date
    double declination = 0.0;
};

struct CardView {
    std::string title;        // the window's title: the object's name
    std::string text;         // the whole card, as copied
    bool riseOffered = false; // below the horizon now, and it rises
    std::string riseWhen;     // when, as the card writes it
};

// "Betelgeuse (α Ori)", "Mars", "Sun", "Moon": the name a tool tip shows.
std::string objectTitle(const AppState& app, ObjectKind kind, int index);

// The object's altitude and azimuth (radians) at the drawn instant and place.
bool objectDirection(const AppState& app, const SkyObject& object, double& altitude,
                     double& azimuth);

CardView makeCardView(const AppState& app, const SkySelection& selection);

// The Julian date (universal time) of the selected object's next rise.
bool selectionRise(const AppState& app, const SkySelection& selection, double& julianDate);

}  // namespace nocturo
