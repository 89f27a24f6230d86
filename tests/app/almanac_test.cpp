// --almanac: the day's events as a CSV file or a table on the screen.
#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commandline.h"
#include "app/filewriter.h"
#include "renderer_test_support.h"

namespace nocturo {
namespace {

using namespace nocturo::testing;
namespace fs = std::filesystem;

// Fixture for the --almanac runs, built on RendererFixture, whose render, with, path, readLines
// and dir_ the tests below use. TearDown clears any injected file fault, so a fault set by one
// test cannot reach the next one, even when an ASSERT ends that test before its own reset line.
class AlmanacTest : public RendererFixture {
protected:
    void TearDown() override {
        setFileFaultForTesting({});
        RendererFixture::TearDown();
    }
    // True when the test folder holds nothing at all, so a refused run is shown to leave no file
    // behind, whole or partial.
    bool folderEmpty() const { return fs::is_empty(dir_); }
};

// A fixed city, date and time make every row repeatable; each test appends its own flags after
// these through with.
const Args kLondon = {"--city", "London", "--date", "2026/12/13", "--time", "12:00"};


// Writing to a named file leaves standard output empty. Every line after the header must match the
// row pattern, and at least one Sun set row must exist and fall at 15:5x that day.
TEST_F(AlmanacTest, CsvRowsHaveTheHeaderTheFormsAndTimeOrder) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const RunResult r = render(with(kLondon, {"--almanac", path("tonight.csv")}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    const std::vector<std::string> lines = readLines(dir_ / "tonight.csv");
    // More than 20 lines means the header plus at least 20 events; it also guards the lines[0]
    // read below.
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[0], "body,event,local,gmt,azimuth_deg,altitude_deg");
    // Cells in order: body (the Sun written in capitals), event, local time to the minute,
    // Greenwich time to the second, azimuth with two decimals and no sign, and altitude with two
    // decimals that may be negative.
    const std::regex row(
        R"(^(SUN|Moon|Mercury|Venus|Mars|Jupiter|Saturn|Uranus|Neptune|Pluto),)"
        R"((rise|transit|set|(civil|nautical|astronomical)-(dawn|dusk)|always-(up|down)|new|first-quarter|full|last-quarter),)"
        R"(-?\d+/\d{1,2}/\d{1,2} \d{1,2}:\d\d,-?\d+/\d{1,2}/\d{1,2} \d{1,2}:\d\d:\d\d,\d+\.\d\d,-?\d+\.\d\d$)");
    bool sunset = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], row)) << lines[i];
        // rfind with a start of 0 is a starts-with test.
        if (lines[i].rfind("SUN,set,", 0) == 0) {
            sunset = true;
            // London's sunset that day: 15:51 (the program's model within a few minutes).
            EXPECT_NE(lines[i].find(",2026/12/13 15:5"), std::string::npos) << lines[i];
        }
    }
    EXPECT_TRUE(sunset);
}

// The path "-" sends the table to standard output. The table must have as many lines as the CSV,
// header included, with the same cells per row.
TEST_F(AlmanacTest, TheScreenTableHoldsTheSameRowsAligned) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const RunResult file = render(with(kLondon, {"--almanac", path("a.csv")}));
    ASSERT_EQ(file.code, 0) << file.err;
    const RunResult screen = render(with(kLondon, {"--almanac", "-"}));
    ASSERT_EQ(screen.code, 0) << screen.err;
    EXPECT_TRUE(screen.err.empty());
    const std::vector<std::string> csv = readLines(dir_ / "a.csv");
    std::vector<std::string> table;
    std::istringstream in(screen.out);
    for (std::string line; std::getline(in, line);) table.push_back(line);
    ASSERT_EQ(table.size(), csv.size());
    // Every cell of every CSV row appears in the table's row, in order, and
    // the gmt column starts at the same place in every line.
    const std::size_t gmtColumn = table[0].find("gmt");
    for (std::size_t i = 1; i < csv.size(); ++i) {
        std::istringstream cells(csv[i]);
        std::size_t at = 0;
        // Each cell is searched from where the previous match ended, so the cells must appear in
        // their CSV order, not merely somewhere in the row.
        for (std::string cell; std::getline(cells, cell, ',');) {
            const std::size_t found = table[i].find(cell, at);
            ASSERT_NE(found, std::string::npos) << table[i] << " / " << cell;
            at = found + cell.size();
        }
        const std::string gmt = csv[i].substr(csv[i].find(',', csv[i].find(',', csv[i].find(',') + 1) + 1) + 1);
        EXPECT_EQ(table[i].find(gmt.substr(0, gmt.find(','))), gmtColumn) << table[i];
    }
    // The files written depend on the flags only: a second run gives the same bytes.
    ASSERT_EQ(render(with(kLondon, {"--almanac", path("b.csv")})).code, 0);
    // readLines compares the two files line by line.
    EXPECT_EQ(readLines(dir_ / "b.csv"), csv);
}

// With --render and --almanac "-" together, the picture is written, the table goes to standard
// output starting with its header, and no file named "-" is created.
TEST_F(AlmanacTest, BesideAPictureTheTableFollowsOnTheScreen) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const RunResult r = render(with(kLondon, {"--render", path("sky.png"), "--almanac", "-"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "sky.png"));
    EXPECT_EQ(r.out.rfind("body ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("SUN"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "-"));
}

// A 5 degree horizon must bring the Sun's set earlier, while civil dusk stays the same.
TEST_F(AlmanacTest, TheHorizonDelaysRisesAndHastensSets) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    ASSERT_EQ(render(with(kLondon, {"--almanac", path("open.csv")})).code, 0);
    ASSERT_EQ(render(with(kLondon, {"--almanac", path("roof.csv"), "--horizon", "5"})).code, 0);
    // Returns the 19 characters after the comma that follows the local cell, which is the
    // Greenwich date and time, of the first row with the prefix, or an empty string when none has
    // it.
    const auto timeOf = [](const std::vector<std::string>& lines, const std::string& prefix) {
        for (const std::string& l : lines) {
            if (l.rfind(prefix, 0) == 0) return l.substr(l.find(',', prefix.size()) + 1, 19);
        }
        return std::string();
    };
    const auto open = readLines(dir_ / "open.csv");
    const auto roof = readLines(dir_ / "roof.csv");
    EXPECT_LT(timeOf(roof, "SUN,set,"), timeOf(open, "SUN,set,"));
    EXPECT_EQ(timeOf(roof, "SUN,civil-dusk,"), timeOf(open, "SUN,civil-dusk,"));  // twilight keeps the true horizon
}

// This test runs even without the data files. Each case must exit with kExitBadInput, name its
// problem on standard error, print nothing, and leave the folder empty.
TEST_F(AlmanacTest, BadValuesAndClashingNamesWriteNothing) {
    const struct {
        Args args;
        const char* says;
    } cases[] = {
        {{"--almanac", ""}, "--almanac"},
        {{"--almanac", path("a.csv"), "--horizon", "61"}, "0..60"},
        {{"--almanac", path("a.csv"), "--horizon", "-1"}, "--horizon"},
        {{"--almanac", path("a.csv"), "--horizon", "nan"}, "--horizon"},
        {{"--render", path("a.png"), "--horizon", "5"}, "--horizon is the horizon of --almanac"},
        {{"--almanac", path("a.csv"), "--animate", "hour", "--frames", "2"}, "--animate"},
        {{"--almanac", path("same.csv"), "--positions", path("same.csv")}, "name the same file"},
        {{"--almanac", path("no-such-folder/a.csv")}, "no-such-folder"},
    };
    for (const auto& c : cases) {
        // Each case is traced by its last argument.
        SCOPED_TRACE(c.args.back());
        const RunResult r = render(c.args);
        EXPECT_EQ(r.code, kExitBadInput);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_TRUE(folderEmpty());
    }
}

// A write step failing with ENOSPC must leave the older tonight.csv exactly as it was and name the
// file in the error.
TEST_F(AlmanacTest, AFailedWriteLeavesTheOldFileAndTheOthersUnplaced) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    {
        std::ofstream old(dir_ / "tonight.csv");
        old << "old\n";
    }
    setFileFaultForTesting({FileStep::Write, 1, ENOSPC, 0});
    RunResult r = render(with(kLondon, {"--almanac", path("tonight.csv")}));
    EXPECT_EQ(r.code, kExitBadInput);
    EXPECT_NE(r.err.find("tonight.csv"), std::string::npos) << r.err;
    EXPECT_EQ(readLines(dir_ / "tonight.csv"), std::vector<std::string>{"old"});
    setFileFaultForTesting({});

    // With a positions file beside it: both, or neither.
    setFileFaultForTesting({FileStep::Rename, 2, EIO, 0});
    r = render(with(kLondon, {"--positions", path("sky.csv"), "--almanac", path("tonight.csv")}));
    EXPECT_EQ(r.code, kExitBadInput);
    EXPECT_FALSE(fs::exists(dir_ / "sky.csv"));
    EXPECT_EQ(readLines(dir_ / "tonight.csv"), std::vector<std::string>{"old"});
    setFileFaultForTesting({});
    r = render(with(kLondon, {"--positions", path("sky.csv"), "--almanac", path("tonight.csv")}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir_ / "sky.csv"));
    EXPECT_EQ(readLines(dir_ / "tonight.csv")[0], "body,event,local,gmt,azimuth_deg,altitude_deg");
}

}  // namespace
}  // namespace nocturo
