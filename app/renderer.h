// The command-line renderer: runs the recompute driver to completion and
// hands the main window's client area (panels, heading strip, Earth
// indicator, sky) to the picture sink the output's name chooses, lists every
// drawn object in a CSV file and/or writes the almanac, without a window. A
// time-lapse is the window's animation: one step, the driver run to a
// finished sky, a frame to the sink, for every frame.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include <QFont>

#include "app/commandline.h"
#include "render/palette.h"
#include "sky/appstate.h"

namespace nocturo {

// The one font of the client area. The desktop window uses this very font, so
// that its layout and text match the rendered picture. Needs a
// QGuiApplication; its point size is the application's default.
QFont skyFont();

// The colours --style names: the screen's, night (red on black) or print.
const Palette& chartPalette(const CommandLine& line);

// Puts settings built from the command line into currentSettings, keeping its
// client size. The first layout of a session sets the zoom, but only a Horizon
// layout does; a session that starts in the Zenith projection is given the
// zoom the first Horizon layout would have set.
void adoptSettings(AppState& app, const ViewSettings& settings);

// For main: args are the arguments after the program's name. Everything that
// is not a desktop session goes to runRenderer: --render, --positions, --help,
// --version and any mistake on the command line.
bool isRendererRun(const CommandLine& line);

// Runs the renderer and returns the exit code: 0 on success (or after --help
// and --version, printed to out), 2 for a bad command line, a missing or
// invalid data file or a failed write (a message on err; no file written).
// Makes a QGuiApplication when there is none (main makes one on the
// offscreen platform) and expects LC_NUMERIC "C".
int runRenderer(const std::vector<std::string>& args);
int runRenderer(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nocturo
