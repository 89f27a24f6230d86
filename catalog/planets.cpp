#include "catalog/planets.h"

#include <cmath>
#include <cstring>

#include "catalog/textscan.h"

namespace nocturo {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kRadiansPerArcSecondOfDiameter = 4.84813681109536e-06;
constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr int kColumnCount = 10;

const char* const kColumnNames[kColumnCount] = {
    "epoch year",   "period",         "longitude at epoch", "perihelion longitude",
    "eccentricity", "semi-major axis", "inclination",       "node longitude",
    "diameter at 1 AU", "magnitude at 1 AU",
};

std::string columnText(int column) {
    return "column " + std::to_string(column + 1) + " (" + kColumnNames[column] + ")";
}

// Scans one line into record; "" when it scans, else what is wrong.
std::string scanPlanetLine(std::string_view line, bool firstLine, PlanetRecord& record) {
    using textscan::Scan;
    if (firstLine && textscan::isBlank(line)) return "blank line where the first record should be";
    textscan::Cursor cursor(line);
    if (!firstLine) cursor.skipSpace();

    std::string name;
    switch (cursor.name(kPlanetNameSize - 1, name)) {
    case Scan::ok:
        break;
    case Scan::tooLong:
        return "the name is longer than " + std::to_string(kPlanetNameSize - 1) + " characters";
    default:
        return line.find(',') == std::string_view::npos ? "no comma after the name"
                                                        : "the name is empty";
    }
    if (name.find('\0') != std::string::npos) return "the name holds a NUL byte";
    cursor.literal(',');

    double columns[kColumnCount] = {};
    for (int c = 0; c < kColumnCount; ++c) {
        cursor.skipSpace();
        const std::string_view before = cursor.rest();
        switch (cursor.number(columns[c])) {
        case Scan::ok:
            break;
        case Scan::outOfRange:
            return columnText(c) + " is out of range: " + textscan::quoteForMessage(before);
        default:
            return before.empty() ? columnText(c) + " is missing"
                                  : columnText(c) + " is not a number: " +
                                        textscan::quoteForMessage(before);
        }
        if (!std::isfinite(columns[c])) return columnText(c) + " is not a finite number";
    }
    cursor.skipSpace();
    if (!cursor.atEnd()) {
        return "text after the tenth number: " + textscan::quoteForMessage(cursor.rest());
    }

    // Values the orbit computation cannot use.
    if (!(columns[1] > 0.0)) {
        return "the period must be positive, not " + textscan::formatNumber(columns[1]);
    }
    if (!(columns[4] >= 0.0 && columns[4] < 1.0)) {
        return "the eccentricity must be at least 0 and below 1, not " +
               textscan::formatNumber(columns[4]);
    }
    if (!(columns[5] > 0.0)) {
        return "the semi-major axis must be positive, not " + textscan::formatNumber(columns[5]);
    }

    record = PlanetRecord{};
    std::memcpy(record.name, name.data(), name.size());
    record.epochYear = columns[0];
    record.period = columns[1];
    record.longitudeAtEpoch = columns[2] * kRadiansPerDegree;
    record.perihelionLongitude = columns[3] * kRadiansPerDegree;
    record.eccentricity = columns[4];
    record.semiMajorAxis = columns[5];
    record.inclination = columns[6] * kRadiansPerDegree;
    record.nodeLongitude = columns[7] * kRadiansPerDegree;
    record.diameterAt1AU = columns[8] * kRadiansPerArcSecondOfDiameter;
    record.magnitudeAt1AU = columns[9];
    record.magnitude = 0.0f;
    record.stage = kStageAwaitsPrecession;
    return "";
}

}  // namespace

std::string planetBitmapName(const PlanetTable& planets, int index) {
    return planetLabel(planets, index);
}

const char* planetLabel(const PlanetTable& planets, int index) {
    if (index == kSunRecord) return "SUN";
    if (index < 0 || index >= kPlanetCount) return "";
    return planets[index].name;
}

LoadResult loadPlanetCatalogue(const std::string& path, PlanetTable& planets) {
    std::string text;
    std::string error;
    if (!textscan::readFile(path, kMaxFileBytes, text, error)) return LoadResult::failure(error);

    std::vector<textscan::Line> lines;
    const bool complete =
        textscan::recordLines(textscan::splitLines(text), kPlanetCount, lines, error);
    PlanetTable loaded{};
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::string what = scanPlanetLine(lines[i].text, i == 0, loaded[i]);
        if (!what.empty()) {
            return LoadResult::failure(path + ": line " + std::to_string(lines[i].number) +
                                       " (record " + std::to_string(i + 1) + "): " + what);
        }
    }
    if (!complete) return LoadResult::failure(path + ": " + error);
    planets = loaded;
    return LoadResult::success();
}

}  // namespace nocturo
