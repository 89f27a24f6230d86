// The object card: what the window shows for a picked object, what Copy puts
// on the clipboard and what --info prints. Formatted here once, without
// widgets, from the facts the sky computes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sky/appstate.h"
#include "sky/objectfacts.h"

namespace nocturo {

struct CardLine {
    std::string key;    // stable, for scripts and JSON: "altitude", "right_ascension_j2000"
    std::string label;  // for people: "Altitude", "Right ascension (J2000)"
    std::string value;  // as shown: "+23.4568°"
    // The value as a plain number where it is one, for JSON: written under
    // key_unit beside the text ("altitude_deg"), or in place of the text
    // when the unit is empty ("magnitude").
    std::optional<double> number;
    std::string unit;
};

struct ObjectCard {
    std::string title;             // the object's name
    std::vector<CardLine> lines;   // in order; the first is the name
    ObjectFacts facts;             // the numbers behind the lines
    // The next rise when the object is below the horizon now (Julian date, UT),
    // for "set the instant to then".
    std::optional<double> riseJulianDate;
};

// The card for the drawn settings of app (see computeObjectFacts). Without
// events the visibility, rise, transit and set lines are left out: the
// events cost the most (tens of milliseconds, hundreds with precise
// positions), the rest well under a millisecond.
ObjectCard makeObjectCard(const AppState& app, const PickedObject& picked, double horizon = 0.0,
                          bool withEvents = true);

// "key: value" lines, the first "name: ...". With labels, "Label: value" (for
// people: the clipboard).
std::string cardText(const ObjectCard& card, bool labels = false);

// One JSON object, keys in card order: every line's text, and beside it
// its number ("altitude": "+23.46°", "altitude_deg": 23.4567).
std::string cardJson(const ObjectCard& card);

// --info: the card of the object a typed name names (any of the resolver's
// forms), for the drawn settings of app. False with a message when the name
// names nothing (the nearest names offered) or several objects (each listed
// by a name that names it alone).
bool cardForName(const AppState& app, const std::string& name, double horizon, ObjectCard& card,
                 std::string& error);

// The card line with a key, or null.
const CardLine* findCardLine(const ObjectCard& card, const std::string& key);

}  // namespace nocturo
