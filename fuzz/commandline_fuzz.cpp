// The command line with any arguments: a refusal with a message naming what
// is wrong, or settings the program can draw.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/commandline.h"
#include "catalog/cities.h"
#include "fuzz_support.h"
#include "kernel/textforms.h"
#include "sky/almanac.h"
#include "sky/settings.h"
#include "sky/sky_invariants.h"

using namespace nocturo;
using fuzzsupport::fault;

namespace {

const CityList& shippedCities() {
    static const CityList cities = [] {
        CityList c{};
        if (!loadCityList(std::string(NOCTURO_SOURCE_DATADIR) + "/cities.dat", c)) {
            fault("cannot read the shipped cities.dat");
        }
        return c;
    }();
    return cities;
}

const PlanetTable& shippedPlanets() {
    static const PlanetTable planets = [] {
        PlanetTable p{};
        if (!loadPlanetCatalogue(std::string(NOCTURO_SOURCE_DATADIR) + "/planets.dat", p)) {
            fault("cannot read the shipped planets.dat");
        }
        return p;
    }();
    return planets;
}

// Any instant and place the flags can give: rows in time order, inside the
// day (the phases inside 30 days), at finite places, with times written.
void checkAlmanac(const CommandLine& line, const ViewSettings& s) {
    if (!(line.horizonDegrees >= 0.0 && line.horizonDegrees <= kMaxHorizonDegrees)) {
        fault("a horizon out of its range");
    }
    const double from = julianFromDateTime(s.gmtInstant);
    const std::vector<AlmanacRow> rows =
        computeAlmanac(shippedPlanets(), s, line.horizonDegrees * (kPi / 180.0));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SkyEvent& e = rows[i].event;
        const bool phase = e.kind >= EventKind::NewMoon;
        if (!(e.julianDate >= from && e.julianDate < from + (phase ? kPhaseDays : kAlmanacDays))) {
            fault(std::string("an event outside its window: ") + eventName(e.kind));
        }
        if (i > 0 && rows[i - 1].event.julianDate > e.julianDate) fault("rows out of time order");
        if (!std::isfinite(e.point.altitude) || !std::isfinite(e.point.azimuth)) {
            fault("an event at a place that is not finite");
        }
    }
    const std::string csv = formatAlmanacCsv(rows, s);
    const std::string table = formatAlmanacTable(rows, s);
    const auto lines = [](const std::string& text) {
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    if (lines(csv) != rows.size() + 1 || lines(table) != rows.size() + 1) {
        fault("an almanac row that is not one line");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The arguments are the input's NUL-separated parts.
    std::vector<std::string> args;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() || args.empty()) args.push_back(current);

    const CommandLine line = parseCommandLine(args);
    if (line.action == CommandLineAction::Error) {
        if (line.error.empty()) fault("an error without a message");
        return 0;
    }
    if (line.action != CommandLineAction::Run) return 0;
    // A place accepted here is the place the View From dialog reads from the
    // same text.
    for (const auto& [flag, value, negative] :
         {std::tuple{"--latitude", line.latitude, 'S'}, std::tuple{"--longitude", line.longitude, 'W'}}) {
        std::optional<std::string> text;
        const std::string withValue = std::string(flag) + "=";
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == flag && i + 1 < args.size()) text = args[++i];
            else if (args[i].compare(0, withValue.size(), withValue) == 0) text = args[i].substr(withValue.size());
        }
        if (!value) continue;
        if (!text) fault(std::string(flag) + " set without being given");
        Angle dialog;
        parseSignedDegreesMinutes(dialog, *text, negative);
        if (dialog.arcSeconds != value->arcSeconds) {
            fault(std::string(flag) + " \"" + *text + "\" reads otherwise in the dialog");
        }
    }
    if (!line.page.empty() && line.page != "A4" && line.page != "Letter") fault("a page size not refused");
    // --json only with a card, and a card only for a name with something in it.
    if (line.json && line.infoName.empty()) fault("--json without --info accepted");
    if (!line.infoName.empty() && line.infoName.find_first_not_of(" \t") == std::string::npos) {
        fault("a blank --info name accepted");
    }
    if (!line.infoName.empty() && (line.almanacPath == "-" || line.timelapse())) {
        fault("--info beside another printout or a time-lapse accepted");
    }
    if (line.width < 1 || line.width > kMaxRenderSide || line.height < 1 || line.height > kMaxRenderSide) {
        fault("size out of range");
    }
    if (line.scale < 1 || line.scale > kMaxRenderScale ||
        (line.scale > 1 && (line.width * line.scale > kMaxRenderDeviceSide ||
                            line.height * line.scale > kMaxRenderDeviceSide))) {
        fault("a scale or a scaled size out of range");
    }
    if (line.printStyle && line.nightStyle) fault("two styles at once");
    // A computer in one of several zones, on summer time or not.
    const int zoneHours = static_cast<int>(size % 7) * 4 - 12;
    const bool summer = size % 2 == 1;
    setClockReader([zoneHours, summer] {
        ClockReading c;
        c.year = 2026;
        c.month = 12;
        c.day = 12;
        c.hour = 21;
        c.standardOffsetSeconds = zoneHours * 3600;
        c.summerTime = summer;
        c.utcOffsetSeconds = c.standardOffsetSeconds + (summer ? 3600 : 0);
        return c;
    });
    ViewSettings s;
    std::string error;
    const bool ok = buildViewSettings(line, shippedCities(), s, error);
    setClockReader({});
    if (!ok) {
        if (error.empty() || !line.city) fault("a refused command line without a message or a city");
        return 0;
    }
    const std::string broken = skycheck::checkDerivedFields(s);
    if (!broken.empty()) fault(broken);
    if (!std::isfinite(s.timeZone) || !std::isfinite(s.limitingMagnitude) || !std::isfinite(s.percentBright)) {
        fault("a value that is not finite");
    }
    if (s.limitingMagnitude < -1.5 || s.limitingMagnitude > 5.0 || s.percentBright < 0.0 || s.percentBright > 100.0) {
        fault("a value out of its range");
    }
    if (!line.almanacPath.empty()) checkAlmanac(line, s);
    const std::int32_t lat = s.location.first.signedArcSeconds();
    if (lat < -kQuarterTurn || lat > kQuarterTurn) fault("latitude beyond a pole");
    // The panel shows the instant as a date that stands for that very day.
    const DateTime& shown = s.timeShownAsGmt != 0 ? s.gmtInstant : s.localInstant;
    double day = 0.0;
    parseDate(day, formatDate(shown));
    if (day != shown.dayNumber) {
        fault("day number " + std::to_string(shown.dayNumber) + " is shown as " + formatDate(shown));
    }
    return 0;
}
