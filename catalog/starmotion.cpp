#include "catalog/starmotion.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace nocturo {

namespace {
constexpr double kLargestMotion = 10000.0;   // mas/yr
constexpr double kLargestParallax = 1000.0;  // mas
constexpr std::size_t kLongestLine = 200;
}  // namespace

LoadResult parseStarMotions(const std::string& text, std::vector<StarMotion>& motions) {
    std::vector<StarMotion> read;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        if (line.size() > kLongestLine) {
            return LoadResult::failure("line " + std::to_string(number) + " is too long");
        }
        long hr = 0;
        long hd = 0;
        StarMotion m;
        char join[2] = {};
        int used = 0;
        if (std::sscanf(line.c_str(), "%ld %ld %lf %lf %lf %1s%n", &hr, &hd, &m.properMotionRa,
                        &m.properMotionDec, &m.parallax, join, &used) != 6 ||
            line.find_first_not_of(" \t\r", static_cast<std::size_t>(used)) != std::string::npos) {
            return LoadResult::failure("line " + std::to_string(number) +
                                       " is not: HR HD pmRA pmDec parallax join");
        }
        if (!(std::fabs(m.properMotionRa) <= kLargestMotion) ||
            !(std::fabs(m.properMotionDec) <= kLargestMotion) ||
            !(std::fabs(m.parallax) <= kLargestParallax)) {
            return LoadResult::failure("line " + std::to_string(number) +
                                       ": motion or parallax out of range");
        }
        read.push_back(m);
    }
    motions = std::move(read);
    return LoadResult::success();
}

LoadResult loadStarMotions(const std::string& path, std::vector<StarMotion>& motions) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return LoadResult::failure(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    LoadResult r = parseStarMotions(text.str(), motions);
    if (!r.ok) r.message = path + ": " + r.message;
    return r;
}

}  // namespace nocturo
