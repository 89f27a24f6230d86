/*
 * Parses the command line into a CommandLine and turns that into ViewSettings. Each flag is one
 * entry of kFlags: a switch that sets a bool member, a reader that checks and stores its value, or
 * an action such as help or version; the same table drives both parsing and the usage text.
 * parseCommandLine handles help and version first, then reads the flags in order and stops at the
 * first error, then checks their combinations. buildViewSettings starts from the start-up settings
 * and applies place, instant and view in that order, since the instant depends on the zone the
 * place sets. The strict readers accept only text that the kernel's text-form parsers would read
 * whole, then hand the original text to those parsers.
 */
#include "app/commandline.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "kernel/calendar.h"
#include "kernel/textforms.h"
#include "sky/startup.h"

namespace nocturo {

namespace {

bool isBlank(char c) {
    // The same characters as isspace in the C locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void skipBlanks(const char*& p) {
    while (isBlank(*p)) ++p;
}

// One number as the text forms read it ("%lf": leading blanks, then strtod).
// Only a finite number counts; its text is kept so that the form's own parser
// sees exactly the same characters.
bool scanFiniteNumber(const char*& p, double& value, std::string* text = nullptr) {
    // Blanks are skipped first; text that is blank to its end fails without calling strtod.
    skipBlanks(p);
    if (*p == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(p, &end);
    // No digits read means no number; an overflowing value such as "1e999" comes back infinite and
    // is refused, as are "inf" and "nan".
    if (end == p || !std::isfinite(v)) return false;
    // The text is copied before the pointer moves past it.
    if (text != nullptr) text->assign(p, static_cast<std::size_t>(end - p));
    value = v;
    p = end;
    return true;
}

// One "%d" part of a date; refuses what would not fit in 16 bits rather than
// clamping it.
bool scanDatePart(const char*& p) {
    skipBlanks(p);
    const char* q = p;
    // A sign may come first, but a digit must follow it, so "+" or "-x" fails before strtol is
    // called.
    if (*q == '+' || *q == '-') ++q;
    if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    // Values beyond 16 bits are refused, for example "40000"; ERANGE catches runs of digits too
    // long even for a long.
    if (errno == ERANGE || v < INT16_MIN || v > INT16_MAX) return false;
    p = end;
    return true;
}

// The pointer is taken by value, so the caller's position does not move; only blanks may remain.
bool atEnd(const char* p) {
    skipBlanks(p);
    return *p == '\0';
}

std::optional<double> strictNumber(const std::string& text) {
    const char* p = text.c_str();
    double v = 0.0;
    // The whole text must be one finite number: "3.5 " is accepted, "3.5x" is refused.
    if (!scanFiniteNumber(p, v) || !atEnd(p)) return std::nullopt;
    return v;
}

// "Y", "Y/M" or "Y/M/D", or the same with hyphens ("Y-M-D"), whole numbers.
std::optional<double> strictDate(const std::string& text) {
    const char* p = text.c_str();
    if (!scanDatePart(p)) return std::nullopt;
    // The separator is whatever follows the first part, so in "-500-3-15" the year's minus is read
    // as part of the number and the next hyphen picks the hyphen form; a mixed "2026/12-24" stops
    // after the month and then fails the end check.
    const char separator = *p == '-' ? '-' : '/';
    // At most two more parts follow the year.
    for (int part = 0; part < 2 && *p == separator; ++part) {
        ++p;
        if (!scanDatePart(p)) return std::nullopt;
    }
    if (!atEnd(p)) return std::nullopt;
    double day = 0.0;
    // The check passed, so the date parser reads the original text; its return value is not used.
    parseDate(day, text);
    // Months and days carry into other years; a date carried beyond the
    // years a date holds could not be shown as the day it is.
    if (day < dayNumberFromDate(INT16_MIN, 1, 1) || day > dayNumberFromDate(INT16_MAX, 12, 31)) {
        return std::nullopt;
    }
    return day;
}

// "H", "H:M" or "H:M:S"; the colons must follow the numbers at once, as in
// the form "%lf:%lf:%lf".
std::optional<Angle> strictTime(const std::string& text) {
    const char* p = text.c_str();
    double v = 0.0;
    if (!scanFiniteNumber(p, v)) return std::nullopt;
    // A colon must follow the previous number at once; blanks are allowed after the colon, but "12
    // :30" fails the end check.
    for (int part = 0; part < 2 && *p == ':'; ++part) {
        ++p;
        if (!scanFiniteNumber(p, v)) return std::nullopt;
    }
    if (!atEnd(p)) return std::nullopt;
    Angle time;
    // The time-of-day parser receives the text as given, not a copy.
    parseTimeOfDay(time, text);
    return time;
}

// "D" or "D M", optionally with the minute mark of the shown form
// («180° 0.0'»); any value, which wraps within the circle.
std::optional<Angle> strictDegreesMinutes(const std::string& text) {
    std::string clean = text;
    // The check reads a sanitized copy, while parseDegreesMinutes below gets the text as given.
    sanitizeText(clean);
    const char* p = clean.c_str();
    double v = 0.0;
    if (!scanFiniteNumber(p, v)) return std::nullopt;
    // The minutes are optional; when present they may carry one apostrophe and nothing else but
    // blanks.
    if (!atEnd(p)) {
        if (!scanFiniteNumber(p, v)) return std::nullopt;
        if (*p == '\'') ++p;
        if (!atEnd(p)) return std::nullopt;
    }
    Angle angle;
    parseDegreesMinutes(angle, text);
    return angle;
}

// The result carries either an angle or a problem text; the problem stays empty on success.
struct SignedAngleResult {
    std::optional<Angle> angle;
    std::string problem;  // why it was refused
};

// "D", "D M", "D L" or "D M L" with L a hemisphere letter (either case,
// glued or not), also the shown form «45° 30.0' S» and a leading minus for
// the whole angle («-33 52»): what the dialog reads, but a text it would
// read only in part (trailing junk, another letter), a number that is not
// finite, or a minus together with a letter is refused here.
SignedAngleResult strictSignedDegreesMinutes(const std::string& text, char negative,
                                             char positive, double limit) {
    SignedAngleResult result;
    // For latitude this reads "N or S", for longitude "E or W".
    const std::string letters = std::string(1, positive) + " or " + negative;
    const std::string sample =
        std::string(", e.g. \"") + (negative == 'S' ? "45 30 N" : "75 0 W") + "\"";
    // The negative letter comes first in this null-terminated pair.
    const char pair[3] = {negative, positive, '\0'};
    const SignedAngleText read = readSignedDegreesMinutes(text, pair);
    std::string clean = text;
    sanitizeText(clean);
    // No degrees, or degrees or minutes that are not finite, gives the general message.
    if (!read.hasDegrees || !std::isfinite(read.degrees) || !std::isfinite(read.minutes)) {
        result.problem = "expected degrees, minutes and " + letters + sample;
        return result;
    }
    // read.end is an offset into the sanitized copy and is clamped to its length; only blanks may
    // follow it.
    if (!atEnd(clean.c_str() + std::min(read.end, clean.size()))) {
        result.problem = "expected degrees, minutes and the letter " + letters +
                         " (either case)" + sample;
        return result;
    }
    // A minus together with a hemisphere letter, as in "-33 52 S", is refused rather than
    // resolved.
    if (read.minus && read.letter != 0) {
        const std::string numbers = negative == 'S' ? "33 52" : "79 24";
        result.problem = std::string("a minus sign and the letter ") + read.letter +
                         " together are ambiguous; give one of them, e.g. \"" + numbers + " " +
                         negative + "\" or \"-" + numbers + "\"";
        return result;
    }
    const double value = read.value();
    // The negated test also refuses NaN. The limit is 90 for latitude and 180 for longitude, so a
    // latitude of 91 is out of range.
    if (!(std::fabs(value) <= limit)) {
        result.problem = "out of range -" + std::to_string(static_cast<int>(limit)) + ".." +
                         std::to_string(static_cast<int>(limit)) + " degrees";
        return result;
    }
    Angle angle;
    // The angle itself comes from the original text, read by the kernel's parser with the negative
    // letter.
    parseSignedDegreesMinutes(angle, text, negative);
    result.angle = angle;
    return result;
}

// "WxH", each side 1..kMaxRenderSide.
bool strictSize(const std::string& text, int& width, int& height) {
    // Only digits are read: no sign and no blanks.
    const auto readSide = [](const char*& p, int& side) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        long v = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            // Once v exceeds kMaxRenderSide it stops growing, so a long run of digits cannot
            // overflow and is still refused. With the limit 4000, "40001" reaches 40001 and fails,
            // and "99999999999" stops at 99999.
            if (v <= kMaxRenderSide) v = v * 10 + (*p - '0');
            ++p;
        }
        if (v < 1 || v > kMaxRenderSide) return false;
        side = static_cast<int>(v);
        return true;
    };
    const char* p = text.c_str();
    int w = 0;
    int h = 0;
    if (!readSide(p, w)) return false;
    // The separator may be x in either case.
    if (*p != 'x' && *p != 'X') return false;
    ++p;
    // Nothing may follow the height, not even a blank.
    if (!readSide(p, h) || *p != '\0') return false;
    // width and height are written only when both sides are valid.
    width = w;
    height = h;
    return true;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// A whole number lo..hi, blanks allowed around it.
std::optional<int> wholeNumber(const std::string& v, long lo, long hi) {
    const char* p = v.c_str();
    skipBlanks(p);
    if (!std::isdigit(static_cast<unsigned char>(*p))) return std::nullopt;
    long n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        // Growth stops once the value exceeds hi, so long inputs stay above the range and are
        // refused instead of overflowing.
        if (n <= hi) n = n * 10 + (*p - '0');
        ++p;
    }
    if (!atEnd(p) || n < lo || n > hi) return std::nullopt;
    return static_cast<int>(n);
}

// The families of reference lines --lines names, and the switch of each.
struct LineFamily {
    // The name as the --lines list spells it.
    const char* name;
    // The bool member of CommandLine that the name turns on.
    bool CommandLine::*member;
};
constexpr LineFamily kLineFamilies[] = {
    {"altitude", &CommandLine::altitudeLines},
    {"azimuth", &CommandLine::azimuthLines},
    {"declination", &CommandLine::declinationLines},
    {"right-ascension", &CommandLine::rightAscensionLines},
    {"ecliptic", &CommandLine::ecliptic},
    {"longitude", &CommandLine::celestialLongitudeLines},
};

using S = FlagSection;

// The order within each section is the order in --help. Entries with neither read nor sets, such
// as help and version, are found by the pre-pass only; the main loop treats them as unknown.
const CommandLineFlag kFlags[] = {
    // Output.
    {.name = "--render",
     .value = "FILE",
     .section = S::Output,
     .help = "write the picture of the window's client area; the\n"
             "name's ending picks the format: .png, .svg or .pdf;\n"
             "with --animate an animated .gif, or a PNG series\n"
             "NAME-%04d.png: one %d (optionally %0Nd) for the frame\n"
             "number from 1, %% for a percent sign",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         // An empty value, as "--render=" gives, is refused.
         if (v.empty()) {
             problem = "expected a file name";
             return false;
         }
         line.renderPath = v;
         return true;
     }},
    {.name = "--style",
     .value = "screen|print",
     .section = S::Output,
     .help = "colours: the screen's (default) or dark on white",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         if (v != "screen" && v != "print") {
             problem = "expected screen or print";
             return false;
         }
         // Any value other than screen or print has already been refused.
         line.printStyle = v == "print";
         return true;
     }},
    {.name = "--page",
     .value = "A4|Letter",
     .section = S::Output,
     .help = "fit a PDF to the paper with margins (default: the\n"
             "page is the client size at 96 dpi)",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         std::string key = v;
         // The value is compared without regard to case and stored in its canonical spelling.
         for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
         if (key != "a4" && key != "letter") {
             problem = "expected A4 or Letter";
             return false;
         }
         line.page = key == "a4" ? "A4" : "Letter";
         return true;
     }},
    {.name = "--positions",
     .value = "FILE.csv",
     .section = S::Output,
     .help = "write every drawn star, planet, Moon and label; with\n"
             "--animate every frame's rows, preceded by the columns\n"
             "frame and gmt (Greenwich \"Y/M/D H:MM:SS\")",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         if (v.empty()) {
             problem = "expected a file name";
             return false;
         }
         line.positionsPath = v;
         return true;
     }},
    {.name = "--size",
     .value = "WxH",
     .section = S::Output,
     .help = "client size in pixels, each 1..4000 (default 800x600)",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         if (!strictSize(v, line.width, line.height)) {
             problem = "expected WIDTHxHEIGHT, each 1.." + std::to_string(kMaxRenderSide);
             return false;
         }
         return true;
     }},
    {.name = "--almanac",
     .value = "FILE.csv",
     .section = S::Output,
     .help = "write the next 24 hours' rise, transit and set of the\n"
             "Sun, the Moon and the planets, the twilights and the\n"
             "Moon's next phases; - prints them as a table",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         if (v.empty()) {
             problem = "expected a file name, or - for the screen";
             return false;
         }
         line.almanacPath = v;
         return true;
     }},
    {.name = "--info",
     .value = "NAME",
     .section = S::Output,
     .help = "print the card of a star, planet, the Sun, the Moon or\n"
             "a constellation as \"key: value\" lines: designations,\n"
             "magnitude, constellation, places, altitude, azimuth,\n"
             "next rise, transit and set (\"Betelgeuse\", \"alpha Ori\",\n"
             "\"58 Ori\", \"HR 2061\", \"HD 39801\", \"Mars\")",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         // A value of spaces and tabs only is refused; any other value is kept as given, blanks
         // included.
         if (v.find_first_not_of(" \t") == std::string::npos) {
             problem = "expected the name of a star, planet or constellation";
             return false;
         }
         line.infoName = v;
         return true;
     }},
    {.name = "--json",
     .section = S::Output,
     .help = "print the --info card as one JSON object",
     .sets = &CommandLine::json},
    {.name = "--horizon",
     .value = "DEG",
     .section = S::Output,
     .help = "the almanac's and the card's horizon (trees, roofs),\n"
             "0..60 degrees above the true one (default 0)",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         const std::optional<double> h = strictNumber(v);
         // Blanks around the number are allowed; the range is 0 to kMaxHorizonDegrees.
         if (!h || *h < 0.0 || *h > kMaxHorizonDegrees) {
             problem = "expected degrees above the horizon, 0..60";
             return false;
         }
         line.horizonDegrees = *h;
         // Recorded so that the combination check can require --almanac or --info.
         line.horizonGiven = true;
         return true;
     }},

    // Place.
    {.name = "--city",
     .value = "NAME",
     .section = S::Place,
     .help = "a city of cities.dat (any case); sets its place and zone",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         // Blanks are trimmed from both ends before the empty check.
         std::string trimmed = v;
         while (!trimmed.empty() && isBlank(trimmed.back())) trimmed.pop_back();
         while (!trimmed.empty() && isBlank(trimmed.front())) trimmed.erase(0, 1);
         if (trimmed.empty()) {
             problem = "expected a city name";
             return false;
         }
         line.city = trimmed;
         return true;
     }},
    {.name = "--latitude",
     .value = "\"45 30 N\"",
     .section = S::Place,
     .help = "degrees, minutes (optional) and N or S in either\n"
             "case, or a minus for south: \"33 52 S\", \"33.5s\",\n"
             "\"-33 52\" (not a minus and a letter together)",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         SignedAngleResult r = strictSignedDegreesMinutes(v, 'S', 'N', 90.0);
         problem = r.problem;
         // The optional is stored even when empty; a failed read stops the parse in any case.
         line.latitude = r.angle;
         return r.angle.has_value();
     }},
    {.name = "--longitude",
     .value = "\"75 0 W\"",
     .section = S::Place,
     .help = "degrees, minutes and E or W, or a minus for west;\n"
             "sets the zone to the nearest whole hour unless\n"
             "--zone is given",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         SignedAngleResult r = strictSignedDegreesMinutes(v, 'W', 'E', 180.0);
         problem = r.problem;
         line.longitude = r.angle;
         return r.angle.has_value();
     }},
    {.name = "--zone",
     .value = "HOURS",
     .section = S::Place,
     .help = "hours east of Greenwich, -14..14",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         const std::optional<double> zone = strictNumber(v);
         if (!zone || *zone < -14.0 || *zone > 14.0) {
             problem = "expected hours east of Greenwich, -14..14";
             return false;
         }
         line.timeZone = zone;
         return true;
     }},

    // Instant.
    {.name = "--date",
     .value = "Y/M/D",
     .section = S::Instant,
     .help = "year (astronomical: 0 is 1 BC), month, day; also\n"
             "Y-M-D (\"2026-12-24\", \"-500-3-15\")",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         // The problem text is set every time and is used only when the read fails.
         line.dayNumber = strictDate(v);
         problem = "expected YEAR/MONTH/DAY or YEAR-MONTH-DAY from -32768/1/1 to 32767/12/31";
         return line.dayNumber.has_value();
     }},
    {.name = "--time",
     .value = "H:M:S",
     .section = S::Instant,
     .help = "time of day",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         line.timeOfDay = strictTime(v);
         problem = "expected HOURS:MINUTES:SECONDS";
         return line.timeOfDay.has_value();
     }},
    {.name = "--gmt",
     .section = S::Instant,
     .help = "the date and time are Greenwich Mean Time (and shown so)",
     .sets = &CommandLine::gmt},
    {.name = "--daylight-saving",
     .section = S::Instant,
     .help = "local civil time is one hour ahead of standard time",
     .sets = &CommandLine::daylightSaving},

    // View.
    {.name = "--towards",
     .value = "\"180 0\"",
     .section = S::View,
     .help = "azimuth looked towards, degrees and minutes (0 North)",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         line.viewAzimuth = strictDegreesMinutes(v);
         problem = "expected an azimuth in degrees and minutes, e.g. \"180 0\"";
         return line.viewAzimuth.has_value();
     }},
    {.name = "--zenith",
     .section = S::View,
     .help = "Zenith projection (default: Horizon)",
     .sets = &CommandLine::zenith},
    {.name = "--magnitude",
     .value = "M",
     .section = S::View,
     .help = "limiting magnitude, -1.5..5.0 (default 3.5)",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         line.limitingMagnitude = strictNumber(v);
         problem = "expected a magnitude, -1.5..5.0";
         // A value out of range is stored but fails the read, which stops the parse.
         return line.limitingMagnitude && *line.limitingMagnitude >= -1.5 &&
                *line.limitingMagnitude <= 5.0;
     }},
    {.name = "--bright",
     .value = "PERCENT",
     .section = S::View,
     .help = "share of bright stars drawn large, 0..100 (default 20)",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         line.percentBright = strictNumber(v);
         problem = "expected a percentage, 0..100";
         return line.percentBright && *line.percentBright >= 0.0 && *line.percentBright <= 100.0;
     }},
    {.name = "--no-stars",
     .section = S::View,
     .help = "do not draw the stars",
     .sets = &CommandLine::noStars},
    {.name = "--no-planets",
     .section = S::View,
     .help = "do not draw the Sun and the planets",
     .sets = &CommandLine::noPlanets},
    {.name = "--no-moon",
     .section = S::View,
     .help = "do not draw the Moon (and leave its columns out of\n"
             "--positions)",
     .sets = &CommandLine::noMoon},
    {.name = "--planet-names",
     .section = S::View,
     .help = "write the names of the Sun and the planets",
     .sets = &CommandLine::planetNames},
    {.name = "--precise",
     .section = S::View,
     .help = "precise positions (ERFA): stars with proper motion,\n"
             "nutation and aberration, apparent sidereal time,\n"
             "the Sun and planets from ERFA's theories",
     .sets = &CommandLine::precise},
    {.name = "--constellations",
     .value = "names|codes",
     .section = S::View,
     .help = "write the constellations' names or codes",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         if (v == "names") {
             line.constellations = ConstellationLabels::Names;
         } else if (v == "codes") {
             line.constellations = ConstellationLabels::Codes;
         } else {
             problem = "expected names or codes";
             return false;
         }
         return true;
     }},
    {.name = "--lines",
     .value = "LIST",
     .section = S::View,
     .help = "comma list of altitude, azimuth, declination,\n"
             "right-ascension, ecliptic, longitude",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         // All or nothing: one unknown name sets none of the others.
         std::vector<bool CommandLine::*> chosen;
         // Items are cut at each comma; an empty item, as in "altitude," or ",", matches no family
         // and fails the whole list. A name given twice is accepted.
         std::size_t start = 0;
         while (true) {
             const std::size_t comma = v.find(',', start);
             const std::size_t length = comma == std::string::npos ? std::string::npos : comma - start;
             const std::string name = v.substr(start, length);
             const auto family = std::find_if(std::begin(kLineFamilies), std::end(kLineFamilies),
                                              [&name](const LineFamily& f) { return name == f.name; });
             if (family == std::end(kLineFamilies)) {
                 problem =
                     "expected a comma list of altitude, azimuth, declination, right-ascension, "
                     "ecliptic, longitude";
                 return false;
             }
             chosen.push_back(family->member);
             if (comma == std::string::npos) break;
             start = comma + 1;
         }
         // Only after every name has matched are the switches set.
         for (bool CommandLine::*member : chosen) line.*member = true;
         return true;
     }},

    // Time-lapse.
    {.name = "--animate",
     .value = "hour|sidereal-day|civil-day",
     .section = S::TimeLapse,
     .help = "step the instant as the window's animation does",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         if (v == "hour") {
             line.animationMode = kAnimateByHour;
         } else if (v == "sidereal-day") {
             line.animationMode = kAnimateBySiderealDay;
         } else if (v == "civil-day") {
             line.animationMode = kAnimateByCivilDay;
         } else {
             problem = "expected hour, sidereal-day or civil-day";
             return false;
         }
         return true;
     }},
    {.name = "--frames",
     .value = "N",
     .section = S::TimeLapse,
     .help = "frames to write, 1..100000 (the first: the settings)",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         // frames is left at 0 when the read fails, and the parse stops then.
         const std::optional<int> n = wholeNumber(v, 1, kMaxFrames);
         problem = "expected a frame count, 1.." + std::to_string(kMaxFrames);
         if (n) line.frames = *n;
         return n.has_value();
     }},
    {.name = "--frame-ms",
     .value = "D",
     .section = S::TimeLapse,
     .help = "GIF frame delay in milliseconds, 10..65535 (default\n"
             "100; stored in hundredths of a second)",
     .read = [](CommandLine& line, const std::string& v, std::string& problem) {
         // A set frameMs means that the flag was given, which the combination check uses.
         line.frameMs = wholeNumber(v, kMinFrameMs, kMaxFrameMs);
         problem = "expected milliseconds per frame, " + std::to_string(kMinFrameMs) + ".." +
                   std::to_string(kMaxFrameMs);
         return line.frameMs.has_value();
     }},

    // Other.
    {.name = "--help",
     .section = S::Other,
     .help = "print this text",
     .action = CommandLineAction::Help},
    {.name = "--version",
     .section = S::Other,
     .help = "print the version",
     .action = CommandLineAction::Version},
};

const CommandLineFlag* findFlag(const std::string& name) {
    // Exact match on the whole name, so "--help=x" finds nothing here.
    for (const CommandLineFlag& flag : kFlags) {
        if (name == flag.name) return &flag;
    }
    return nullptr;
}

}  // namespace

std::span<const CommandLineFlag> commandLineFlags() { return kFlags; }

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;

    // Help and version win over everything else, even over a mistake
    // elsewhere, and help over version.
    for (const CommandLineAction action : {CommandLineAction::Help, CommandLineAction::Version}) {
        for (const std::string& a : args) {
            const CommandLineFlag* flag = findFlag(a);
            if ((flag != nullptr && flag->action == action) ||
                (a == "-h" && action == CommandLineAction::Help)) {
                line.action = action;
                return line;
            }
        }
    }

    // Records the error; each caller returns straight after.
    const auto fail = [&line](const std::string& message) {
        line.action = CommandLineAction::Error;
        line.error = message;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        std::optional<std::string> value;
        // Only arguments that begin with "--" are flags; anything else, "-h" included when the
        // pre-pass missed it, is refused.
        if (arg.compare(0, 2, "--") == 0) {
            const std::size_t eq = arg.find('=');
            // The split is at the first '=', so any later '=' belongs to the value; "--render="
            // gives an empty value.
            if (eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
            }
        } else {
            fail("unexpected argument " + quoted(arg) + " (see --help)");
            return line;
        }

        const CommandLineFlag* flag = findFlag(name);
        // Help and version have neither a reader nor a switch, so a form like "--help=x" that the
        // pre-pass did not catch lands here.
        if (flag == nullptr || (flag->read == nullptr && flag->sets == nullptr)) {
            // --help=... and --version=... are no flags either.
            fail("unknown flag " + quoted(name) + " (see --help)");
            return line;
        }
        if (flag->sets != nullptr) {
            // A switch given with "=", even an empty one, is refused.
            if (value) {
                fail(name + " takes no value (given " + quoted(*value) + ")");
                return line;
            }
            line.*(flag->sets) = true;
            continue;
        }
        if (!value) {
            // The next argument is taken as the value whatever it looks like; "--render --zenith"
            // renders to a file named "--zenith".
            if (i + 1 >= args.size()) {
                fail(name + " needs a value");
                return line;
            }
            value = args[++i];
        }
        std::string problem;
        // A reader may have stored part of its result before failing; the parse stops either way.
        if (!flag->read(line, *value, problem)) {
            fail("bad value " + quoted(*value) + " for " + name + ": " + problem);
            return line;
        }
    }

    // The combinations are checked in this order and only the first mismatch is reported. A frames
    // count of 0 means that --frames was not given, since its reader accepts only 1 and up.
    if (line.city && (line.latitude || line.longitude)) {
        fail("--city cannot be combined with --latitude or --longitude");
    } else if (line.horizonGiven && line.almanacPath.empty() && line.infoName.empty()) {
        fail("--horizon is the horizon of --almanac and --info: give --almanac FILE.csv or -, "
             "or --info NAME");
    } else if (line.json && line.infoName.empty()) {
        fail("--json prints the card of --info: give --info NAME");
    } else if (!line.infoName.empty() && line.almanacPath == "-") {
        fail("--info and --almanac - both print on standard output: give the almanac a file name");
    } else if (!line.infoName.empty() && line.animationMode != 0) {
        fail("--info cannot be combined with --animate: print the card by itself");
    } else if (!line.almanacPath.empty() && line.animationMode != 0) {
        fail("--almanac cannot be combined with --animate: write the almanac by itself");
    } else if (line.animationMode != 0 && line.frames == 0) {
        fail("--animate needs --frames N");
    } else if (line.animationMode == 0 && (line.frames != 0 || line.frameMs)) {
        fail(std::string(line.frames != 0 ? "--frames" : "--frame-ms") +
             " needs --animate hour|sidereal-day|civil-day");
    }
    return line;
}

bool buildViewSettings(const CommandLine& line, const CityList& cities, ViewSettings& out,
                       std::string& error) {
    ViewSettings s;
    // Every field not set below keeps its start-up value.
    setStartupSettings(s);

    // Place, as the View From dialog sets it.
    if (line.city) {
        // A negative index means no such city; close names are then offered as "a", "b" or "c".
        const int index = findCity(cities, *line.city);
        if (index < 0) {
            error = "unknown city " + quoted(*line.city);
            const std::vector<std::string> close = closeCityNames(cities, *line.city);
            if (!close.empty()) {
                error += "; did you mean ";
                for (std::size_t i = 0; i < close.size(); ++i) {
                    // Items are separated by commas, and the last one by " or ".
                    if (i > 0) error += i + 1 == close.size() ? " or " : ", ";
                    error += quoted(close[i]);
                }
                error += "?";
            }
            return false;
        }
        copyCityIntoSettings(cities[static_cast<std::size_t>(index)], s);
    }
    if (line.latitude) {
        s.location.first = *line.latitude;
        s.location.foldOverPole();
        // The city name is zeroed, so the settings no longer name a city once a coordinate is
        // typed.
        std::memset(s.cityName, 0, sizeof s.cityName);
    }
    if (line.longitude) {
        // A typed longitude sets the zone, as in View From.
        s.timeZone = zoneOfLongitude(*line.longitude);
        s.location.second = *line.longitude;
        s.location.foldOverPole();
        std::memset(s.cityName, 0, sizeof s.cityName);
    }
    if (line.timeZone) s.timeZone = *line.timeZone;
    // Runs after the place and the zone are final.
    deriveDeclinationCutoff(s);

    // Instant: now, the clock's true instant, shown in the chosen place's
    // zone (summer time as the computer keeps it there, unless given); what
    // is given replaces its parts in the chosen time system.
    s.timeShownAsGmt = line.gmt ? 1 : 0;
    // An explicit summer-time choice or a given instant stops the instant from following the
    // clock.
    if (line.daylightSaving || line.instantGiven()) {
        s.daylightSaving = line.daylightSaving ? 1 : 0;
        // The user's own choice of summer time stays with a later change of
        // place (the start-up View From), and so does the true instant.
        s.instantFromClock = 0;
        s.gmtPrimary = 1;
    } else {
        // Otherwise summer time follows what the computer keeps for the chosen zone.
        s.daylightSaving = clockDaylightSavingFor(s.timeZone);
    }
    // Both instants are derived from the clock's Greenwich instant before any given part replaces
    // them.
    deriveFromGmtInstant(s);
    if (line.instantGiven()) {
        // Given parts replace only their own field in the chosen system; with only --time, the
        // current date in that system stays.
        DateTime& shown = line.gmt ? s.gmtInstant : s.localInstant;
        if (line.dayNumber) shown.dayNumber = *line.dayNumber;
        if (line.timeOfDay) shown.timeOfDay = *line.timeOfDay;
        // An instant given here counts as set in the View At dialog, which
        // makes later changes of place keep the Greenwich instant.
        s.gmtPrimary = 1;
        // The other instant is then derived from the one that was edited.
        if (line.gmt) {
            deriveFromGmtInstant(s);
        } else {
            deriveFromLocalInstant(s);
        }
    }

    // View and options.
    if (line.viewAzimuth) s.viewAzimuth = *line.viewAzimuth;
    // Horizon is the default projection; --zenith selects the Zenith one.
    s.horizonProjection = line.zenith ? 0 : 1;
    if (line.limitingMagnitude) s.limitingMagnitude = *line.limitingMagnitude;
    if (line.percentBright) s.percentBright = *line.percentBright;
    s.showStars = line.noStars ? 0 : 1;
    s.showPlanets = line.noPlanets ? 0 : 1;
    s.showMoon = line.noMoon ? 0 : 1;
    s.showPlanetNames = line.planetNames ? 1 : 0;
    s.showConstellationNames = line.constellations == ConstellationLabels::Names ? 1 : 0;
    s.showConstellationCodes = line.constellations == ConstellationLabels::Codes ? 1 : 0;
    s.showAltitudeLines = line.altitudeLines ? 1 : 0;
    s.showAzimuthLines = line.azimuthLines ? 1 : 0;
    s.showDeclinationLines = line.declinationLines ? 1 : 0;
    s.showRightAscensionLines = line.rightAscensionLines ? 1 : 0;
    s.showEcliptic = line.ecliptic ? 1 : 0;
    s.showCelestialLongitudeLines = line.celestialLongitudeLines ? 1 : 0;
    if (line.precise) {
        s.precisePositions = 1;
        // Derived again because the precise setting changes the sidereal time computed from the
        // instant.
        deriveFromGmtInstant(s);  // the apparent sidereal time
    }

    // out is written only on success; the unknown-city failure leaves it unchanged.
    out = s;
    return true;
}

std::string commandLineUsage() {
    struct Section {
        FlagSection section;
        const char* heading;
    };
    // Sections appear in this order in the help text.
    static constexpr Section kSections[] = {
        {FlagSection::Output, "\nOutput:"},
        {FlagSection::Place, "Place:"},
        {FlagSection::Instant, "Instant (default: now, by the computer's clock, in the place's zone):"},
        {FlagSection::View, "View:"},
        {FlagSection::TimeLapse,
         "Time-lapse (with --render FILE.gif or a PNG series, and/or --positions):"},
        {FlagSection::Other, "Other:"},
    };
    // A flag and its value take the first column; a longer one has a line of
    // its own, its description starting under the column.
    constexpr std::size_t kColumn = 25;
    // The first column plus its two-space margin, so continuation lines start under the
    // descriptions.
    const std::string indent(2 + kColumn, ' ');

    std::string text =
        "Usage: nocturo [FLAGS]\n"
        "Draws the night sky. With --render, --positions or --almanac it writes files and\n"
        "opens no window; otherwise the desktop program starts with the given settings.\n";
    for (const Section& section : kSections) {
        text += section.heading;
        text += '\n';
        for (const CommandLineFlag& flag : kFlags) {
            if (flag.section != section.section) continue;
            std::string head = flag.name;
            if (flag.value != nullptr) head += std::string(" ") + flag.value;
            text += "  " + head;
            // A head shorter than 24 characters is padded so the description starts at column 27;
            // "--render FILE" gets 12 spaces. "--constellations names|codes" is 28 characters long
            // and so takes a line of its own.
            if (head.size() < kColumn - 1) {
                text += std::string(kColumn - head.size(), ' ');
            } else {
                text += "\n" + indent;
            }
            // Each newline in a help text is followed by the indent, so wrapped lines stay under
            // the column.
            for (const char* c = flag.help; *c != '\0'; ++c) {
                text += *c;
                if (*c == '\n') text += indent;
            }
            text += '\n';
        }
    }
    // Noted once at the end, since every flag's line shows only the separate-value form.
    text += "\nEvery flag also takes the form --flag=value.\n";
    return text;
}

}  // namespace nocturo
