// The time-lapse of the command-line renderer: the window's animation written
// out. Frame 1 is the picture of the given settings; each further frame is the
// picture after one animation step, taken as the window takes it and computed
// to a finished sky. Frames go to an animated GIF or a PNG series, and the
// drawn objects of every frame to the positions file.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <QFont>

#include "app/commandline.h"
#include "render/objects.h"
#include "sky/appstate.h"

namespace nocturo {

// Checks the outputs a time-lapse asks for before anything is computed: the
// picture must be an animated GIF (NAME.gif) or a PNG series (a pattern
// NAME-%04d.png). False with a message otherwise.
bool checkTimelapseOutputs(const CommandLine& line, std::string& error);

// The colours a frame draws without anti-aliasing, as 0xRRGGBB: the chart's
// colours in the palette and every colour of the planet and Earth pictures.
// The GIF palette keeps them exact.
std::vector<std::uint32_t> solidChartColours(const SkyBitmaps& bitmaps, const Palette& palette);

// Runs the time-lapse on an application record whose data files are loaded,
// whose font units are measured and whose currentSettings hold the picture
// of frame 1 (client size included). Returns the exit code, 0 or
// kExitBadInput (a message on err; no file left at any output name).
int runTimelapse(AppState& app, const CommandLine& line, const QFont& font, std::ostream& err);

}  // namespace nocturo
