#include "catalog/cities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "catalog/textscan.h"

namespace nocturo {

namespace {

constexpr std::size_t kMaxFileBytes = 256 * 1024;

unsigned char lowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

struct ScannedCity {
    std::string name;
    int latitudeDegrees = 0;
    int latitudeMinutes = 0;
    char latitudeLetter = 0;
    int longitudeDegrees = 0;
    int longitudeMinutes = 0;
    char longitudeLetter = 0;
    double timeZone = 0.0;
};

std::string integerFault(textscan::Scan scan, const char* what, std::string_view at) {
    if (scan == textscan::Scan::outOfRange) {
        return std::string("the ") + what + " are out of range: " + textscan::quoteForMessage(at);
    }
    if (at.empty()) return std::string("the ") + what + " are missing";
    return std::string("the ") + what + " are not a whole number: " +
           textscan::quoteForMessage(at);
}

// Reads "degrees, minutes" and the hemisphere letter that follows the minutes
// with no blank, then the comma after it ("%d, %d%c,").
std::string scanPlace(textscan::Cursor& cursor, const char* which, int& degrees, int& minutes,
                      char& letter) {
    using textscan::Scan;
    const std::string degreesText = std::string(which) + " degrees";
    const std::string minutesText = std::string(which) + " minutes";

    cursor.skipSpace();
    Scan scan = cursor.integer(degrees);
    if (scan != Scan::ok) return integerFault(scan, degreesText.c_str(), cursor.rest());
    if (!cursor.literal(',')) return "a comma must follow the " + degreesText;
    cursor.skipSpace();
    scan = cursor.integer(minutes);
    if (scan != Scan::ok) return integerFault(scan, minutesText.c_str(), cursor.rest());
    letter = 0;
    if (!cursor.character(letter) || !cursor.literal(',')) {
        if (letter == 0 || letter == ',' || textscan::isSpace(letter)) {
            return "the " + minutesText + " must be followed at once by a hemisphere letter";
        }
        return std::string("a comma must follow the ") + which + " hemisphere letter";
    }
    return "";
}

std::string scanCityLine(std::string_view line, bool firstLine, ScannedCity& city) {
    using textscan::Scan;
    if (firstLine && textscan::isBlank(line)) return "blank line where the first record should be";
    textscan::Cursor cursor(line);
    if (!firstLine) cursor.skipSpace();

    switch (cursor.name(kCityNameSize - 1, city.name)) {
    case Scan::ok:
        break;
    case Scan::tooLong:
        return "the name is longer than " + std::to_string(kCityNameSize - 1) + " characters";
    default:
        return line.find(',') == std::string_view::npos ? "no comma after the name"
                                                        : "the name is empty";
    }
    if (city.name.find('\0') != std::string::npos) return "the name holds a NUL byte";
    cursor.literal(',');

    std::string fault = scanPlace(cursor, "latitude", city.latitudeDegrees,
                                  city.latitudeMinutes, city.latitudeLetter);
    if (!fault.empty()) return fault;
    fault = scanPlace(cursor, "longitude", city.longitudeDegrees, city.longitudeMinutes,
                      city.longitudeLetter);
    if (!fault.empty()) return fault;

    cursor.skipSpace();
    const std::string_view zoneText = cursor.rest();
    switch (cursor.number(city.timeZone)) {
    case Scan::ok:
        break;
    case Scan::outOfRange:
        return "the time zone is out of range: " + textscan::quoteForMessage(zoneText);
    default:
        return zoneText.empty()
                   ? "the time zone is missing"
                   : "the time zone is not a number: " + textscan::quoteForMessage(zoneText);
    }
    if (!std::isfinite(city.timeZone)) return "the time zone is not a finite number";
    cursor.skipSpace();
    if (!cursor.atEnd()) {
        return "text after the time zone: " + textscan::quoteForMessage(cursor.rest());
    }
    return "";
}

// Degrees and minutes with the letter that makes them negative, as a whole
// number of arc-seconds on the circle.
Angle placeAngle(int degrees, int minutes, char letter, char negativeLetter) {
    double value = degrees + minutes / 60.0;
    if (letter == negativeLetter) value = -value;
    Angle a;
    a.setArcSeconds(value * 3600.0);
    return a;
}

}  // namespace

int compareCityNames(const char* a, const char* b) {
    const auto* p = reinterpret_cast<const unsigned char*>(a);
    const auto* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        const unsigned char x = lowerAscii(*p);
        const unsigned char y = lowerAscii(*q);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

int findCity(const CityList& cities, const std::string& name) {
    for (int i = 0; i < kCityCount; ++i) {
        if (compareCityNames(cities[i].name, name.c_str()) == 0) return i;
    }
    return -1;
}

namespace {

std::string lowerAsciiText(std::string s) {
    for (char& c : s) c = static_cast<char>(lowerAscii(static_cast<unsigned char>(c)));
    return s;
}

std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<RankedCityName> rankCityNames(const CityList& cities, const std::string& name) {
    const std::string wanted = lowerAsciiText(name);
    std::vector<RankedCityName> ranked;
    for (const CityRecord& city : cities) {
        const std::string cityName(city.name, strnlen(city.name, kCityNameSize));
        if (cityName.empty()) continue;
        const std::string l = lowerAsciiText(cityName);
        std::size_t score = editDistance(wanted, l);
        // A name that begins with or holds what was typed is a good guess.
        if (!wanted.empty() && l.compare(0, wanted.size(), wanted) == 0) {
            score = 0;
        } else if (!wanted.empty() && l.find(wanted) != std::string::npos) {
            score = std::min<std::size_t>(score, 1);
        }
        ranked.push_back(RankedCityName{score, cityName});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedCityName& a, const RankedCityName& b) { return a.score < b.score; });
    return ranked;
}

std::vector<std::string> closeCityNames(const CityList& cities, const std::string& name,
                                        std::size_t max) {
    const std::vector<RankedCityName> ranked = rankCityNames(cities, name);
    // Names that share little with what was typed are no help.
    const std::size_t farthest = std::max<std::size_t>(2, name.size() / 3);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < ranked.size() && names.size() < max; ++i) {
        if (ranked[i].score > farthest) break;
        names.push_back(ranked[i].name);
    }
    return names;
}

LoadResult loadCityList(const std::string& path, CityList& cities) {
    std::string text;
    std::string error;
    if (!textscan::readFile(path, kMaxFileBytes, text, error)) return LoadResult::failure(error);

    std::vector<textscan::Line> lines;
    const bool complete =
        textscan::recordLines(textscan::splitLines(text), kCityCount, lines, error);
    CityList loaded{};
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::string where = path + ": line " + std::to_string(lines[i].number) +
                                  " (record " + std::to_string(i + 1) + "): ";
        ScannedCity city;
        const std::string what = scanCityLine(lines[i].text, i == 0, city);
        if (!what.empty()) return LoadResult::failure(where + what);

        CityRecord& record = loaded[i];
        std::memcpy(record.name, city.name.data(), city.name.size());
        record.timeZone = city.timeZone;
        record.location.first =
            placeAngle(city.latitudeDegrees, city.latitudeMinutes, city.latitudeLetter, 'S');
        record.location.second =
            placeAngle(city.longitudeDegrees, city.longitudeMinutes, city.longitudeLetter, 'W');
        record.location.foldOverPole();

        // The View From dialog shows the names sorted and takes a chosen entry's
        // position as the record number; a file out of that order would put the
        // observer in the wrong city.
        if (i > 0 && compareCityNames(loaded[i - 1].name, record.name) >= 0) {
            return LoadResult::failure(
                where + textscan::quoteForMessage(record.name) + " does not come after " +
                textscan::quoteForMessage(loaded[i - 1].name) +
                " in alphabetical order without regard to case; the list must be sorted so, "
                "each name once");
        }
    }
    if (!complete) return LoadResult::failure(path + ": " + error);
    cities = loaded;
    return LoadResult::success();
}

}  // namespace nocturo
