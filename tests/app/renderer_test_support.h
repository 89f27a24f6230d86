// Running the command-line renderer in-process, for the renderer's tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/renderer.h"

namespace nocturo::testing {

using Args = std::vector<std::string>;

struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

inline RunResult render(const Args& args) {
    std::ostringstream out;
    std::ostringstream err;
    RunResult r;
    r.code = runRenderer(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

inline std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace nocturo::testing
