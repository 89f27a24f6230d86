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
#include "app/objectcard.h"
#include "app/picturesinks.h"
#include "app/positions.h"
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

// Runs the driver until the sky is finished, for a single picture and for
// every frame of a time-lapse alike. The window paints the Earth indicator
// after every slice; the label pass names the globe of the observer's
// longitude, and the picture settles there. The next slice clears the name,
// so it is kept for the paint (-1: none named).
bool settleSky(AppState& app, std::int16_t& settledEarthFrame) {
    settledEarthFrame = -1;
    for (long slices = 0; slices < kMaxSlices && !driverIdle(app); ++slices) {
        runUntilIdle(app, 1);
        if (app.earthFrameTarget != -1) settledEarthFrame = app.earthFrameTarget;
    }
    return driverIdle(app);
}

// A time-lapse's picture must be an animated GIF (NAME.gif) or a PNG series
// (a pattern NAME-%04d.png). False with a message otherwise.
bool checkTimelapseOutputs(const CommandLine& line, std::string& error) {
    if (line.renderPath.empty() || isGifName(line.renderPath)) return true;
    FramePattern pattern;
    if (!looksLikeFramePattern(line.renderPath)) {
        error = "--animate writes an animated GIF (--render NAME.gif) or a PNG series "
                "(--render NAME-%04d.png), not \"" + line.renderPath + "\"";
        return false;
    }
    if (std::string why; !parseFramePattern(line.renderPath, pattern, why)) {
        error = "bad frame pattern \"" + line.renderPath + "\" for --render: " + why;
        return false;
    }
    if (!frameSinkFor(line.renderPath, FrameStream{})) {
        error = "bad frame pattern \"" + line.renderPath +
                "\" for --render: a frame series is written as PNG files (NAME-%04d.png)";
        return false;
    }
    return true;
}

// The names a run writes, each checked before anything is computed: every
// frame of a series, and no two names for one file.
bool checkOutputNames(const CommandLine& line, std::string& error) {
    std::vector<std::string> names;
    if (!line.renderPath.empty()) {
        FramePattern pattern;
        std::string why;
        if (line.timelapse() && looksLikeFramePattern(line.renderPath) &&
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

const Palette& chartPalette(const CommandLine& line) {
    if (line.printStyle) return printPalette();
    if (line.nightStyle) return nightPalette();
    return screenPalette();
}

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
    return line.action != CommandLineAction::Run || line.wantsOutput() || line.timelapse();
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
    if (std::string error; line.timelapse() && !checkTimelapseOutputs(line, error)) {
        err << "nocturo: " << error << "\n";
        return kExitBadInput;
    }
    // The picture's kind is known from its name before anything is computed.
    std::unique_ptr<PictureSink> picture;
    if (!line.timelapse() && !line.renderPath.empty() &&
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
    const bool timelapse = line.timelapse();
    if (timelapse) app->currentSettings.animationMode = line.animationMode;

    const auto failed = [&err](const std::string& message) {
        err << "nocturo: " << message << "\n";
        return kExitBadInput;
    };
    const SkyBitmaps bitmaps =
        line.renderPath.empty() ? SkyBitmaps{} : loadSkyBitmaps(app->planets);
    const Palette& palette = chartPalette(line);
    if (timelapse && !line.renderPath.empty()) {
        picture = frameSinkFor(line.renderPath,
                               FrameStream{line.width, line.height,
                                           line.frameMs.value_or(kDefaultFrameMs), &bitmaps,
                                           &palette});
    }

    // Every output is opened before the first picture, so that an unwritable
    // place is found before anything is computed or another file replaced.
    FileWriter csv;
    if (picture && !picture->open(error)) return failed(error);
    if (!line.positionsPath.empty() && !csv.open(line.positionsPath, error)) return failed(error);
    if (!line.almanacPath.empty() && line.almanacPath != "-" &&
        !almanac.open(line.almanacPath, error)) {
        return failed(error);
    }

    // One picture, or the frames of a time-lapse: the window's animation
    // written out, each frame one step after the one before.
    ShellTexts texts;  // kept from frame to frame, as the window keeps them
    std::int16_t earthFrameCounter = 0;
    SkyPicture sky(*app, texts, bitmaps, earthFrameCounter, font);
    sky.palette = &palette;
    sky.scale = line.scale;
    sky.earthTurns = true;
    sky.page = page;
    const long frames = timelapse ? line.frames : 1;
    for (long frame = 1; frame <= frames; ++frame) {
        // The window's step: at a finished picture the driver's idle slice
        // moves the instant on by the animation mode.
        if (frame > 1) runRecomputeSlice(*app);
        std::int16_t settledEarthFrame = -1;
        if (!settleSky(*app, settledEarthFrame)) {
            return failed(timelapse ? "the sky computation did not finish at frame " +
                                          std::to_string(frame)
                                    : std::string("the sky computation did not finish"));
        }
        if (picture) {
            earthFrameCounter = 0;
            app->earthFrameTarget = settledEarthFrame;
            const bool drawn = picture->addPicture(sky, error);
            app->earthFrameTarget = -1;
            if (!drawn) return failed(error);
        }
        if (csv.isOpen() &&
            !csv.write(formatPositions(*app, PositionsFrame{timelapse ? frame : 0}), error)) {
            return failed(error);
        }
    }

    // Every file whole on disk first; then every name, or none.
    std::vector<FileWriter*> files;
    if (picture) {
        if (!picture->finish(error)) return failed(error);
        picture->collectFiles(files);
    }
    if (csv.isOpen()) {
        if (!csv.finish(error)) return failed(error);
        files.push_back(&csv);
    }
    if (almanac.isOpen()) {
        if (!almanac.write(almanacText, error) || !almanac.finish(error)) return failed(error);
        files.push_back(&almanac);
    }
    if (!placeAll(files, error)) return failed(error);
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
