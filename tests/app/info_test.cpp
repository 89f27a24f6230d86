// --info NAME and --json: the card on standard output, and the names that
// name nothing or several things.
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <string>

#include <gtest/gtest.h>

#include "app/commandline.h"
#include "renderer_test_support.h"

namespace nocturo {
namespace {

using namespace nocturo::testing;

class InfoTest : public RendererFixture {};

// Place and instant shared by every run, so only the flags appended by with() differ from one case
// to the next.
const Args kLondon = {"--city", "London", "--date", "2026/12/13", "--time", "22:00"};

// Takes args by value so kLondon itself is never changed; the extra flags go at the end, e.g.
// with(kLondon, {"--info", "Mars"}) gives the six London arguments followed by the two new ones,
// eight in all.
Args with(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Every alias form gives the same card; the first line is the name.
TEST_F(InfoTest, EveryFormOfANameGivesTheSameCard) {
    // Without the data files no name can be resolved, so the test is skipped instead of failing
    // for that reason.
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const RunResult first = render(with(kLondon, {"--info", "Betelgeuse"}));
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(first.err.empty()) << first.err;
    // rfind with start position 0 can only match at the very beginning, so this checks that the
    // card opens with the name line and does not merely contain it.
    EXPECT_EQ(first.out.rfind("name: Betelgeuse\n", 0), 0u) << first.out;
    for (const char* key : {"designations: \xCE\xB1 Ori, 58 Ori, HR 2061, HD 39801\n", "kind: star\n",
                            "constellation: Orion (Ori)\n", "altitude: ", "azimuth: ", "rise: ",
                            "transit: ", "set: ", "positions: classic\n"}) {
        // Prefixing each key with a newline anchors it to the start of a line, so a short key such
        // as "set: " cannot match inside the text of another line.
        EXPECT_NE(first.out.find(std::string("\n") + key), std::string::npos) << key;
    }
    // Each alternative spelling, the all-capitals form and the Latin genitive included, must
    // produce exactly the same output as the first run, so the card depends only on the object
    // resolved and never on how it was named.
    for (const char* name : {"alpha Ori", "alf Ori", "\xCE\xB1 Ori", "58 Ori", "HR 2061", "HD 39801",
                             "BETELGEUSE", "alpha Orionis"}) {
        const RunResult r = render(with(kLondon, {"--info", name}));
        EXPECT_EQ(r.code, 0) << name << ": " << r.err;
        EXPECT_EQ(r.out, first.out) << name;
    }
}

TEST_F(InfoTest, JsonIsTheSameCardAsOneObject) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // --precise is passed so that the last field reads "precise" instead of the "classic" seen in
    // the plain text card.
    const RunResult r = render(with(kLondon, {"--info", "Mars", "--json", "--precise"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\n  \"name\": \"Mars\",\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n  \"kind\": \"planet\",\n"), std::string::npos);
    EXPECT_NE(r.out.find("\n  \"altitude_deg\": "), std::string::npos);
    EXPECT_NE(r.out.find("\n  \"distance_from_earth_au\": "), std::string::npos);
    // The positions member is the last one: no comma follows it, only the closing brace and a
    // newline.
    EXPECT_NE(r.out.find("\n  \"positions\": \"precise\"\n}\n"), std::string::npos) << r.out;
}

// Names that name nothing or several things, and flags out of place: exit 2,
// one message, nothing on standard output.
TEST_F(InfoTest, BadNamesAndFlagsExitWithTwo) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    struct Case {
        Args args;
        const char* message;
    };
    // Each message is matched as a substring of standard error, so cases whose tail varies give
    // only the stable prefix, such as the candidate list after "names 2 objects: ".
    const Case cases[] = {
        {{"--info", "Betelgeuze"}, "no star, planet or constellation is called \"Betelgeuze\"; "
                                   "did you mean Betelgeuse"},
        {{"--info", "Xyzzy Plugh"}, "no star, planet or constellation is called \"Xyzzy Plugh\""},
        {{"--info", "alpha Cen"}, "\"alpha Cen\" names 2 objects: "},
        {{"--info", ""}, "bad value \"\" for --info: expected the name of a star"},
        {{"--info"}, "--info needs a value"},
        {{"--json"}, "--json prints the card of --info: give --info NAME"},
        {{"--info", "Vega", "--almanac", "-"}, "--info and --almanac - both print on standard output"},
        {{"--info", "Vega", "--animate", "hour", "--frames", "2", "--render", "x.gif"},
         "--info cannot be combined with --animate"},
    };
    // Every case must exit with kExitBadInput and leave standard output empty, whatever the cause
    // of the failure.
    for (const Case& c : cases) {
        const RunResult r = render(with(kLondon, c.args));
        EXPECT_EQ(r.code, kExitBadInput) << c.message;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The candidates of an ambiguous name each name one object.
    const RunResult r = render(with(kLondon, {"--info", "alpha Cen"}));
    // The ambiguous name is run again to inspect its candidate list: each candidate carries an HR
    // number, and feeding one of those numbers back to --info must resolve to a single object with
    // exit code 0.
    EXPECT_NE(r.err.find("(HR 5459)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(HR 5460)"), std::string::npos) << r.err;
    EXPECT_EQ(render(with(kLondon, {"--info", "HR 5460"})).code, 0);
}

// A standard output that takes nothing (a full disc, a closed pipe).
class FullBuffer : public std::streambuf {
protected:
    // overflow returning eof and xsputn returning 0 make every write fail, so the ostream built on
    // this buffer fails on its first output.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(InfoTest, AFailedWriteToStandardOutputIsAnError) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    // runRenderer is called directly so the failing stream can be passed in as standard output;
    // even though "Sirius" resolves, the run must end with kExitBadInput and report the failed
    // write.
    EXPECT_EQ(runRenderer(with(kLondon, {"--info", "Sirius"}), out, err), kExitBadInput);
    EXPECT_NE(err.str().find("cannot write the card to standard output"), std::string::npos)
        << err.str();
}

// With file outputs the files are written and the card printed as well.
TEST_F(InfoTest, TheCardComesWithTheFiles) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // Two file outputs and --horizon are given together with --info; the card must still be
    // printed first on standard output and both files must exist.
    const RunResult r = render(with(kLondon, {"--info", "Moon", "--positions", path("p.csv"),
                                              "--almanac", path("a.csv"), "--horizon", "5"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("name: Moon\n", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(path("p.csv")));
    EXPECT_TRUE(std::filesystem::exists(path("a.csv")));
    // A second run with only --almanac checks that a single file output also keeps the card.
    const RunResult alone = render(with(kLondon, {"--info", "Moon", "--almanac", path("b.csv")}));
    ASSERT_EQ(alone.code, 0) << alone.err;
    EXPECT_EQ(alone.out.rfind("name: Moon\n", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(path("b.csv")));
    // A bad name writes no file.
    const RunResult bad = render(with(kLondon, {"--info", "Nope", "--positions", path("q.csv")}));
    EXPECT_EQ(bad.code, kExitBadInput);
    EXPECT_FALSE(std::filesystem::exists(path("q.csv")));
}

}  // namespace
}  // namespace nocturo
