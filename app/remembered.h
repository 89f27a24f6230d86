// Settings kept between runs of the desktop program, in the desktop's usual
// place for them (Qt's settings). Only the window's shell reads them, at
// start, and writes them, at exit; the computation never knows where a
// setting came from, and file outputs never see them.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <memory>

#include "sky/settings.h"

namespace nocturo {

// Every key lives under this group; a later layout of the keys takes a new
// group, so that an older program ignores it and a newer one can read this.
inline constexpr const char* kRememberedGroup = "v1";

// What the shell keeps beside the view settings.
struct RememberedShell {
    QByteArray geometry;  // QWidget::saveGeometry: size, position, maximised
    QString saveFolder;   // Save Picture As starts here
    int paceIndex = -1;   // the animation's pace; -1: the default
    bool nightColours = false;  // View > Night Colours
};

// The settings store of the desktop program: the user's configuration
// folder ($XDG_CONFIG_HOME/nocturo/nocturo.conf on Linux).
std::unique_ptr<QSettings> openRememberedSettings();

// Which parts of the remembered settings to take: what the command line
// gives is taken from there instead.
struct RememberedParts {
    bool place = true;  // place, zone and summer time
    bool view = true;   // the menu switches, direction, projection, brightness
};

// Puts the remembered values over settings (which hold the start-up
// values). A value that is missing, damaged or out of range is ignored, so
// the default stays. A remembered place keeps the clock's true instant, in
// the place's zone. The shell's values are always read. Returns true when a
// place was remembered and taken.
bool readRemembered(QSettings& store, ViewSettings& settings, RememberedShell& shell,
                    RememberedParts parts = {});

// Writes every remembered value from the settings and the shell.
void writeRemembered(QSettings& store, const ViewSettings& settings,
                     const RememberedShell& shell);

}  // namespace nocturo
