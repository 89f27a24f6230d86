#include "catalog/datafiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace nocturo {

namespace {

namespace fs = std::filesystem;

std::string& executableFolderSetting() {
    static std::string folder;
    return folder;
}

std::string executableFolder() {
    const std::string& set = executableFolderSetting();
    if (!set.empty()) return set;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    return exe.parent_path().string();
}

void addFolder(std::vector<std::string>& folders, const fs::path& folder) {
    if (folder.empty()) return;
    std::string text = folder.lexically_normal().string();
    // A trailing separator would make the same folder look like two.
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    if (std::find(folders.begin(), folders.end(), text) == folders.end()) {
        folders.push_back(std::move(text));
    }
}

#if defined(NOCTURO_SOURCE_DATADIR) && defined(NOCTURO_BUILD_DIR)
// Whether folder is root or lies below it, comparing the real paths.
bool isInside(const fs::path& folder, const fs::path& root) {
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const fs::path r = fs::weakly_canonical(root, ec);
    if (ec) return false;
    auto fi = f.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++fi) {
        if (ri->empty()) continue;  // the trailing "" of "dir/"
        if (fi == f.end() || *fi != *ri) return false;
    }
    return true;
}
#endif

}  // namespace

std::vector<std::string> dataSearchFolders() {
    std::vector<std::string> folders;
    if (const char* env = std::getenv("NOCTURO_DATA_DIR"); env != nullptr && *env != '\0') {
        addFolder(folders, env);
    }
    const std::string exe = executableFolder();
    if (!exe.empty()) {
        addFolder(folders, exe);
        addFolder(folders, fs::path(exe) / ".." / "share" / "nocturo");
    }
#ifdef NOCTURO_INSTALL_DATADIR
    addFolder(folders, NOCTURO_INSTALL_DATADIR);
#endif
#if defined(NOCTURO_SOURCE_DATADIR) && defined(NOCTURO_BUILD_DIR)
    // Lets the program run straight from its build tree; a copy installed or
    // unpacked elsewhere must find the files it was shipped with, never the
    // source tree it happened to be built from.
    if (!exe.empty() && isInside(exe, NOCTURO_BUILD_DIR)) addFolder(folders, NOCTURO_SOURCE_DATADIR);
#endif
    return folders;
}

std::string findDataFile(const std::string& name, std::vector<std::string>* tried) {
    for (const std::string& folder : dataSearchFolders()) {
        const std::string path = (fs::path(folder) / name).string();
        if (tried != nullptr) tried->push_back(path);
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) return path;
    }
    return "";
}

void setExecutableFolder(const std::string& folder) { executableFolderSetting() = folder; }

}  // namespace nocturo
