/*
 * Builds the CSV text of `--positions` for a finished sky. The header block comes first, then one
 * row per on-screen star, one per on-screen planet while planets are shown, one for the Moon while
 * it is shown and on screen, and one per constellation label. Every row keeps the header's column
 * order, and `moonColumns` pads the other rows with two empty columns while the Moon's columns
 * exist. In a time-lapse each row starts with the frame number and Greenwich instant, and only
 * frame 1 writes the header.
 */
#include "app/positions.h"

#include <algorithm>
#include <cstdio>

#include "kernel/textforms.h"
#include "render/objects.h"
#include "sky/stages.h"

namespace nocturo {

namespace {

// Degrees, to six decimals, of a stored float angle in radians.
std::string degrees(float radians) {
    char buffer[64];
    // Widened to double before the multiply; for example 0.5 radians prints as "28.647890".
    std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(radians) * (180.0 / kPi));
    return buffer;
}

// With the Moon on, every row carries its two columns, empty but for the Moon.
const char* moonColumns(const ViewSettings& s) { return s.showMoon != 0 ? ",," : ""; }

// The last two columns: the designation and the proper name, empty where none.
std::string nameColumns(const std::string& designation, const std::string& properName) {
    // The leading comma separates these columns from the y column, or from the Moon's padding,
    // before them.
    std::string out(1, ',');
    out.append(csvField(designation));
    out.push_back(',');
    out.append(csvField(properName));
    return out;
}

void addObjectRow(std::string& csv, const std::string& frameColumns, const char* kind, int index,
                  const std::string& name, const StarRecord& record, const char* tail,
                  const std::string& names) {
    char row[160];
    // Kind through y, then the Moon padding; the magnitude has two decimals and the screen
    // position is cut to whole pixels.
    std::snprintf(row, sizeof row, "%s,%d,%s,%.2f,%s,%s,%d,%d%s", kind, index,
                  csvField(name).c_str(), static_cast<double>(record.magnitude),
                  degrees(record.altitude).c_str(), degrees(record.azimuth).c_str(),
                  static_cast<int>(record.screenX), static_cast<int>(record.screenY), tail);
    (((csv += frameColumns) += row) += names) += '\n';
}

// The comment line (scale, projection, Greenwich instant) and the column names.
void addHeader(std::string& csv, const AppState& app, bool frameColumns) {
    const ViewSettings& s = app.drawnSettings;
    char header[160];
    // The scale is the sky radius times the zoom, both taken as whole numbers.
    std::snprintf(header, sizeof header,
                  "# scale=%d projection=%s gmt_day_number=%.1f gmt_time=%s\n",
                  static_cast<int>(app.skyRadius) * static_cast<int>(app.zoom),
                  s.horizonProjection != 0 ? "horizon" : "zenith", s.gmtInstant.dayNumber,
                  formatTimeOfDay(s.gmtInstant.timeOfDay).c_str());
    csv += header;
    if (frameColumns) csv += "frame,gmt,";
    csv += "kind,index,name,magnitude,altitude_deg,azimuth_deg,x,y";
    // These two header names match the two empty columns that `moonColumns` adds to every other
    // row.
    csv += s.showMoon != 0 ? ",illuminated,distance_km" : "";
    csv += ",designation,proper_name\n";
}

}  // namespace

std::string formatPositions(const AppState& app, PositionsFrame frame) {
    const ViewSettings& s = app.drawnSettings;
    std::string csv;
    // A frame's number and Greenwich instant, as the program shows a date and
    // a time, so that --gmt --date and --time read it back.
    const std::string frameColumns =
        frame.number == 0 ? std::string()
                          : std::to_string(frame.number) + "," + formatDate(s.gmtInstant) + " " +
                                formatTimeOfDay(s.gmtInstant.timeOfDay) + ",";
    // A single picture (0) and the first frame (1) write the header; later frames append to the
    // same text stream without one.
    if (frame.number <= 1) addHeader(csv, app, frame.number != 0);
    const char* tail = moonColumns(s);

    // Clamped to the block's size as well, so that `i` always indexes inside `starBlock`.
    const int stars = std::min<int>(app.visibleStarCount, static_cast<int>(app.starBlock.size()));
    for (int i = 0; i < stars; ++i) {
        const StarRecord& star = app.starBlock[static_cast<std::size_t>(i)];
        if (star.stage != kStageOnScreen) continue;
        const int c = star.constellation;
        // A constellation index outside the table leaves the name column empty.
        const char* code = c >= 0 && c < kConstellationCount
                               ? app.constellations[static_cast<std::size_t>(c)].code
                               : "";
        // Kept when a star has no name record, so that the row still has both name columns.
        std::string names = ",,";
        if (static_cast<std::size_t>(i) < app.starNames.size()) {
            const StarName& n = app.starNames[static_cast<std::size_t>(i)];
            // Only the first proper name is written.
            names = nameColumns(starDesignation(n), n.properNames.empty() ? "" : n.properNames.front());
        }
        addObjectRow(csv, frameColumns, "star", i, code, star, tail, names);
    }
    if (s.showPlanets != 0) {
        for (int i = 0; i < kPlanetCount; ++i) {
            const PlanetRecord& body = app.planets[static_cast<std::size_t>(i)];
            if (body.stage != kStageOnScreen) continue;
            addObjectRow(csv, frameColumns, "planet", i, planetLabel(app.planets, i), body, tail,
                         nameColumns("", i == 2 ? "Sun" : body.name));
        }
    }
    if (s.showMoon != 0 && app.moon.stage == kStageOnScreen) {
        const MoonRecord& moon = app.moon;
        char row[160];
        // Written directly because the Moon has no magnitude and fills the illuminated and
        // distance columns itself. Illumination has four decimals and distance one.
        std::snprintf(row, sizeof row, "moon,0,Moon,,%s,%s,%d,%d,%.4f,%.1f,,Moon\n",
                      degrees(moon.altitude).c_str(), degrees(moon.azimuth).c_str(),
                      static_cast<int>(moon.screenX), static_cast<int>(moon.screenY),
                      moon.illuminated, moon.distanceKm);
        (csv += frameColumns) += row;
    }
    for (int i = 0; i < kConstellationCount; ++i) {
        const ConstellationEntry& entry = app.constellations[static_cast<std::size_t>(i)];
        // Only constellations with at least one placed label get a row.
        if (entry.labelCount <= 0) continue;
        char row[96];
        // A label has no magnitude, altitude or azimuth, so those three columns stay empty.
        std::snprintf(row, sizeof row, "label,%d,%s,,,,%d,%d%s", i, csvField(entry.code).c_str(),
                      static_cast<int>(entry.labelX), static_cast<int>(entry.labelY), tail);
        (((csv += frameColumns) += row) += nameColumns("", entry.name)) += '\n';
    }
    return csv;
}

}  // namespace nocturo
