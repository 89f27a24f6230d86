#include "app/commandline.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "kernel/calendar.h"
#include "kernel/textforms.h"
#include "sky/startup.h"

namespace nocturo {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void skipBlanks(const char*& p) {
    while (isBlank(*p)) ++p;
}

// One number as the text forms read it ("%lf": leading blanks, then strtod).
// Only a finite number counts; its text is kept so that the form's own parser
// sees exactly the same characters.
bool scanFiniteNumber(const char*& p, double& value, std::string* text = nullptr) {
    skipBlanks(p);
    if (*p == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(p, &end);
    if (end == p || !std::isfinite(v)) return false;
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
    if (*q == '+' || *q == '-') ++q;
    if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (errno == ERANGE || v < INT16_MIN || v > INT16_MAX) return false;
    p = end;
    return true;
}

bool atEnd(const char* p) {
    skipBlanks(p);
    return *p == '\0';
}

std::optional<double> strictNumber(const std::string& text) {
    const char* p = text.c_str();
    double v = 0.0;
    if (!scanFiniteNumber(p, v) || !atEnd(p)) return std::nullopt;
    return v;
}

// "Y", "Y/M" or "Y/M/D", or the same with hyphens ("Y-M-D"), whole numbers.
std::optional<double> strictDate(const std::string& text) {
    const char* p = text.c_str();
    if (!scanDatePart(p)) return std::nullopt;
    const char separator = *p == '-' ? '-' : '/';
    for (int part = 0; part < 2 && *p == separator; ++part) {
        ++p;
        if (!scanDatePart(p)) return std::nullopt;
    }
    if (!atEnd(p)) return std::nullopt;
    double day = 0.0;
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
    for (int part = 0; part < 2 && *p == ':'; ++part) {
        ++p;
        if (!scanFiniteNumber(p, v)) return std::nullopt;
    }
    if (!atEnd(p)) return std::nullopt;
    Angle time;
    parseTimeOfDay(time, text);
    return time;
}

// "D" or "D M", optionally with the minute mark of the shown form
// («180° 0.0'»); any value, which wraps within the circle.
std::optional<Angle> strictDegreesMinutes(const std::string& text) {
    std::string clean = text;
    sanitizeText(clean);
    const char* p = clean.c_str();
    double v = 0.0;
    if (!scanFiniteNumber(p, v)) return std::nullopt;
    if (!atEnd(p)) {
        if (!scanFiniteNumber(p, v)) return std::nullopt;
        if (*p == '\'') ++p;
        if (!atEnd(p)) return std::nullopt;
    }
    Angle angle;
    parseDegreesMinutes(angle, text);
    return angle;
}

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
    const std::string letters = std::string(1, positive) + " or " + negative;
    const std::string sample =
        std::string(", e.g. \"") + (negative == 'S' ? "45 30 N" : "75 0 W") + "\"";
    const char pair[3] = {negative, positive, '\0'};
    const SignedAngleText read = readSignedDegreesMinutes(text, pair);
    std::string clean = text;
    sanitizeText(clean);
    if (!read.hasDegrees || !std::isfinite(read.degrees) || !std::isfinite(read.minutes)) {
        result.problem = "expected degrees, minutes and " + letters + sample;
        return result;
    }
    if (!atEnd(clean.c_str() + std::min(read.end, clean.size()))) {
        result.problem = "expected degrees, minutes and the letter " + letters +
                         " (either case)" + sample;
        return result;
    }
    if (read.minus && read.letter != 0) {
        const std::string numbers = negative == 'S' ? "33 52" : "79 24";
        result.problem = std::string("a minus sign and the letter ") + read.letter +
                         " together are ambiguous; give one of them, e.g. \"" + numbers + " " +
                         negative + "\" or \"-" + numbers + "\"";
        return result;
    }
    const double value = read.value();
    if (!(std::fabs(value) <= limit)) {
        result.problem = "out of range -" + std::to_string(static_cast<int>(limit)) + ".." +
                         std::to_string(static_cast<int>(limit)) + " degrees";
        return result;
    }
    Angle angle;
    parseSignedDegreesMinutes(angle, text, negative);
    result.angle = angle;
    return result;
}

// "WxH", each side 1..kMaxRenderSide.
bool strictSize(const std::string& text, int& width, int& height) {
    const auto readSide = [](const char*& p, int& side) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        long v = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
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
    if (*p != 'x' && *p != 'X') return false;
    ++p;
    if (!readSide(p, h) || *p != '\0') return false;
    width = w;
    height = h;
    return true;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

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

namespace {
bool endsWithPng(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}
}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;

    // Help and version win over everything else, even over a mistake elsewhere.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            line.action = CommandLineAction::Help;
            return line;
        }
    }
    for (const std::string& a : args) {
        if (a == "--version") {
            line.action = CommandLineAction::Version;
            return line;
        }
    }

    const auto fail = [&line](const std::string& message) {
        line.action = CommandLineAction::Error;
        line.error = message;
    };
    const auto badValue = [&fail](const std::string& flag, const std::string& value,
                                  const std::string& expected) {
        fail("bad value " + quoted(value) + " for " + flag + ": " + expected);
        return false;
    };

    bool horizonGiven = false;
    using Handler = std::function<bool(const std::string& flag, const std::string& value)>;
    const auto wholeNumber = [](const std::string& v, long lo, long hi) -> std::optional<int> {
        const char* p = v.c_str();
        skipBlanks(p);
        if (!std::isdigit(static_cast<unsigned char>(*p))) return std::nullopt;
        long n = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            if (n <= hi) n = n * 10 + (*p - '0');
            ++p;
        }
        if (!atEnd(p) || n < lo || n > hi) return std::nullopt;
        return static_cast<int>(n);
    };
    const std::map<std::string, Handler> withValue = {
        {"--render",
         [&](const std::string& flag, const std::string& v) {
             if (v.empty()) return badValue(flag, v, "expected a file name");
             line.renderPath = v;
             return true;
         }},
        {"--positions",
         [&](const std::string& flag, const std::string& v) {
             if (v.empty()) return badValue(flag, v, "expected a file name");
             line.positionsPath = v;
             return true;
         }},
        {"--almanac",
         [&](const std::string& flag, const std::string& v) {
             if (v.empty()) return badValue(flag, v, "expected a file name, or - for the screen");
             line.almanacPath = v;
             return true;
         }},
        {"--horizon",
         [&](const std::string& flag, const std::string& v) {
             const std::optional<double> h = strictNumber(v);
             if (!h || *h < 0.0 || *h > kMaxHorizonDegrees) {
                 return badValue(flag, v, "expected degrees above the horizon, 0..60");
             }
             line.horizonDegrees = *h;
             horizonGiven = true;
             return true;
         }},
        {"--style",
         [&](const std::string& flag, const std::string& v) {
             if (v != "screen" && v != "night" && v != "print") {
                 return badValue(flag, v, "expected screen, night or print");
             }
             line.printStyle = v == "print";
             line.nightStyle = v == "night";
             return true;
         }},
        {"--scale",
         [&](const std::string& flag, const std::string& v) {
             const std::optional<int> n = wholeNumber(v, 1, kMaxRenderScale);
             if (!n) return badValue(flag, v, "expected device pixels per pixel, 1.." + std::to_string(kMaxRenderScale));
             line.scale = *n;
             return true;
         }},
        {"--page",
         [&](const std::string& flag, const std::string& v) {
             std::string key = v;
             for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             if (key != "a4" && key != "letter") return badValue(flag, v, "expected A4 or Letter");
             line.page = key == "a4" ? "A4" : "Letter";
             return true;
         }},
        {"--size",
         [&](const std::string& flag, const std::string& v) {
             if (!strictSize(v, line.width, line.height)) {
                 const std::string limit = std::to_string(kMaxRenderSide);
                 return badValue(flag, v, "expected WIDTHxHEIGHT, each 1.." + limit);
             }
             return true;
         }},
        {"--city",
         [&](const std::string& flag, const std::string& v) {
             std::string trimmed = v;
             while (!trimmed.empty() && isBlank(trimmed.back())) trimmed.pop_back();
             while (!trimmed.empty() && isBlank(trimmed.front())) trimmed.erase(0, 1);
             if (trimmed.empty()) return badValue(flag, v, "expected a city name");
             line.city = trimmed;
             return true;
         }},
        {"--latitude",
         [&](const std::string& flag, const std::string& v) {
             SignedAngleResult r = strictSignedDegreesMinutes(v, 'S', 'N', 90.0);
             if (!r.angle) return badValue(flag, v, r.problem);
             line.latitude = r.angle;
             return true;
         }},
        {"--longitude",
         [&](const std::string& flag, const std::string& v) {
             SignedAngleResult r = strictSignedDegreesMinutes(v, 'W', 'E', 180.0);
             if (!r.angle) return badValue(flag, v, r.problem);
             line.longitude = r.angle;
             return true;
         }},
        {"--zone",
         [&](const std::string& flag, const std::string& v) {
             const std::optional<double> zone = strictNumber(v);
             if (!zone || *zone < -14.0 || *zone > 14.0) {
                 return badValue(flag, v, "expected hours east of Greenwich, -14..14");
             }
             line.timeZone = zone;
             return true;
         }},
        {"--date",
         [&](const std::string& flag, const std::string& v) {
             line.dayNumber = strictDate(v);
             if (!line.dayNumber) {
                 return badValue(flag, v,
                                 "expected YEAR/MONTH/DAY or YEAR-MONTH-DAY from -32768/1/1 to "
                                 "32767/12/31");
             }
             return true;
         }},
        {"--time",
         [&](const std::string& flag, const std::string& v) {
             line.timeOfDay = strictTime(v);
             if (!line.timeOfDay) return badValue(flag, v, "expected HOURS:MINUTES:SECONDS");
             return true;
         }},
        {"--towards",
         [&](const std::string& flag, const std::string& v) {
             line.viewAzimuth = strictDegreesMinutes(v);
             if (!line.viewAzimuth) {
                 return badValue(flag, v,
                                 "expected an azimuth in degrees and minutes, e.g. \"180 0\"");
             }
             return true;
         }},
        {"--magnitude",
         [&](const std::string& flag, const std::string& v) {
             line.limitingMagnitude = strictNumber(v);
             if (!line.limitingMagnitude || *line.limitingMagnitude < -1.5 ||
                 *line.limitingMagnitude > 5.0) {
                 return badValue(flag, v, "expected a magnitude, -1.5..5.0");
             }
             return true;
         }},
        {"--bright",
         [&](const std::string& flag, const std::string& v) {
             line.percentBright = strictNumber(v);
             if (!line.percentBright || *line.percentBright < 0.0 || *line.percentBright > 100.0) {
                 return badValue(flag, v, "expected a percentage, 0..100");
             }
             return true;
         }},
        {"--constellations",
         [&](const std::string& flag, const std::string& v) {
             if (v == "names") {
                 line.constellations = ConstellationLabels::Names;
             } else if (v == "codes") {
                 line.constellations = ConstellationLabels::Codes;
             } else {
                 return badValue(flag, v, "expected names or codes");
             }
             return true;
         }},
        {"--lines",
         [&](const std::string& flag, const std::string& v) {
             const std::map<std::string, bool CommandLine::*> families = {
                 {"altitude", &CommandLine::altitudeLines},
                 {"azimuth", &CommandLine::azimuthLines},
                 {"declination", &CommandLine::declinationLines},
                 {"right-ascension", &CommandLine::rightAscensionLines},
                 {"ecliptic", &CommandLine::ecliptic},
                 {"longitude", &CommandLine::celestialLongitudeLines},
             };
             std::vector<bool CommandLine::*> chosen;
             std::size_t start = 0;
             while (true) {
                 const std::size_t comma = v.find(',', start);
                 const std::size_t length =
                     comma == std::string::npos ? std::string::npos : comma - start;
                 const std::string name = v.substr(start, length);
                 const auto it = families.find(name);
                 if (it == families.end()) {
                     return badValue(flag, v,
                                     "expected a comma list of altitude, azimuth, declination, "
                                     "right-ascension, ecliptic, longitude");
                 }
                 chosen.push_back(it->second);
                 if (comma == std::string::npos) break;
                 start = comma + 1;
             }
             for (bool CommandLine::*member : chosen) line.*member = true;
             return true;
         }},
    };
    const std::map<std::string, Handler> timeLapse = {
        {"--animate",
         [&](const std::string& flag, const std::string& v) {
             if (v == "hour") {
                 line.animationMode = kAnimateByHour;
             } else if (v == "sidereal-day") {
                 line.animationMode = kAnimateBySiderealDay;
             } else if (v == "civil-day") {
                 line.animationMode = kAnimateByCivilDay;
             } else {
                 return badValue(flag, v, "expected hour, sidereal-day or civil-day");
             }
             return true;
         }},
        {"--frames",
         [&](const std::string& flag, const std::string& v) {
             const std::optional<int> n = wholeNumber(v, 1, kMaxFrames);
             if (!n) return badValue(flag, v, "expected a frame count, 1.." + std::to_string(kMaxFrames));
             line.frames = *n;
             return true;
         }},
        {"--frame-ms",
         [&](const std::string& flag, const std::string& v) {
             line.frameMs = wholeNumber(v, kMinFrameMs, kMaxFrameMs);
             if (!line.frameMs) {
                 return badValue(flag, v,
                                 "expected milliseconds per frame, " + std::to_string(kMinFrameMs) +
                                     ".." + std::to_string(kMaxFrameMs));
             }
             return true;
         }},
    };
    const std::map<std::string, bool CommandLine::*> switches = {
        {"--gmt", &CommandLine::gmt},
        {"--daylight-saving", &CommandLine::daylightSaving},
        {"--zenith", &CommandLine::zenith},
        {"--no-stars", &CommandLine::noStars},
        {"--no-planets", &CommandLine::noPlanets},
        {"--no-moon", &CommandLine::noMoon},
        {"--precise", &CommandLine::precise},
        {"--planet-names", &CommandLine::planetNames},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string flag = arg;
        std::optional<std::string> value;
        if (arg.compare(0, 2, "--") == 0) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                flag = arg.substr(0, eq);
                value = arg.substr(eq + 1);
            }
        } else {
            fail("unexpected argument " + quoted(arg) + " (see --help)");
            return line;
        }

        if (const auto sw = switches.find(flag); sw != switches.end()) {
            if (value) {
                fail(flag + " takes no value (given " + quoted(*value) + ")");
                return line;
            }
            line.*(sw->second) = true;
            continue;
        }
        const Handler* handler = nullptr;
        if (const auto h = withValue.find(flag); h != withValue.end()) handler = &h->second;
        if (const auto h = timeLapse.find(flag); h != timeLapse.end()) handler = &h->second;
        if (handler == nullptr) {
            fail("unknown flag " + quoted(flag) + " (see --help)");
            return line;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                fail(flag + " needs a value");
                return line;
            }
            value = args[++i];
        }
        if (!(*handler)(flag, *value)) return line;
    }

    if (line.city && (line.latitude || line.longitude)) {
        fail("--city cannot be combined with --latitude or --longitude");
    } else if (horizonGiven && line.almanacPath.empty()) {
        fail("--horizon is the horizon of --almanac: give --almanac FILE.csv or -");
    } else if (!line.almanacPath.empty() && line.animationMode != 0) {
        fail("--almanac cannot be combined with --animate: write the almanac by itself");
    } else if (line.animationMode != 0 && line.frames == 0) {
        fail("--animate needs --frames N");
    } else if (line.animationMode == 0 && (line.frames != 0 || line.frameMs)) {
        fail(std::string(line.frames != 0 ? "--frames" : "--frame-ms") +
             " needs --animate hour|sidereal-day|civil-day");
    } else if (line.scale > 1 && !endsWithPng(line.renderPath)) {
        // SVG and PDF are shapes at any size; a GIF keeps the screen's colours.
        fail("--scale sets the pixels of a PNG picture: " +
             (line.renderPath.empty() ? std::string("there is no --render FILE.png")
                                      : line.renderPath + " is not a PNG"));
    } else if (line.scale > 1 && (static_cast<long>(line.width) * line.scale > kMaxRenderDeviceSide ||
                                  static_cast<long>(line.height) * line.scale > kMaxRenderDeviceSide)) {
        fail("--size " + std::to_string(line.width) + "x" + std::to_string(line.height) +
             " at --scale " + std::to_string(line.scale) + " is too big: each side times the "
             "scale at most " + std::to_string(kMaxRenderDeviceSide) + " pixels");
    }
    return line;
}

bool buildViewSettings(const CommandLine& line, const CityList& cities, ViewSettings& out,
                       std::string& error) {
    ViewSettings s;
    setStartupSettings(s);

    // Place, as the View From dialog sets it.
    if (line.city) {
        const int index = findCity(cities, *line.city);
        if (index < 0) {
            error = "unknown city " + quoted(*line.city);
            const std::vector<std::string> close = closeCityNames(cities, *line.city);
            if (!close.empty()) {
                error += "; did you mean ";
                for (std::size_t i = 0; i < close.size(); ++i) {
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
    deriveDeclinationCutoff(s);

    // Instant: now, the clock's true instant, shown in the chosen place's
    // zone (summer time as the computer keeps it there, unless given); what
    // is given replaces its parts in the chosen time system.
    s.timeShownAsGmt = line.gmt ? 1 : 0;
    if (line.daylightSaving || line.instantGiven()) {
        s.daylightSaving = line.daylightSaving ? 1 : 0;
        // The user's own choice of summer time stays with a later change of
        // place (the start-up View From), and so does the true instant.
        s.instantFromClock = 0;
        s.gmtPrimary = 1;
    } else {
        s.daylightSaving = clockDaylightSavingFor(s.timeZone);
    }
    deriveFromGmtInstant(s);
    if (line.instantGiven()) {
        DateTime& shown = line.gmt ? s.gmtInstant : s.localInstant;
        if (line.dayNumber) shown.dayNumber = *line.dayNumber;
        if (line.timeOfDay) shown.timeOfDay = *line.timeOfDay;
        // An instant given here counts as set in the View At dialog, which
        // makes later changes of place keep the Greenwich instant.
        s.gmtPrimary = 1;
        if (line.gmt) {
            deriveFromGmtInstant(s);
        } else {
            deriveFromLocalInstant(s);
        }
    }

    // View and options.
    if (line.viewAzimuth) s.viewAzimuth = *line.viewAzimuth;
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
        deriveFromGmtInstant(s);  // the apparent sidereal time
    }

    out = s;
    return true;
}

std::string commandLineUsage() {
    return "Usage: nocturo [FLAGS]\n"
           "Draws the night sky. With --render, --positions or --almanac it writes files and\n"
           "opens no window; otherwise the desktop program starts with the given settings.\n"
           "\n"
           "Output:\n"
           "  --render FILE            write the picture of the window's client area; the\n"
           "                           name's ending picks the format: .png, .svg or .pdf\n"
           "  --style screen|night|print\n"
           "                           colours: the screen's (default), red on black for\n"
           "                           dark-adapted eyes, or dark on white for paper\n"
           "  --scale 1|2|3|4          a PNG with that many device pixels per pixel (default\n"
           "                           1): the same chart, sharp at that many times the size\n"
           "  --page A4|Letter         fit a PDF to the paper with margins (default: the\n"
           "                           page is the client size at 96 dpi)\n"
           "  --positions FILE.csv     write every drawn star, planet, Moon and label\n"
           "  --size WxH               client size in pixels, each 1..4000 (default 800x600)\n"
           "  --almanac FILE.csv       write the next 24 hours' rise, transit and set of the\n"
           "                           Sun, the Moon and the planets, the twilights and the\n"
           "                           Moon's next phases; - prints them as a table\n"
           "  --horizon DEG            the almanac's horizon (trees, roofs), 0..60 degrees\n"
           "                           above the true one (default 0)\n"
           "Place:\n"
           "  --city NAME              a city of cities.dat (any case); sets its place and zone\n"
           "  --latitude \"45 30 N\"     degrees, minutes (optional) and N or S in either\n"
           "                           case, or a minus for south: \"33 52 S\", \"33.5s\",\n"
           "                           \"-33 52\" (not a minus and a letter together)\n"
           "  --longitude \"75 0 W\"     degrees, minutes and E or W, or a minus for west;\n"
           "                           sets the zone to the nearest whole hour unless\n"
           "                           --zone is given\n"
           "  --zone HOURS             hours east of Greenwich, -14..14\n"
           "Instant (default: now, by the computer's clock, in the place's zone):\n"
           "  --date Y/M/D             year (astronomical: 0 is 1 BC), month, day; also\n"
           "                           Y-M-D (\"2026-12-24\", \"-500-3-15\")\n"
           "  --time H:M:S             time of day\n"
           "  --gmt                    the date and time are Greenwich Mean Time (and shown so)\n"
           "  --daylight-saving        local civil time is one hour ahead of standard time\n"
           "View:\n"
           "  --towards \"180 0\"        azimuth looked towards, degrees and minutes (0 North)\n"
           "  --zenith                 Zenith projection (default: Horizon)\n"
           "  --magnitude M            limiting magnitude, -1.5..5.0 (default 3.5)\n"
           "  --bright PERCENT         share of bright stars drawn large, 0..100 (default 20)\n"
           "  --no-stars               do not draw the stars\n"
           "  --no-planets             do not draw the Sun and the planets\n"
           "  --no-moon                do not draw the Moon (and leave its columns out of\n"
           "                           --positions)\n"
           "  --planet-names           write the names of the Sun and the planets\n"
           "  --precise                precise positions (ERFA): stars with proper motion,\n"
           "                           nutation and aberration, apparent sidereal time,\n"
           "                           the Sun and planets from ERFA's theories\n"
           "  --constellations names|codes\n"
           "                           write the constellations' names or codes\n"
           "  --lines LIST             comma list of altitude, azimuth, declination,\n"
           "                           right-ascension, ecliptic, longitude\n"
           "Time-lapse (with --render FILE.gif or a PNG series, and/or --positions):\n"
           "  --animate hour|sidereal-day|civil-day\n"
           "                           step the instant as the window's animation does\n"
           "  --frames N               frames to write, 1..100000 (the first: the settings)\n"
           "  --frame-ms D             GIF frame delay in milliseconds, 10..65535 (default\n"
           "                           100; stored in hundredths of a second)\n"
           "  --render NAME-%04d.png   a PNG series: one %d (optionally %0Nd) for the frame\n"
           "                           number from 1, %% for a percent sign\n"
           "  --positions FILE.csv     with --animate: every frame's rows, preceded by the\n"
           "                           columns frame and gmt (Greenwich \"Y/M/D H:MM:SS\")\n"
           "Other:\n"
           "  --help                   print this text\n"
           "  --version                print the version\n"
           "\n"
           "Every flag also takes the form --flag=value.\n";
}

}  // namespace nocturo
