/*
 * Turns the facts computed for a picked object into an ObjectCard, a list of lines that each carry
 * a stable key, a label, a display text and, where there is one, a plain number with its unit.
 * makeObjectCard builds those lines in a fixed order. cardText and cardJson are two renderings of
 * the same list. cardForName resolves a typed name to one object before building its card. The
 * helpers in the anonymous namespace format angles and join name lists, and findCardLine looks a
 * line up by key.
 */
#include "app/objectcard.h"

#include <cmath>
#include <cstdio>

#include "catalog/constellations.h"
#include "catalog/resolver.h"
#include "kernel/textforms.h"
#include "sky/almanac.h"

namespace nocturo {

namespace {

constexpr double kDegrees = 180.0 / kPi;

std::string printed(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// "05h 55m 10.3s", to a tenth of a second of time.
std::string hoursText(double radians) {
    // 864000 is the number of tenths of a second in 24 hours. Example: π/2 radians rounds to
    // 216000 tenths and prints "06h 00m 00.0s".
    double tenths = std::round(radians / kTwoPi * 864000.0);
    // fmod folds a value that rounds up to a full day back to 0. A negative angle such as -π/2
    // gives -216000, which the next line lifts to 648000, shown as 18h.
    tenths = std::fmod(tenths, 864000.0);
    if (tenths < 0.0) tenths += 864000.0;
    const long t = static_cast<long>(tenths);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02ldh %02ldm %02ld.%lds", t / 36000, t / 600 % 60,
                  t / 10 % 60, t % 10);
    return buffer;
}

// "+07° 24′ 25″", to the arc-second.
std::string signedDegreesText(double radians) {
    // The sign is taken apart and the magnitude is rounded to whole arc-seconds. Example: -0.1°
    // becomes 360 s and prints as "-00° 06′ 00″".
    const double seconds = std::round(std::fabs(radians) * kDegrees * 3600.0);
    const long s = static_cast<long>(seconds);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%c%02ld%s %02ld\xE2\x80\xB2 %02ld\xE2\x80\xB3",
                  radians < 0.0 && s > 0 ? '-' : '+', s / 3600, kDegreeSign, s / 60 % 60, s % 60);
    return buffer;
}

void add(ObjectCard& card, const char* key, const char* label, std::string value,
         std::optional<double> number = std::nullopt, const char* unit = "") {
    card.lines.push_back({key, label, std::move(value), number, unit});
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

const char* kindText(const ObjectFacts& f) {
    switch (f.picked.kind) {
        case PickKind::star:
            return "star";
        case PickKind::sun:
            return "the Sun";
        case PickKind::planet:
            // Only the planet with index 8 is labelled "dwarf planet"; every other planet index
            // gets "planet".
            return f.picked.index == 8 ? "dwarf planet" : "planet";
        case PickKind::moon:
            return "the Moon";
        case PickKind::constellation:
            return "constellation";
        case PickKind::point:
            break;
    }
    return "point of the sky";
}

std::string eventText(const std::optional<SkyEvent>& event, const NextEvents& events,
                      const ViewSettings& s) {
    // The always-up and always-down cases outrank any event found, so both rise and set read the
    // same on such a day.
    if (events.alwaysUp) return "never sets here";
    if (events.alwaysDown) return "never rises here";
    if (!event) return "none within two days";
    return almanacLocalTime(event->julianDate, s);
}

}  // namespace

ObjectCard makeObjectCard(const AppState& app, const PickedObject& picked, double horizon,
                          bool withEvents) {
    ObjectCard card;
    card.facts = computeObjectFacts(app, picked, horizon, withEvents);
    const ObjectFacts& f = card.facts;
    const ViewSettings& s = app.drawnSettings;
    card.title = f.name;
    // With no name the card keeps an empty title and no lines. cardForName relies on that empty
    // list to report "nothing to say".
    if (f.name.empty()) return card;

    add(card, "name", "Name", f.name);
    if (!f.designations.empty()) add(card, "designations", "Designations", joined(f.designations));
    if (!f.otherNames.empty()) add(card, "other_names", "Also called", joined(f.otherNames));
    add(card, "kind", "Kind", kindText(f));
    if (f.picked.kind == PickKind::constellation) {
        add(card, "code", "Code", kConstellationCodes[f.constellation]);
    }
    if (f.magnitude) add(card, "magnitude", "Magnitude", printed("%.2f", *f.magnitude), *f.magnitude);
    if (f.constellation >= 0 && f.constellation < kConstellationCount &&
        f.picked.kind != PickKind::constellation) {
        add(card, "constellation", "Constellation",
            std::string(kConstellationNames[f.constellation]) + " (" +
                kConstellationCodes[f.constellation] + ")");
    }
    // The number is in hours, so degrees are divided by 15. For example, 90° gives 6 hours,
    // matching the text "06h 00m 00.0s".
    add(card, "right_ascension_j2000", "Right ascension (J2000)", hoursText(f.rightAscensionJ2000),
        f.rightAscensionJ2000 * kDegrees / 15.0, "hours");
    add(card, "declination_j2000", "Declination (J2000)", signedDegreesText(f.declinationJ2000),
        f.declinationJ2000 * kDegrees, "deg");
    add(card, "right_ascension_of_date", "Right ascension (of date)",
        hoursText(f.rightAscensionOfDate), f.rightAscensionOfDate * kDegrees / 15.0, "hours");
    add(card, "declination_of_date", "Declination (of date)", signedDegreesText(f.declinationOfDate),
        f.declinationOfDate * kDegrees, "deg");
    // Altitude and azimuth are converted with an explicit cast to double before scaling to
    // degrees, so the number lines carry degrees.
    const double altitude = static_cast<double>(f.altitude) * kDegrees;
    const double azimuth = static_cast<double>(f.azimuth) * kDegrees;
    add(card, "altitude", "Altitude", printed("%+.2f", altitude) + kDegreeSign, altitude, "deg");
    add(card, "azimuth", "Azimuth", printed("%.2f", azimuth) + kDegreeSign, azimuth, "deg");

    // Points of the sky get no visibility or event lines, and neither does any card built without
    // events.
    if (f.picked.kind != PickKind::point && withEvents) {
        std::string where = f.aboveHorizon ? "above the horizon" : "below the horizon";
        if (!f.aboveHorizon) {
            if (f.events.alwaysDown) {
                where += "; never rises here";
            } else if (f.events.rise) {
                where += "; rises " + almanacLocalTime(f.events.rise->julianDate, s);
                // riseJulianDate is set only in this branch: the object is below the horizon, it
                // is not always down, and a rise was found.
                card.riseJulianDate = f.events.rise->julianDate;
            }
        } else if (f.events.alwaysUp) {
            where += "; never sets here";
        }
        add(card, "visibility", "Visibility", where);
        add(card, "rise", "Rise", eventText(f.events.rise, f.events, s));
        add(card, "transit", "Transit",
            f.events.transit ? almanacLocalTime(f.events.transit->julianDate, s)
                             : std::string("none within two days"));
        add(card, "set", "Set", eventText(f.events.set, f.events, s));
    }
    if (f.earthDistanceAu) {
        add(card, "distance_from_earth", "Distance from the Earth",
            printed("%.4f AU", *f.earthDistanceAu), *f.earthDistanceAu, "au");
    }
    if (f.sunDistanceAu) {
        add(card, "distance_from_sun", "Distance from the Sun", printed("%.4f AU", *f.sunDistanceAu),
            *f.sunDistanceAu, "au");
    }
    if (f.elongation) {
        const double degrees = *f.elongation * kDegrees;
        add(card, "elongation", "Elongation",
            printed("%.1f", degrees) + kDegreeSign + (f.elongationEast ? " east" : " west") +
                " of the Sun",
            f.elongationEast ? degrees : -degrees, "deg");
    }
    if (f.phaseAngle) add(card, "phase", "Phase", moonPhaseName(*f.phaseAngle));
    if (f.illuminated) {
        // The text is a whole percentage while the number stays a fraction from 0 to 1. For
        // example, 0.873 shows "87%" with number 0.873.
        add(card, "illuminated", "Illuminated", printed("%.0f%%", *f.illuminated * 100.0),
            *f.illuminated, "fraction");
    }
    if (f.ageDays) add(card, "age", "Age", printed("%.1f days", *f.ageDays), *f.ageDays, "days");
    if (f.moonDistanceKm) {
        add(card, "distance", "Distance", printed("%.0f km", *f.moonDistanceKm), *f.moonDistanceKm,
            "km");
    }
    add(card, "instant", "Instant", almanacLocalTime(f.instant, s) + " local, " +
                                        almanacGmt(f.instant) + " GMT");
    add(card, "positions", "Positions", s.precisePositions != 0 ? "precise" : "classic");
    return card;
}

std::string cardText(const ObjectCard& card, bool labels) {
    std::string out;
    for (const CardLine& line : card.lines) {
        // Keys by default give the script-friendly form; labels give the clipboard form.
        out += labels ? line.label : line.key;
        out += ": ";
        out += line.value;
        out += '\n';
    }
    return out;
}

namespace {

void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

}  // namespace

std::string cardJson(const ObjectCard& card) {
    std::string out = "{";
    bool first = true;
    for (const CardLine& line : card.lines) {
        // The first line opens without a comma. An empty card therefore yields "{}\n", and a
        // non-empty one closes on its own line.
        out += first ? "\n  " : ",\n  ";
        first = false;
        appendJsonString(out, line.key);
        out += ": ";
        // A line with a number that is NaN or infinite is written as text only, because JSON has
        // no literal for those values.
        const bool number = line.number && std::isfinite(*line.number);
        // The text is written unless a finite number with an empty unit replaces it. For example,
        // "magnitude" becomes a bare number, while "altitude" keeps "+23.46°" and adds
        // "altitude_deg".
        if (!number || !line.unit.empty()) appendJsonString(out, line.value);
        if (!number) continue;
        char buffer[64];
        // %.10g keeps ten significant digits, and writes large or small values in exponent form.
        std::snprintf(buffer, sizeof buffer, "%.10g", *line.number);
        if (!line.unit.empty()) {
            out += ",\n  ";
            appendJsonString(out, line.key + "_" + line.unit);
            out += ": ";
        }
        out += buffer;
    }
    out += first ? "}\n" : "\n}\n";
    return out;
}

bool cardForName(const AppState& app, const std::string& name, double horizon, ObjectCard& card,
                 std::string& error) {
    std::vector<std::string> planetNames;
    for (const PlanetRecord& body : app.planets) planetNames.emplace_back(body.name);
    // The resolver is built fresh on each call, from the star names and the names of the app's
    // planet records in their stored order.
    const NameResolver resolver(app.starNames, planetNames);
    const Resolution found = resolver.resolve(name);
    // Exactly one match gives a card. makeObjectCard is called here with its default of events
    // included.
    if (found.matches.size() == 1) {
        card = makeObjectCard(app, pickedFromSkyObject(found.matches.front()), horizon);
        if (!card.lines.empty()) return true;
        error = "nothing to say about \"" + name + "\"";
        return false;
    }
    if (found.matches.empty()) {
        error = "no star, planet or constellation is called \"" + name + "\"";
        if (!found.suggestions.empty()) error += "; did you mean " + joined(found.suggestions) + "?";
        return false;
    }
    // Several objects: each by a name of its own (a star by its HR number too).
    std::vector<std::string> candidates;
    for (const SkyObject& object : found.matches) {
        std::string candidate = object.name;
        const auto i = static_cast<std::size_t>(object.index);
        // The HR number is added only for a star whose index falls inside app.starNames, so a
        // duplicated star name can still be told apart.
        if (object.kind == ObjectKind::star && object.index >= 0 && i < app.starNames.size()) {
            candidate += " (HR " + std::to_string(app.starNames[i].hr) + ")";
        }
        candidates.push_back(candidate);
    }
    error = "\"" + name + "\" names " + std::to_string(found.matches.size()) +
            " objects: " + joined(candidates) + "; give one of them";
    return false;
}

const CardLine* findCardLine(const ObjectCard& card, const std::string& key) {
    for (const CardLine& line : card.lines) {
        if (line.key == key) return &line;
    }
    return nullptr;
}

}  // namespace nocturo
