#include "app/renderer.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include "app/dataload.h"
#include "app/filewriter.h"
#include "app/framepattern.h"
#include "app/timelapse.h"
#include "app/objectcard.h"
#include "app/picturesinks.h"
#include "app/version.h"
#include "kernel/textforms.h"
#include "platform/gdi/gdi.h"
#include "render/client.h"
#include "sky/almanac.h"
#include "sky/driver.h"

namespace nocturo {

namespace {

// Far more slices than any sky needs; a driver that never settles is a fault.
constexpr long kMaxSlices = 1000000;

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Degrees, to six decimals, of a stored float angle in radians.
std::string degrees(float radians) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(radians) * (180.0 / kPi));
    return buffer;
}

// With the Moon on, every row carries its two columns, empty but for the Moon.
const char* moonColumns(const ViewSettings& s) { return s.showMoon != 0 ? ",," : ""; }

// The last two columns: the designation and the proper name, empty where none.
std::string nameColumns(const std::string& designation, const std::string& properName) {
    std::string out(1, ',');
    out.append(csvField(designation));
    out.push_back(',');
    out.append(csvField(properName));
    return out;
}

void addObjectRow(std::string& csv, const char* kind, int index, const std::string& name,
                  const StarRecord& record, const char* tail, const std::string& names) {
    char row[160];
    std::snprintf(row, sizeof row, "%s,%d,%s,%.2f,%s,%s,%d,%d%s", kind, index,
                  csvField(name).c_str(), static_cast<double>(record.magnitude),
                  degrees(record.altitude).c_str(), degrees(record.azimuth).c_str(),
                  static_cast<int>(record.screenX), static_cast<int>(record.screenY), tail);
    ((csv += row) += names) += '\n';
}

// The names a run writes, each checked before anything is computed: every
// frame of a series, and no two names for one file.
bool checkOutputNames(const CommandLine& line, std::string& error) {
    std::vector<std::string> names;
    if (!line.renderPath.empty()) {
        FramePattern pattern;
        std::string why;
        if (line.animationMode != 0 && looksLikeFramePattern(line.renderPath) &&
            parseFramePattern(line.renderPath, pattern, why)) {
            for (long frame = 1; frame <= line.frames; ++frame) {
                names.push_back(frameFileName(pattern, frame));
            }
        } else {
            names.push_back(line.renderPath);
        }
    }
    for (const std::string& name : names) {
        if (!checkOutputPath(name, error)) return false;
    }
    if (!line.positionsPath.empty()) {
        if (!checkOutputPath(line.positionsPath, error)) return false;
        const std::string positions = resolvedOutputPath(line.positionsPath);
        for (const std::string& name : names) {
            if (resolvedOutputPath(name) == positions) {
                error = "--render and --positions name the same file, " + line.positionsPath +
                        ": give them two names";
                return false;
            }
        }
    }
    if (line.almanacPath.empty() || line.almanacPath == "-") return true;
    if (!checkOutputPath(line.almanacPath, error)) return false;
    const std::string almanac = resolvedOutputPath(line.almanacPath);
    if (!line.positionsPath.empty()) names.push_back(line.positionsPath);
    for (const std::string& name : names) {
        if (resolvedOutputPath(name) == almanac) {
            error = std::string(name == line.positionsPath ? "--positions" : "--render") +
                    " and --almanac name the same file, " + line.almanacPath +
                    ": give them two names";
            return false;
        }
    }
    return true;
}

// The card on standard output; a failed write (a full disc, a closed pipe)
// is an error, not a quiet success.
int printCard(std::ostream& out, std::ostream& err, const std::string& text) {
    out << text;
    out.flush();
    if (out) return 0;
    err << "nocturo: cannot write the card to standard output\n";
    return kExitBadInput;
}

}  // namespace

QFont skyFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    const QFont standard = QGuiApplication::font();
    if (standard.pointSizeF() > 0.0) {
        font.setPointSizeF(standard.pointSizeF());
    } else if (standard.pixelSize() > 0) {
        font.setPixelSize(standard.pixelSize());
    }
    return font;
}

void adoptSettings(AppState& app, const ViewSettings& settings) {
    const std::int16_t width = app.currentSettings.clientWidth;
    const std::int16_t height = app.currentSettings.clientHeight;
    app.currentSettings = settings;
    app.currentSettings.clientWidth = width;
    app.currentSettings.clientHeight = height;
    if (app.zoom == 0) app.zoom = 1;
}

bool isRendererRun(const CommandLine& line) {
    return line.action != CommandLineAction::Run || line.wantsOutput() || line.animationMode != 0;
}

std::string formatPositions(const AppState& app) {
    const ViewSettings& s = app.drawnSettings;
    std::string csv;
    char header[160];
    std::snprintf(header, sizeof header,
                  "# scale=%d projection=%s gmt_day_number=%.1f gmt_time=%s\n",
                  static_cast<int>(app.skyRadius) * static_cast<int>(app.zoom),
                  s.horizonProjection != 0 ? "horizon" : "zenith", s.gmtInstant.dayNumber,
                  formatTimeOfDay(s.gmtInstant.timeOfDay).c_str());
    csv += header;
    csv += "kind,index,name,magnitude,altitude_deg,azimuth_deg,x,y";
    csv += s.showMoon != 0 ? ",illuminated,distance_km" : "";
    csv += ",designation,proper_name\n";
    const char* tail = moonColumns(s);

    const int stars = std::min<int>(app.visibleStarCount, static_cast<int>(app.starBlock.size()));
    for (int i = 0; i < stars; ++i) {
        const StarRecord& star = app.starBlock[static_cast<std::size_t>(i)];
        if (star.stage != 0) continue;
        const int c = star.constellation;
        const char* code = c >= 0 && c < kConstellationCount
                               ? app.constellations[static_cast<std::size_t>(c)].code
                               : "";
        std::string names = ",,";
        if (static_cast<std::size_t>(i) < app.starNames.size()) {
            const StarName& n = app.starNames[static_cast<std::size_t>(i)];
            names = nameColumns(starDesignation(n), n.properNames.empty() ? "" : n.properNames.front());
        }
        addObjectRow(csv, "star", i, code, star, tail, names);
    }
    if (s.showPlanets != 0) {
        for (int i = 0; i < kPlanetCount; ++i) {
            const PlanetRecord& body = app.planets[static_cast<std::size_t>(i)];
            if (body.stage != 0) continue;
            addObjectRow(csv, "planet", i, planetLabel(app.planets, i), body, tail,
                         nameColumns("", i == 2 ? "Sun" : body.name));
        }
    }
    if (s.showMoon != 0 && app.moon.stage == 0) {
        const MoonRecord& moon = app.moon;
        char row[160];
        std::snprintf(row, sizeof row, "moon,0,Moon,,%s,%s,%d,%d,%.4f,%.1f,,Moon\n",
                      degrees(moon.altitude).c_str(), degrees(moon.azimuth).c_str(),
                      static_cast<int>(moon.screenX), static_cast<int>(moon.screenY),
                      moon.illuminated, moon.distanceKm);
        csv += row;
    }
    for (int i = 0; i < kConstellationCount; ++i) {
        const ConstellationEntry& entry = app.constellations[static_cast<std::size_t>(i)];
        if (entry.labelCount <= 0) continue;
        char row[96];
        std::snprintf(row, sizeof row, "label,%d,%s,,,,%d,%d%s", i, csvField(entry.code).c_str(),
                      static_cast<int>(entry.labelX), static_cast<int>(entry.labelY), tail);
        ((csv += row) += nameColumns("", entry.name)) += '\n';
    }
    return csv;
}

int runRenderer(const std::vector<std::string>& args) {
    return runRenderer(args, std::cout, std::cerr);
}

int runRenderer(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CommandLine line = parseCommandLine(args);
    switch (line.action) {
        case CommandLineAction::Help:
            out << commandLineUsage();
            return 0;
        case CommandLineAction::Version:
            out << versionText() << "\n";
            return 0;
        case CommandLineAction::Error:
            err << "nocturo: " << line.error << "\n";
            return kExitBadInput;
        case CommandLineAction::Run:
            break;
    }
    if (!line.wantsOutput()) {
        err << "nocturo: nothing to write: give --render FILE.png, --positions FILE.csv, "
               "--almanac FILE.csv or --info NAME\n";
        return kExitBadInput;
    }
    if (std::string error; line.animationMode != 0 && !checkTimelapseOutputs(line, error)) {
        err << "nocturo: " << error << "\n";
        return kExitBadInput;
    }
    // The picture's kind is known from its name before anything is computed.
    std::unique_ptr<PictureSink> picture;
    if (line.animationMode == 0 && !line.renderPath.empty() &&
        !(picture = pictureSinkFor(line.renderPath))) {
        err << "nocturo: cannot tell the picture format of " << line.renderPath
            << ": name it " << pictureFormats()
            << " (an animated .gif or a NAME-%04d.png series is a time-lapse: add --animate "
               "MODE --frames N)\n";
        return kExitBadInput;
    }
    if (!line.page.empty() && (line.renderPath.empty() || !isPdfName(line.renderPath))) {
        err << "nocturo: --page fits a PDF to paper; "
            << (line.renderPath.empty() ? std::string("there is no --render FILE.pdf")
                                        : line.renderPath + " is not a PDF")
            << "\n";
        return kExitBadInput;
    }
    if (std::string error; !checkOutputNames(line, error)) {
        err << "nocturo: " << error << "\n";
        return kExitBadInput;
    }
    PageChoice page = PageChoice::Client;
    if (!line.page.empty()) parsePageChoice(line.page, page);
    gdi::ensureGuiApplication();

    // The application record is large; keep it off the stack.
    auto app = std::make_unique<AppState>();
    if (std::string error; !loadDataFiles(*app, error)) {
        err << "nocturo: " << error << "\n";
        return kExitBadInput;
    }
    initialiseAppState(*app);

    ViewSettings settings;
    std::string error;
    if (!buildViewSettings(line, app->cities, settings, error)) {
        err << "nocturo: " << error << "\n";
        return kExitBadInput;
    }

    // The card needs no picture either: a bad name stops the run before any file is written.
    std::string cardText;
    if (!line.infoName.empty()) {
        const ViewSettings drawn = app->drawnSettings;
        app->drawnSettings = settings;
        ObjectCard card;
        const bool found =
            cardForName(*app, line.infoName, line.horizonDegrees * (kPi / 180.0), card, error);
        app->drawnSettings = drawn;
        if (!found) {
            err << "nocturo: " << error << "\n";
            return kExitBadInput;
        }
        cardText = line.json ? cardJson(card) : nocturo::cardText(card);
        if (line.renderPath.empty() && line.positionsPath.empty() && line.almanacPath.empty()) {
            return printCard(out, err, cardText);
        }
    }

    // The almanac needs no picture: its rows follow from the settings alone.
    FileWriter almanac;
    std::string almanacText;
    if (!line.almanacPath.empty()) {
        const std::vector<AlmanacRow> rows =
            computeAlmanac(app->planets, settings, line.horizonDegrees * (kPi / 180.0));
        almanacText = line.almanacPath == "-" ? formatAlmanacTable(rows, settings)
                                              : formatAlmanacCsv(rows, settings);
        if (line.renderPath.empty() && line.positionsPath.empty()) {
            if (line.almanacPath != "-" && !cardText.empty()) {
                if (!almanac.open(line.almanacPath, error) || !almanac.write(almanacText, error) ||
                    !almanac.commit(error)) {
                    err << "nocturo: " << error << "\n";
                    return kExitBadInput;
                }
                return printCard(out, err, cardText);
            }
            if (line.almanacPath == "-") {
                out << almanacText;
                out.flush();
                if (out) return 0;
                err << "nocturo: cannot write the almanac to standard output\n";
                return kExitBadInput;
            }
            if (!almanac.open(line.almanacPath, error) || !almanac.write(almanacText, error) ||
                !almanac.commit(error)) {
                err << "nocturo: " << error << "\n";
                return kExitBadInput;
            }
            return 0;
        }
    }

    const QFont font = skyFont();
    const FontUnits units = measureFontUnits(font);
    app->charWidth = units.charWidth;
    app->lineHeight = units.lineHeight;
    app->panelWidth = measureTextPanelWidth(font);
    settings.clientWidth = static_cast<std::int16_t>(line.width);
    settings.clientHeight = static_cast<std::int16_t>(line.height);
    adoptSettings(*app, settings);
    app->currentSettings.clientWidth = settings.clientWidth;
    app->currentSettings.clientHeight = settings.clientHeight;
    if (line.animationMode != 0) return runTimelapse(*app, line, font, err);

    // The window paints the Earth indicator after every slice; the label pass
    // names the globe of the observer's longitude, and the picture settles
    // there. The next slice clears the name, so keep it for the paint.
    std::int16_t settledEarthFrame = -1;
    for (long slices = 0; slices < kMaxSlices && !driverIdle(*app); ++slices) {
        runUntilIdle(*app, 1);
        if (app->earthFrameTarget != -1) settledEarthFrame = app->earthFrameTarget;
    }
    if (!driverIdle(*app)) {
        err << "nocturo: the sky computation did not finish\n";
        return kExitBadInput;
    }

    // Open both outputs before anything is placed, so that an unwritable
    // place is found before the other file is replaced.
    FileWriter csv;
    if (picture) {
        if (std::string error; !picture->open(error)) {
            err << "nocturo: " << error << "\n";
            return kExitBadInput;
        }
    }
    if (!line.positionsPath.empty()) {
        if (std::string error; !csv.open(line.positionsPath, error)) {
            err << "nocturo: " << error << "\n";
            return kExitBadInput;
        }
    }
    if (!line.almanacPath.empty() && line.almanacPath != "-") {
        if (std::string error; !almanac.open(line.almanacPath, error)) {
            err << "nocturo: " << error << "\n";
            return kExitBadInput;
        }
    }

    if (picture) {
        ShellTexts texts;
        const SkyBitmaps bitmaps = loadSkyBitmaps(app->planets);
        std::int16_t earthFrameCounter = 0;
        app->earthFrameTarget = settledEarthFrame;
        PictureSource source{*app, texts, bitmaps, earthFrameCounter, font};
        source.palette = line.printStyle ? &printPalette() : &screenPalette();
        source.earthTurns = true;
        source.page = page;
        std::string error;
        const bool drawn = picture->addPicture(source, error);
        app->earthFrameTarget = -1;
        if (!drawn) {
            err << "nocturo: " << error << "\n";
            return kExitBadInput;
        }
    }
    // Both files whole on disk first; then both names, or neither.
    std::vector<FileWriter*> files;
    error.clear();
    if (picture) {
        if (!picture->finish(error)) {
            err << "nocturo: " << error << "\n";
            return kExitBadInput;
        }
        files.push_back(&picture->file());
    }
    if (csv.isOpen()) {
        if (!csv.write(formatPositions(*app), error) || !csv.finish(error)) {
            err << "nocturo: " << error << "\n";
            return kExitBadInput;
        }
        files.push_back(&csv);
    }
    if (almanac.isOpen()) {
        if (!almanac.write(almanacText, error) || !almanac.finish(error)) {
            err << "nocturo: " << error << "\n";
            return kExitBadInput;
        }
        files.push_back(&almanac);
    }
    if (!placeAll(files, error)) {
        err << "nocturo: " << error << "\n";
        return kExitBadInput;
    }
    if (line.almanacPath == "-") {
        out << almanacText;
        out.flush();
        if (!out) {
            err << "nocturo: cannot write the almanac to standard output\n";
            return kExitBadInput;
        }
    }
    if (!cardText.empty()) return printCard(out, err, cardText);
    return 0;
}

}  // namespace nocturo
