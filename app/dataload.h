// Finding and loading the three data files, for the window and the renderer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sky/appstate.h"

namespace nocturo {

// Asked for a file that was not found: returns a path chosen by the user, or
// "" to give up. tried lists every place looked in.
using DataFilePrompt =
    std::function<std::string(const std::string& name, const std::vector<std::string>& tried)>;

// Loads cities.dat, stars2.dat and planets.dat into app (in the start-up
// order). On failure returns false with a message that names the file and
// what is wrong (for a missing file, every place looked in).
bool loadDataFiles(AppState& app, std::string& error, const DataFilePrompt& prompt = {});

}  // namespace nocturo
