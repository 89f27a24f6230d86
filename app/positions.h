// The rows of --positions: every object a finished sky drew, one CSV row
// each (kind, catalogue index, name, magnitude, altitude, azimuth, screen
// position, the Moon's columns while it is shown, designation, proper name).
#pragma once

#include <string>

#include "sky/appstate.h"

namespace nocturo {

// A frame of a time-lapse: its rows start with the frame's number and its
// Greenwich instant, and only the first frame writes the comment line and the
// column names.
struct PositionsFrame {
    long number = 0;  // from 1; 0 for a single picture, which has no frame columns
};

// The CSV text of every drawn object of a finished sky (driver idle).
std::string formatPositions(const AppState& app, PositionsFrame frame = {});

}  // namespace nocturo
