// The program's setting flags, shared by the command-line renderer and the
// desktop program. Values are read with the program's own text forms, but
// more strictly than a dialog reads them: a text the form would quietly fall
// back on (no number, trailing junk, a value that is not finite) is refused
// with a message that names the flag and the value.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalog/cities.h"
#include "kernel/angle.h"
#include "sky/settings.h"

namespace nocturo {

// The exit code for a bad command line, a missing data file or a failed write.
inline constexpr int kExitBadInput = 2;

inline constexpr int kDefaultRenderWidth = 800;
inline constexpr int kDefaultRenderHeight = 600;
inline constexpr int kMaxRenderSide = 4000;

// Time-lapse: frames of one run, and the frame delay in milliseconds (a GIF
// keeps it in hundredths of a second, in 16 bits).
inline constexpr int kMaxFrames = 100000;
inline constexpr int kMinFrameMs = 10;
inline constexpr int kMaxFrameMs = 65535;
inline constexpr int kDefaultFrameMs = 100;

// The observer's horizon for rising and setting, degrees above the astronomical one.
inline constexpr double kMaxHorizonDegrees = 60.0;

enum class CommandLineAction { Run, Help, Version, Error };

enum class ConstellationLabels { None, Names, Codes };

// What the flags asked for, before anything is applied. Unset optionals keep
// the start-up values.
struct CommandLine {
    CommandLineAction action = CommandLineAction::Run;
    std::string error;  // for Error: one line naming the flag and the value

    std::string renderPath;     // --render
    std::string positionsPath;  // --positions
    std::string almanacPath;    // --almanac: a CSV file, or "-" for a table on stdout
    std::string infoName;  // --info: the object whose card is printed on stdout
    bool json = false;     // --json: the card as JSON
    double horizonDegrees = 0.0;  // --horizon: the observer's horizon for the almanac and the card
    bool horizonGiven = false;
    int width = kDefaultRenderWidth;
    int height = kDefaultRenderHeight;
    bool printStyle = false;  // --style print: dark on white
    std::string page;         // --page A4|Letter for a PDF; empty: the client size

    // Place.
    std::optional<std::string> city;
    std::optional<Angle> latitude;
    std::optional<Angle> longitude;
    std::optional<double> timeZone;

    // Instant.
    std::optional<double> dayNumber;  // --date
    std::optional<Angle> timeOfDay;   // --time
    bool gmt = false;
    bool daylightSaving = false;

    // View and options.
    std::optional<Angle> viewAzimuth;
    bool zenith = false;
    std::optional<double> limitingMagnitude;
    std::optional<double> percentBright;
    bool noStars = false;
    bool noPlanets = false;
    bool noMoon = false;
    bool precise = false;  // --precise: positions from ERFA
    bool planetNames = false;
    ConstellationLabels constellations = ConstellationLabels::None;
    bool altitudeLines = false;
    bool azimuthLines = false;
    bool declinationLines = false;
    bool rightAscensionLines = false;
    bool ecliptic = false;
    bool celestialLongitudeLines = false;

    // Time-lapse: an animation mode (kAnimateByHour ...) or 0 for one picture.
    std::int16_t animationMode = 0;
    int frames = 0;
    std::optional<int> frameMs;

    // The desktop program skips its start-up dialogs for what is given here.
    bool placeGiven() const { return city || latitude || longitude; }
    bool instantGiven() const { return dayNumber || timeOfDay; }
    bool wantsOutput() const {
        return !renderPath.empty() || !positionsPath.empty() || !almanacPath.empty() ||
               !infoName.empty();
    }
};

// Where --help lists a flag, in this order.
enum class FlagSection { Output, Place, Instant, View, TimeLapse, Other };

// One flag of the command line. The parser and --help both read the flag
// table, so a flag is named, described and read in one place.
struct CommandLineFlag {
    const char* name = nullptr;   // "--render"
    const char* value = nullptr;  // its value as --help shows it ("FILE"); null for a switch
    FlagSection section = FlagSection::Other;
    const char* help = nullptr;   // --help's description; '\n' starts another line
    // A switch sets this field.
    bool CommandLine::*sets = nullptr;
    // A flag with a value: stores it, or gives what is wrong with it (the
    // message's end, usually "expected ...") and returns false.
    bool (*read)(CommandLine& line, const std::string& value, std::string& problem) = nullptr;
    // --help and --version: what the flag asks for instead of a run.
    CommandLineAction action = CommandLineAction::Run;
};

// Every flag, in the order --help lists them within a section.
std::span<const CommandLineFlag> commandLineFlags();

// Reads the flags; args are the arguments after the program's name. Checks
// every value but not the city name (that needs the city list).
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The settings the command line describes: the start-up values (the clock's
// instant), then the place, then the instant, then the view flags, with every
// derived field brought into agreement. clientWidth and clientHeight stay 0
// (the window or the renderer sets them). False, with a message, for an
// unknown city.
bool buildViewSettings(const CommandLine& line, const CityList& cities, ViewSettings& out,
                       std::string& error);

// The usage text listing every flag of the flag table.
std::string commandLineUsage();

}  // namespace nocturo
