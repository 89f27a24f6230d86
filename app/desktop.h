#pragma once

#include <string>
#include <vector>

namespace nocturo {

struct ViewSettings;

// Before the start-up dialogs: an instant given on the command line stays
// fixed in its own time system (local civil time unless --gmt) while the
// start-up View From changes the place, as the renderer reads it.
void prepareStartupInstant(ViewSettings& settings, bool instantGiven, bool gmtGiven);

// True when the arguments ask for a file or a text, not a window.
bool wantsRenderer(const std::vector<std::string>& args);

// The desktop program: the main window and its event loop. Returns the exit code.
int runDesktop(int argc, char** argv, const std::vector<std::string>& args);

}  // namespace nocturo
