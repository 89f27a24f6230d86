#pragma once

#include <string>
#include <vector>

namespace nocturo {

// True when the arguments ask for a file or a text, not a window.
bool wantsRenderer(const std::vector<std::string>& args);

// The desktop program: the main window and its event loop. Returns the exit code.
int runDesktop(int argc, char** argv, const std::vector<std::string>& args);

}  // namespace nocturo
