// Where the data files are looked for.
#pragma once

#include <string>
#include <vector>

namespace nocturo {

// Folders searched, in order: $NOCTURO_DATA_DIR, the executable's folder (and
// its ../share/nocturo), the installed data folder, and for a program running
// inside its build tree, the source tree's data/.
std::vector<std::string> dataSearchFolders();

// The path of the named file in the first folder that has it, or "" with
// every place looked in added to tried.
std::string findDataFile(const std::string& name, std::vector<std::string>* tried = nullptr);

// The executable's folder, set once by main (argv[0] or /proc/self/exe).
void setExecutableFolder(const std::string& folder);

}  // namespace nocturo
