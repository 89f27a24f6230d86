/*
 * Tests that each output is placed whole. Data goes first to a temporary whose name starts with
 * ".nocturo-" beside the destination, and takes the destination's name only at commit, with the
 * umask's mode and through symlinks. Whole renderer runs inject one failure with
 * setFileFaultForTesting, at a chosen step and occurrence. They check the exit code, the message
 * with the errno text, and that the scratch folder is left empty. Other cases check that bad
 * destinations are refused before rendering, that a signal during placement removes every frame in
 * a forked child, and that PDF images carry no JPEG stream.
 */
#include "app/filewriter.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <gtest/gtest.h>

#include "app/commandline.h"
#include "app/renderer.h"
#include "renderer_test_support.h"

namespace nocturo {
namespace {

namespace fs = std::filesystem;
using testing::Args;
using testing::render;
using testing::RunResult;

class FileWriterTest : public testing::RendererFixture {
protected:
    void TearDown() override {
        // Clearing the fault here also resets it when a failed ASSERT returned from a test between
        // setting and clearing it, so no fault leaks into the next test.
        setFileFaultForTesting({});
        RendererFixture::TearDown();
    }
    // Every name in the scratch folder, temporaries included.
    std::set<std::string> files() const {
        std::set<std::string> names;
        // The walk is recursive, so entries in subfolders appear with their relative path, such as
        // "real/target.csv", and any leftover temporary is counted too.
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            names.insert(e.path().lexically_relative(dir_).string());
        }
        return names;
    }
    static std::string readAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // Binary mode returns the bytes unchanged; if the file cannot be opened the stream fails
        // and the result is an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Fixed city, date, time and labels make every run draw the same sky; the caller appends only
    // the output flags, and the small default size keeps renders quick.
    static Args sky(std::initializer_list<std::string> outputs, const std::string& size = "200x150") {
        Args a = {"--city", "Toronto", "--date", "2026/12/12", "--time", "21:00:00",
                  "--size", size, "--constellations", "names", "--planet-names"};
        for (const std::string& o : outputs) a.push_back(o);
        return a;
    }
};

// ------------------------------------------------------------ the writer alone

TEST_F(FileWriterTest, WholeFileAppearsOnlyWhenPlacedWithTheUmasksMode) {
    // With mask 077 the placed file is expected to come out as 0600; the old mask is put back
    // after the commit so later tests are unaffected.
    const mode_t old = ::umask(077);
    FileWriter w;
    std::string error;
    ASSERT_TRUE(w.open(path("a.txt"), error)) << error;
    ASSERT_TRUE(w.write(std::string(700000, 'x'), error)) << error;  // more than the buffer
    // Before commit the final name must not exist: the only entry is the temporary, checked by its
    // prefix (rfind with position 0 tests a prefix).
    EXPECT_FALSE(fs::exists(path("a.txt")));
    ASSERT_EQ(files().size(), 1u);
    const std::string temporary = *files().begin();
    EXPECT_EQ(temporary.rfind(".nocturo-", 0), 0u) << temporary;
    // After commit only a.txt remains, so the temporary was given the final name rather than left
    // beside it.
    ASSERT_TRUE(w.commit(error)) << error;
    ::umask(old);
    EXPECT_EQ(files(), std::set<std::string>{"a.txt"});
    EXPECT_EQ(fs::file_size(path("a.txt")), 700000u);
    struct stat st {};
    ASSERT_EQ(::stat(path("a.txt").c_str(), &st), 0);
    // Masking with 0777 keeps only the permission bits, dropping the file-type bits of st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FileWriterTest, ALinkIsWrittenThroughAndStaysALink) {
    fs::create_directories(dir_ / "real");
    { std::ofstream(dir_ / "real" / "target.csv") << "old"; }
    // link.csv points at real/target.csv, which already holds "old".
    fs::create_symlink(dir_ / "real" / "target.csv", dir_ / "link.csv");
    FileWriter w;
    std::string error;
    ASSERT_TRUE(w.open(path("link.csv"), error)) << error;
    ASSERT_TRUE(w.write(std::string("new"), error));
    ASSERT_TRUE(w.commit(error)) << error;
    // The link itself survives and the target receives the new content, so the writer resolved the
    // link instead of replacing it with a regular file.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.csv"));
    EXPECT_EQ(readAll(dir_ / "real" / "target.csv"), "new");
    // No temporary is left in either folder after the commit.
    EXPECT_EQ(files(), (std::set<std::string>{"link.csv", "real", "real/target.csv"}));
}

// A name as long as the file system allows still gets its file: the
// temporary's name does not grow with it.
TEST_F(FileWriterTest, ALongestNameIsWritten) {
    // 251 characters plus ".gif" make 255 bytes, the common limit for one name.
    const std::string name(255 - 4, 'n');
    FileWriter w;
    std::string error;
    ASSERT_TRUE(w.open(path(name + ".gif"), error)) << error;
    ASSERT_TRUE(w.write(std::string("GIF89a"), error));
    ASSERT_TRUE(w.commit(error)) << error;
    EXPECT_EQ(files(), std::set<std::string>{name + ".gif"});
}

// The same for the outputs that once added a suffix to the name: a GIF and a
// frame of a series whose names take all 255 bytes.
TEST_F(FileWriterTest, LongestNamesForEveryKind) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const std::string gif = std::string(251, 'g') + ".gif";
    // The pattern is 246 + 9 bytes, and each expanded frame name ("-0001.png") is also 9 bytes, so
    // every frame name is exactly 255 bytes.
    const std::string frame = std::string(246, 'f') + "-%04d.png";
    const std::string svg = std::string(251, 's') + ".svg";
    ASSERT_EQ(render(sky({"--render", path(gif), "--animate", "hour", "--frames", "2"})).code, 0);
    ASSERT_EQ(render(sky({"--render", path(frame), "--animate", "hour", "--frames", "2"})).code, 0);
    ASSERT_EQ(render(sky({"--render", path(svg)})).code, 0);
    EXPECT_EQ(files(), (std::set<std::string>{gif, std::string(246, 'f') + "-0001.png",
                                              std::string(246, 'f') + "-0002.png", svg}));
    // One byte more is refused before anything is computed, with the reason.
    const RunResult r = render(sky({"--render", path("x" + svg)}));
    // The 256-byte name is rejected with the bad-input exit code, and the message carries the
    // system's text for the name-length error.
    EXPECT_EQ(r.code, kExitBadInput);
    EXPECT_NE(r.err.find("File name too long"), std::string::npos) << r.err;
}

// ------------------------------------------- every output, every failing step

struct FaultCase {
    // Label shown through SCOPED_TRACE when a case fails.
    const char* what;
    std::vector<std::string> outputs;  // the flags naming the outputs, in the scratch folder
    // Which step fails, on which occurrence of that step, and the errno reported.
    FileFault fault;
};

TEST_F(FileWriterTest, EveryOutputFailsWholeWithTheReason) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const std::string lapse = "--animate=civil-day";
    // The second field counts occurrences of a step over the whole run. For example, Rename 2 with
    // a PNG and a CSV fails the second file to be placed, after the first already has its name.
    const FileFault write{FileStep::Write, 1, ENOSPC};
    const FileFault flush{FileStep::Flush, 1, ENOSPC};
    const FileFault sync{FileStep::Sync, 1, EIO};
    const FileFault rename1{FileStep::Rename, 1, EROFS};
    const FileFault rename2{FileStep::Rename, 2, EROFS};
    const FileFault rename3{FileStep::Rename, 3, EROFS};
    // The cases cover each format and, for runs with several files, a failure after earlier files
    // have succeeded.
    const std::vector<FaultCase> cases = {
        {"PNG write", {"--render", "sky.png"}, write},
        {"PNG flush", {"--render", "sky.png"}, flush},
        {"PNG fsync", {"--render", "sky.png"}, sync},
        {"PNG rename", {"--render", "sky.png"}, rename1},
        {"SVG write", {"--render", "sky.svg"}, write},
        {"SVG fsync", {"--render", "sky.svg"}, sync},
        {"PDF flush", {"--render", "sky.pdf"}, flush},
        {"PDF rename", {"--render", "sky.pdf"}, rename1},
        {"CSV write", {"--positions", "sky.csv"}, write},
        {"CSV fsync", {"--positions", "sky.csv"}, sync},
        {"CSV beside a PNG, write", {"--render", "sky.png", "--positions", "sky.csv"}, write},
        {"CSV beside a PNG, second flush", {"--render", "sky.png", "--positions", "sky.csv"},
         {FileStep::Flush, 2, ENOSPC}},
        {"CSV beside a PNG, second rename", {"--render", "sky.png", "--positions", "sky.csv"}, rename2},
        {"GIF write", {"--render", "sky.gif", lapse, "--frames=3"}, write},
        {"GIF flush", {"--render", "sky.gif", lapse, "--frames=3"}, flush},
        {"GIF rename", {"--render", "sky.gif", lapse, "--frames=3"}, rename1},
        {"time-lapse CSV write", {"--positions", "t.csv", lapse, "--frames=3"}, write},
        {"time-lapse CSV beside a GIF, rename", {"--render", "sky.gif", "--positions", "t.csv", lapse, "--frames=3"}, rename2},
        {"series frame 2 write", {"--render", "f-%d.png", lapse, "--frames=3"}, {FileStep::Write, 2, ENOSPC}},
        {"series fsync", {"--render", "f-%d.png", lapse, "--frames=3"}, {FileStep::Sync, 3, EIO}},
        {"series third rename", {"--render", "f-%d.png", lapse, "--frames=3"}, rename3},
        {"series and CSV, last rename", {"--render", "f-%d.png", "--positions", "t.csv", lapse, "--frames=3"},
         {FileStep::Rename, 4, EROFS}},
    };
    // The cases share one scratch folder, which stays empty after each failing run.
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        Args outputs;
        for (const std::string& o : c.outputs) {
            // Flags pass through unchanged; bare names are put in the scratch folder.
            outputs.push_back(o.rfind("--", 0) == 0 ? o : path(o));
        }
        Args args = sky({});
        args.insert(args.end(), outputs.begin(), outputs.end());
        setFileFaultForTesting(c.fault);
        const RunResult r = render(args);
        // The fault is cleared before the checks so the rerun below, and the next case, run
        // without it.
        setFileFaultForTesting({});
        EXPECT_EQ(r.code, kExitBadInput);
        EXPECT_NE(r.err.find("nocturo: cannot write "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(std::strerror(c.fault.error)), std::string::npos) << r.err;
        // The streamed *files().begin() is evaluated only when the expectation fails, that is when
        // the set is not empty. A late rename failure must also remove files that already took
        // their names.
        EXPECT_TRUE(files().empty()) << *files().begin();
        // The same run without the fault writes every file.
        if (c.fault.step == FileStep::Rename && c.fault.nth > 1) {
            const RunResult whole = render(args);
            EXPECT_EQ(whole.code, 0) << whole.err;
            EXPECT_EQ(files().size(), static_cast<std::size_t>(c.fault.nth)) << "names placed";
            for (const std::string& name : files()) EXPECT_NE(name.rfind(".nocturo-", 0), 0u);
            // Recreating the folder empties it for the next case.
            fs::remove_all(dir_);
            fs::create_directories(dir_);
        }
    }
}

// The series message names the frame that could not take its name.
TEST_F(FileWriterTest, ASeriesFrameThatCannotTakeItsNameIsNamed) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // EISDIR on the second rename makes the message name frame 2 as expanded by %02d, "f-02.png".
    setFileFaultForTesting({FileStep::Rename, 2, EISDIR});
    const RunResult r = render(sky({"--render", path("f-%02d.png"), "--animate", "hour", "--frames", "3"}));
    EXPECT_EQ(r.code, kExitBadInput);
    EXPECT_NE(r.err.find("cannot write " + path("f-02.png") + ": Is a directory"), std::string::npos)
        << r.err;
    // Frame 1, already renamed, is removed too.
    EXPECT_TRUE(files().empty());
}

// A signal that comes while the frames of a series take their names removes
// the frames already renamed and the temporaries of the rest, and ends the
// program by that signal. Run in a child process, which the signal ends.
TEST_F(FileWriterTest, ASignalWhilePlacingRemovesEveryFrame) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    struct Case {
        const char* what;
        FileFault fault;
    };
    const std::vector<Case> cases = {
        {"SIGINT before the third frame's rename", {FileStep::Rename, 3, 0, SIGINT}},
        {"SIGTERM before the CSV's rename", {FileStep::Rename, 5, 0, SIGTERM}},
        {"SIGHUP while the second frame is written", {FileStep::Write, 2, 0, SIGHUP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Args args = sky({"--render", path("f-%d.png"), "--positions", path("t.csv"),
                               "--animate", "hour", "--frames", "4"});
        // Flushing before fork keeps buffered output from being written by both processes.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Default dispositions let the signal end the child once the writer has cleaned up,
            // whatever handlers the parent had.
            for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
            setFileFaultForTesting(c.fault);
            std::ostringstream out, err;
            ::_exit(runRenderer(args, out, err) == 0 ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << status;
        EXPECT_EQ(WTERMSIG(status), c.fault.signal);
        // No frame, CSV or temporary may remain after the child dies.
        EXPECT_TRUE(files().empty()) << *files().begin();
    }
}

// ------------------------------------------- refused before anything is computed

TEST_F(FileWriterTest, BadPlacesAreRefusedFirst) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // A folder at the GIF's name with 100000 frames: only a check made before rendering keeps this
    // case fast.
    fs::create_directories(dir_ / "sky.gif");
    // Occupies the name of the second frame of "f-%04d.png".
    fs::create_directories(dir_ / "f-0002.png");
    fs::create_directories(dir_ / "closed");
    { std::ofstream(dir_ / "locked.png") << "keep"; }
    // Owner and group may only read, so writing to locked.png must be refused.
    fs::permissions(dir_ / "locked.png", fs::perms::owner_read | fs::perms::group_read);
    { std::ofstream(dir_ / "plain.txt") << "x"; }
    // alias.csv points at same.png, which does not exist yet; the run must still see both flags as
    // naming one file.
    fs::create_symlink(dir_ / "same.png", dir_ / "alias.csv");
    // "here" links to the scratch folder itself, so here/x.png and x.png are one file.
    fs::create_symlink(dir_, dir_ / "here");
    struct Case {
        const char* what;
        Args outputs;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a folder at a GIF's name", {"--render", path("sky.gif"), "--animate", "hour", "--frames", "100000"},
         "cannot write " + path("sky.gif") + ": a folder has that name"},
        {"a folder at a frame's name", {"--render", path("f-%04d.png"), "--animate", "hour", "--frames", "5"},
         "cannot write " + path("f-0002.png") + ": a folder has that name"},
        {"a missing folder", {"--render", path("none/sky.png")},
         "cannot write " + path("none/sky.png") + ": No such file or directory"},
        {"a file as folder", {"--positions", path("plain.txt/sky.csv")},
         "cannot write " + path("plain.txt/sky.csv") + ": Not a directory"},
        {"a read-only PNG", {"--render", path("locked.png")},
         "cannot write " + path("locked.png") + ": the file is read-only"},
        {"a read-only CSV of a time-lapse", {"--positions", path("locked.png"), "--animate", "hour", "--frames", "2"},
         "cannot write " + path("locked.png") + ": the file is read-only"},
        {"one name twice", {"--render", path("same.png"), "--positions", path("same.png")},
         "--render and --positions name the same file"},
        {"one file through a link", {"--render", path("same.png"), "--positions", path("alias.csv")},
         "--render and --positions name the same file"},
        {"one file through a linked folder", {"--render", path("here/x.png"), "--positions", path("x.png")},
         "--render and --positions name the same file"},
        {"a frame and the CSV", {"--render", path("g-%d.png"), "--positions", path("g-2.png"), "--animate", "hour", "--frames", "3"},
         "--render and --positions name the same file"},
    };
    // Each refused run must leave the folder exactly as prepared, with no new file or temporary.
    const std::set<std::string> before = files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Args args = sky({});
        args.insert(args.end(), c.outputs.begin(), c.outputs.end());
        const RunResult r = render(args);
        EXPECT_EQ(r.code, kExitBadInput);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(files(), before);
    }
    // The read-only file keeps its content after both refusals.
    EXPECT_EQ(readAll(dir_ / "locked.png"), "keep");
}

// Every format keeps a link a link, and a new file follows the umask.
TEST_F(FileWriterTest, EveryFormatWritesThroughALinkWithTheUmask) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    fs::create_directories(dir_ / "real");
    // Each output name is a link to a real file holding "old".
    for (const char* name : {"a.png", "a.svg", "a.pdf", "a.csv", "a.gif"}) {
        { std::ofstream(dir_ / "real" / name) << "old"; }
        fs::create_symlink(dir_ / "real" / name, dir_ / name);
    }
    // With mask 027 new files are expected to be 0640; the frames below are new files, not links,
    // so they show the mode.
    const mode_t old = ::umask(027);
    for (const Args& outputs : std::vector<Args>{{"--render", path("a.png"), "--positions", path("a.csv")},
                                                 {"--render", path("a.svg")},
                                                 {"--render", path("a.pdf")},
                                                 {"--render", path("a.gif"), "--animate", "hour", "--frames", "2"},
                                                 {"--render", path("n-%d.png"), "--animate", "hour", "--frames", "2"}}) {
        Args args = sky({});
        args.insert(args.end(), outputs.begin(), outputs.end());
        const RunResult r = render(args);
        EXPECT_EQ(r.code, 0) << r.err;
    }
    ::umask(old);
    for (const char* name : {"a.png", "a.svg", "a.pdf", "a.csv", "a.gif"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::is_symlink(dir_ / name));
        // Each target was rewritten while the name stayed a link.
        EXPECT_NE(readAll(dir_ / "real" / name), "old");
    }
    for (const char* name : {"n-1.png", "n-2.png"}) {
        struct stat st {};
        ASSERT_EQ(::stat(path(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u) << name;
    }
    // No run left a temporary behind.
    for (const std::string& name : files()) EXPECT_NE(name.rfind(".nocturo-", 0), 0u) << name;
}

// ------------------------------------------------------------- PDF pictures

// The planet pictures and the Earth go into a PDF without loss: no image of
// the file is a JPEG (DCTDecode) stream.
TEST_F(FileWriterTest, PdfPicturesAreLossless) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const RunResult r = render(sky({"--render", path("sky.pdf")}, "640x480"));
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string pdf = readAll(dir_ / "sky.pdf");
    // Requiring at least one image keeps the DCTDecode check from passing on a PDF without
    // pictures.
    EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos) << "the PDF has no picture";
    EXPECT_EQ(pdf.find("DCTDecode"), std::string::npos);
}

}  // namespace
}  // namespace nocturo
