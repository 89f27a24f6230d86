#include "app/desktop.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <clocale>
#include <cstdio>
#include <memory>

#include "app/commandline.h"
#include "app/dataload.h"
#include "app/mainwindow.h"
#include "app/remembered.h"
#include "app/renderer.h"
#include "render/client.h"
#include "render/objects.h"

// Resources of a static library are registered by hand, outside any namespace.
static void initialiseResources() { Q_INIT_RESOURCE(nocturo); }

namespace nocturo {

void prepareStartupInstant(ViewSettings& settings, bool instantGiven, bool gmtGiven) {
    if (instantGiven) settings.gmtPrimary = gmtGiven ? 1 : 0;
}

bool wantsRenderer(const std::vector<std::string>& args) {
    return isRendererRun(parseCommandLine(args));
}

namespace {

// Whether the command line sets any view or option (it then sets them all,
// from the defaults, and the remembered ones stay unread).
bool viewFlagsGiven(const CommandLine& line) {
    return line.viewAzimuth || line.zenith || line.limitingMagnitude || line.percentBright ||
           line.noStars || line.noPlanets || line.noMoon || line.precise || line.planetNames ||
           line.constellations != ConstellationLabels::None || line.altitudeLines ||
           line.azimuthLines || line.declinationLines || line.rightAscensionLines ||
           line.ecliptic || line.celestialLongitudeLines || line.figures || line.boundaries ||
           line.gmt;
}

bool displayAvailable() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::string promptForDataFile(const std::string& name, const std::vector<std::string>&) {
    const QString n = QString::fromStdString(name);
    const QString path = QFileDialog::getOpenFileName(
        nullptr, QCoreApplication::translate("nocturo", "Nocturo! - where is %1?").arg(n),
        QDir::homePath(), QCoreApplication::translate("nocturo", "%1 (%1);;All files (*)").arg(n));
    return path.toStdString();
}

}  // namespace

int runDesktop(int argc, char** argv, const std::vector<std::string>& args) {
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "nocturo: no display available; to draw the sky without a window, run "
                     "nocturo --render sky.png [options] (see nocturo --help)\n");
        return kExitBadInput;
    }
    const CommandLine line = parseCommandLine(args);
    if (line.action == CommandLineAction::Error) {
        std::fprintf(stderr, "nocturo: %s\n", line.error.c_str());
        return kExitBadInput;
    }

    QApplication qapp(argc, argv);
    // Numbers are read and written in the C form whatever the desktop's locale.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Nocturo"));
    // Lets the desktop match the window to its menu entry (and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.nocturo.Nocturo"));
    initialiseResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/nocturo.png"));
    icon.addFile(QStringLiteral(":/nocturo-256.png"));
    QApplication::setWindowIcon(icon);

    auto app = std::make_unique<AppState>();
    std::string error;
    if (!loadDataFiles(*app, error, promptForDataFile)) {
        std::fprintf(stderr, "nocturo: %s\n", error.c_str());
        QMessageBox::critical(nullptr, QCoreApplication::translate("nocturo", "Nocturo!"), QString::fromStdString(error));
        return kExitBadInput;
    }
    initialiseAppState(*app);
    ViewSettings start;
    if (!buildViewSettings(line, app->cities, start, error)) {
        std::fprintf(stderr, "nocturo: %s\n", error.c_str());
        QMessageBox::critical(nullptr, QCoreApplication::translate("nocturo", "Nocturo!"), QString::fromStdString(error));
        return kExitBadInput;
    }
    // The command line's settings are what the user asked for. An instant
    // given there is kept in the time system it was given in, also while the
    // start-up View From changes the place; afterwards it counts as set in
    // the View At dialog.
    // Where the user left off, unless --fresh; what the command line gives
    // wins over what was remembered.
    std::unique_ptr<QSettings> remembered;
    RememberedShell shell;
    if (!line.fresh) {
        remembered = openRememberedSettings();
        RememberedParts parts;
        parts.place = !line.placeGiven() && !line.timeZone && !line.instantGiven() &&
                      !line.daylightSaving;
        parts.view = !viewFlagsGiven(line);
        readRemembered(*remembered, start, shell, parts);
    }
    adoptSettings(*app, start);
    prepareStartupInstant(app->currentSettings, line.instantGiven(), line.gmt);

    const QFont font = skyFont();
    const FontUnits units = measureFontUnits(font);
    app->charWidth = units.charWidth;
    app->lineHeight = units.lineHeight;
    app->panelWidth = measureTextPanelWidth(font);
    const SkyBitmaps bitmaps = loadSkyBitmaps(app->planets);

    MainWindow window(*app, bitmaps, font);
    if (line.nightStyle || shell.nightColours) window.setNightColours(true);
    if (shell.geometry.isEmpty() || !window.restoreGeometry(shell.geometry)) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect avail = screen->availableGeometry();
            window.resize(std::max(640, avail.width() * 3 / 4),
                          std::max(480, avail.height() * 3 / 4));
        }
    }
    if (!shell.saveFolder.isEmpty()) window.setSaveFolder(shell.saveFolder);
    if (shell.paceIndex >= 0) window.setAnimationPace(shell.paceIndex);
    window.show();
    // The dialogs open over the window's client area, so wait until the window
    // manager has put the window on the screen.
    QTimer startup;
    startup.setInterval(20);
    QObject::connect(&startup, &QTimer::timeout, &window, [&] {
        QWindow* handle = window.windowHandle();
        if (handle && !handle->isExposed()) return;
        startup.stop();
        window.runStartupDialogs(line.placeGiven(), line.instantGiven());
    });
    startup.start();
    const int status = qapp.exec();
    if (remembered) {
        shell.geometry = window.saveGeometry();
        shell.saveFolder = window.saveFolder();
        shell.paceIndex = window.animation().paceIndex;
        shell.nightColours = window.nightColours();
        writeRemembered(*remembered, app->currentSettings, shell);
    }
    return status;
}

}  // namespace nocturo
