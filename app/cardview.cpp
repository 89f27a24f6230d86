/*
 * Turns the app state and a pick into the plain texts the window shows: tool-tip titles from a
 * kind and an index, picks from hit-test results, and the card view built from makeObjectCard.
 * makeCardView also writes the card's place of date back into the caller's SkySelection on each
 * call, so the selection follows the drawn settings.
 */
#include "app/cardview.h"

#include "app/objectcard.h"

namespace nocturo {

std::string objectTitle(const AppState& app, ObjectKind kind, int index) {
    switch (kind) {
        case ObjectKind::star: {
            // An index outside the star names gives an empty title rather than reading past the
            // list.
            if (index < 0 || static_cast<std::size_t>(index) >= app.starNames.size()) return {};
            const StarName& n = app.starNames[static_cast<std::size_t>(index)];
            const std::string designation = starDesignation(n);
            if (n.properNames.empty()) return designation;
            // Only the first proper name is used, followed by the designation in parentheses.
            return n.properNames.front() + " (" + designation + ")";
        }
        case ObjectKind::sun:
            return "Sun";
        case ObjectKind::moon:
            return "Moon";
        case ObjectKind::planet:
            if (index < 0 || index >= kPlanetCount) return {};
            // The Sun's record among the planets is titled "Sun" rather than by its stored name.
            return index == kSunRecord ? "Sun" : app.planets[static_cast<std::size_t>(index)].name;
        case ObjectKind::constellation:
            if (index < 0 || index >= kConstellationCount) return {};
            return app.constellations[static_cast<std::size_t>(index)].name;
    }
    // Reached only for a kind value outside the enumerators.
    return {};
}

PickedObject pickedFromHit(ObjectKind kind, int index) {
    SkyObject object;
    object.kind = kind;
    object.index = index;
    return pickedFromSkyObject(object);
}

bool drawnKind(const PickedObject& picked, ObjectKind& kind) {
    switch (picked.kind) {
        case PickKind::star: kind = ObjectKind::star; return true;
        case PickKind::sun: kind = ObjectKind::sun; return true;
        case PickKind::planet: kind = ObjectKind::planet; return true;
        case PickKind::moon: kind = ObjectKind::moon; return true;
        // Any other pick kind leaves kind unchanged and reports false.
        default: return false;
    }
}

CardView makeCardView(const AppState& app, SkySelection& selection, bool withEvents) {
    CardView view;
    // An inactive selection gives an empty view and leaves the selection's place untouched.
    if (!selection.active) return view;
    const ObjectCard card = makeObjectCard(app, selection.picked, 0.0, withEvents);
    view.title = card.title;
    view.text = cardText(card, true);
    view.altitude = card.facts.altitude;
    view.azimuth = card.facts.azimuth;
    if (card.riseJulianDate) {
        view.riseOffered = true;
        view.riseJulianDate = *card.riseJulianDate;
        // riseWhen stays empty when the card has a rise date but no "rise" line.
        if (const CardLine* rise = findCardLine(card, "rise")) view.riseWhen = rise->value;
    }
    // A card without lines marks the place as unknown; the stored place is still overwritten with
    // the card's values.
    selection.placeKnown = !card.lines.empty();
    selection.rightAscensionOfDate = card.facts.rightAscensionOfDate;
    selection.declinationOfDate = card.facts.declinationOfDate;
    return view;
}

}  // namespace nocturo
