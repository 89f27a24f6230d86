// What the window shows of a selection: the name under the pointer, and the
// object card's title, text and next rise for the card window and the
// clipboard. Plain text, no widgets.
#pragma once

#include <string>

#include "catalog/resolver.h"
#include "sky/appstate.h"
#include "sky/objectfacts.h"

namespace nocturo {

// What the user has picked in the sky.
struct SkySelection {
    bool active = false;
    PickedObject picked;
    // Its place of date at the last card (radians), to mark a point of empty
    // sky, a constellation or a star fainter than the drawn ones.
    bool placeKnown = false;
    double rightAscensionOfDate = 0.0;
    double declinationOfDate = 0.0;
};

// "Betelgeuse (α Ori)", "Mars", "Sun", "Moon": the name a tool tip shows.
std::string objectTitle(const AppState& app, ObjectKind kind, int index);

// What was hit, as a pick.
PickedObject pickedFromHit(ObjectKind kind, int index);

// The kind the hit test and the ring know an object by; false for a point
// or a constellation, which are marked by their place.
bool drawnKind(const PickedObject& picked, ObjectKind& kind);

struct CardView {
    std::string title;           // the window's title: the object's name
    std::string text;            // the whole card, "Label: value" lines, as copied
    float altitude = 0.0f;       // radians, as the picture stores it
    float azimuth = 0.0f;
    bool riseOffered = false;    // below the horizon now, and it rises
    double riseJulianDate = 0.0; // then (universal time)
    std::string riseWhen;        // as the card writes it
};

// The card of the selection for the drawn settings; keeps the selection's
// place of date up to date. Without events (rise, transit and set, the
// costly part) for the quick refreshes while time runs.
CardView makeCardView(const AppState& app, SkySelection& selection, bool withEvents = true);

}  // namespace nocturo
