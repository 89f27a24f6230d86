// Running the command-line renderer in-process, for the renderer's tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/renderer.h"
#include "catalog/datafiles.h"
#include "kernel/calendar.h"
#include "platform/gdi/gdi.h"

namespace nocturo::testing {

using Args = std::vector<std::string>;

// Outcome of one in-process run: the exit code, which stays -1 until runRenderer returns, and
// everything the renderer wrote to its output and error streams.
struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

// The arguments with more after them.
inline Args with(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Runs the renderer on string streams in place of the console, so a test can check the exit code
// and the messages without starting a child process.
inline RunResult render(const Args& args) {
    std::ostringstream out;
    std::ostringstream err;
    RunResult r;
    r.code = runRenderer(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Reads the file line by line, without the line ends; if the file cannot be opened the first
// getline fails and the vector stays empty.
inline std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A scratch folder of the test's own, the source tree's data files first in
// the search (the files may be missing: the end-to-end tests then skip), and
// a fixed computer clock.
class RendererFixture : public ::testing::Test {
protected:
    // Sets up the graphics application before anything draws, and fixes the clock at 2024/1/15
    // 20:00:00 so runs without --date repeat. The folder name is the suite and test name, with '/'
    // replaced, plus the process id. The folder is removed before it is created so leftovers from
    // an earlier run cannot satisfy a check.
    void SetUp() override {
        gdi::ensureGuiApplication();
        setClockReader([] { return ClockReading{2024, 1, 15, 20, 0, 0}; });
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ = std::filesystem::temp_directory_path() /
               ("nocturo-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Remembers any NOCTURO_DATA_DIR already set so that TearDown can put it back.
        if (const char* old = std::getenv("NOCTURO_DATA_DIR")) savedDataDir_ = old;
        ::setenv("NOCTURO_DATA_DIR", NOCTURO_SOURCE_DATADIR, 1);
    }
    void TearDown() override {
        // Undoes SetUp: clears the clock reader, restores or unsets the variable, and deletes the
        // scratch folder with everything in it.
        setClockReader({});
        if (savedDataDir_) {
            ::setenv("NOCTURO_DATA_DIR", savedDataDir_->c_str(), 1);
        } else {
            ::unsetenv("NOCTURO_DATA_DIR");
        }
        std::filesystem::remove_all(dir_);
    }
    // True only when all three files are found through the search that SetUp pointed at the source
    // tree.
    static bool dataFilesPresent() {
        for (const char* name : {"stars2.dat", "planets.dat", "cities.dat"}) {
            if (findDataFile(name).empty()) return false;
        }
        return true;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;

private:
    std::optional<std::string> savedDataDir_;
};

}  // namespace nocturo::testing
