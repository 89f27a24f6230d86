/*
 * Tests the time-lapse: the frame-name patterns, the animation flags, the GIF encoder driven
 * directly through a byte sink, and whole renderer runs that write animated GIFs, PNG series and
 * positions files. Whole runs use RendererFixture's scratch folder, its fixed clock and the source
 * data files. readFrames and readGif turn the outputs back into per-frame instants, rows and
 * images, so each frame can be compared with a single --render of the same instant. Failure cases
 * expect kExitBadInput and a scratch folder with nothing left in it.
 */
#include "app/picturesinks.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <gif_lib.h>

#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include "app/framepattern.h"
#include "app/gifwriter.h"
#include "app/renderer.h"
#include "renderer_test_support.h"
#include "catalog/datafiles.h"
#include "catalog/planets.h"
#include "kernel/calendar.h"
#include "platform/gdi/gdi.h"
#include "render/objects.h"

namespace nocturo {
namespace {

namespace fs = std::filesystem;
using testing::Args;
using testing::readLines;
using testing::render;
using testing::RunResult;


// "Y/M/D H:MM:SS" as seconds since the day number 0.
double instantSeconds(const std::string& text) {
    // All six fields must be read, otherwise the test fails. The day number times 86400 plus the
    // seconds of the day makes differences between frames plain seconds even across month and year
    // ends: "2027/1/1 2:00:00" minus "2026/12/31 23:00:00" is 10800.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s), 6) << text;
    return dayNumberFromDate(static_cast<std::int16_t>(y), static_cast<std::int16_t>(mo),
                             static_cast<std::int16_t>(d)) *
               86400.0 +
           h * 3600.0 + mi * 60.0 + s;
}

// A positions file of a time-lapse: per frame its instant and its rows
// (without the two leading columns).
struct Frames {
    // One entry per frame, in frame order; rows[k] holds frame k+1's rows, with the text after the
    // gmt column.
    std::vector<std::string> instants;
    std::vector<std::vector<std::string>> rows;
};

Frames readFrames(const fs::path& csv) {
    Frames f;
    const std::vector<std::string> lines = readLines(csv);
    EXPECT_GE(lines.size(), 2u);
    // Returns early so that lines[1] is never read from a file with fewer than two lines.
    if (lines.size() < 2) return f;
    EXPECT_EQ(lines[0].rfind("# scale=", 0), 0u) << lines[0];
    // The Moon, on unless --no-moon, adds its two columns at the end.
    const std::string header = "frame,gmt,kind,index,name,magnitude,altitude_deg,azimuth_deg,x,y";
    const std::string names = ",designation,proper_name";
    EXPECT_TRUE(lines[1] == header + names ||
                lines[1] == header + ",illuminated,distance_km" + names)
        << lines[1];
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::size_t a = lines[i].find(',');
        const std::size_t b = lines[i].find(',', a + 1);
        const int frame = std::stoi(lines[i].substr(0, a));
        if (frame == static_cast<int>(f.instants.size()) + 1) {
            f.instants.push_back(lines[i].substr(a + 1, b - a - 1));
            f.rows.emplace_back();
        }
        EXPECT_EQ(frame, static_cast<int>(f.instants.size())) << "frames out of order";
        EXPECT_EQ(lines[i].substr(a + 1, b - a - 1), f.instants.back()) << "one instant per frame";
        f.rows.back().push_back(lines[i].substr(b + 1));
    }
    return f;
}

// Reads frames with Qt's GIF reader until the first null image, converting each to RGB32 so
// pixel() values compare directly. The loop count is read before the first frame, and each delay
// right after its frame. Both are optional outputs.
std::vector<QImage> readGif(const fs::path& path, std::vector<int>* delays = nullptr,
                            int* loops = nullptr) {
    QImageReader reader(QString::fromStdString(path.string()), "gif");
    std::vector<QImage> frames;
    if (loops) *loops = reader.loopCount();
    for (;;) {
        QImage image = reader.read();
        if (image.isNull()) break;
        if (delays) delays->push_back(reader.nextImageDelay());
        frames.push_back(image.convertToFormat(QImage::Format_RGB32));
    }
    return frames;
}

class TimelapseTest : public testing::RendererFixture {
protected:
    // Names in the top level of the scratch folder only, without recursing; an empty set shows
    // that nothing was left behind.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }

};

// ------------------------------------------------------------ the frame names

TEST(FramePatternTest, NamesOfFrames) {
    // The cases cover zero padding, a number wider than its field (12345 under %04d is not cut),
    // space padding with %3d, %% for a literal percent sign, and the widest width the parser
    // accepts, 9.
    struct Case {
        const char* pattern;
        long n;
        const char* name;
    };
    const Case cases[] = {
        {"frames/sky-%04d.png", 7, "frames/sky-0007.png"},
        {"sky-%04d.png", 12345, "sky-12345.png"},
        {"sky-%d.png", 100000, "sky-100000.png"},
        {"%3d.png", 5, "  5.png"},
        {"100%%-%02d%%.png", 3, "100%-03%.png"},
        {"%09d.png", 1, "000000001.png"},
    };
    for (const Case& c : cases) {
        FramePattern p;
        std::string error;
        ASSERT_TRUE(parseFramePattern(c.pattern, p, error)) << c.pattern << ": " << error;
        EXPECT_EQ(frameFileName(p, c.n), c.name) << c.pattern;
    }
}

TEST(FramePatternTest, RefusesEverythingButOneNumber) {
    // Each of these must be refused with a message: no number, two numbers, other conversions, the
    // - flag, a precision, a length modifier, a trailing %, %%d (a literal only), width 10, an
    // overflowing width, and *.
    for (const char* bad : {"sky.png", "sky-%d-%d.png", "sky-%s.png", "sky-%n.png", "sky-%x.png",
                            "sky-%-4d.png", "sky-%.2d.png", "sky-%ld.png", "sky-%", "%%d.png",
                            "sky-%010d.png", "sky-%99999999999999999999d.png", "%*d.png"}) {
        FramePattern p;
        std::string error;
        EXPECT_FALSE(parseFramePattern(bad, p, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(TimeLapseFlagsTest, ReadAndListed) {
    // Both the "--flag=value" form and the "--flag value" form are accepted.
    const CommandLine line =
        parseCommandLine({"--animate=sidereal-day", "--frames", "365", "--frame-ms=250", "--render", "a.gif"});
    ASSERT_EQ(line.action, CommandLineAction::Run) << line.error;
    EXPECT_EQ(line.animationMode, kAnimateBySiderealDay);
    EXPECT_EQ(line.frames, 365);
    EXPECT_EQ(line.frameMs, 250);
    EXPECT_EQ(parseCommandLine({"--animate", "hour", "--frames", "100000"}).frames, 100000);
    EXPECT_EQ(parseCommandLine({"--animate", "civil-day", "--frames", "1"}).animationMode, kAnimateByCivilDay);
    const CommandLine none = parseCommandLine({"--render", "a.png"});
    EXPECT_EQ(none.animationMode, kAnimateStopped) << "one picture unless asked";
    // The usage text must mention each animation flag and the %04d.png example.
    const std::string usage = commandLineUsage();
    for (const char* flag : {"--animate", "--frames", "--frame-ms", "%04d.png"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}

// ------------------------------------------------------------ the GIF encoder

// A frame of 300 shades and a few solid colours: the solid ones stay exact,
// every shade comes out as its nearest palette colour, and a changed square
// of the second frame is all that changes.
TEST(GifEncoderTest, SolidColoursExactShadesNearestAndChangesOnly) {
    // The first frame is 40x30. With shade = index mod 300 it holds 300 distinct colours: for
    // shades 256 to 299 the red wraps, but the green of 128 to 149 keeps them apart. That is more
    // colours than a 256-entry palette can hold, so some must be approximated. The four solid
    // colours on row 0 are handed to the encoder and must come back exact.
    gdi::ensureGuiApplication();
    const int w = 40;
    const int h = 30;
    QImage first(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int shade = (y * w + x) % 300;  // 300 shades of a reddish grey
            first.setPixel(x, y, qRgb(shade % 256, shade / 2, 7));
        }
    }
    const std::vector<std::uint32_t> solid = {0x000000, 0xFFFFFF, 0x123456, 0xFE01FD};
    for (int x = 0; x < 4; ++x) first.setPixel(x, 0, 0xFF000000u | solid[static_cast<std::size_t>(x)]);
    QImage second = first;
    // The second frame changes a 5x4 square at (20..24, 10..13) and the single pixel (39, 29).
    // Their bounding box runs from (20, 10) to (39, 29), which is the 20x20 rectangle checked
    // below.
    for (int y = 10; y < 14; ++y) {
        for (int x = 20; x < 25; ++x) second.setPixel(x, y, 0xFF123456u);
    }
    second.setPixel(39, 29, 0xFFFE01FDu);

    std::vector<std::uint8_t> bytes;
    // The sink appends every chunk to bytes and reports success. The 250 reappears as the first
    // frame's delay read back by Qt.
    GifEncoder encoder(w, h, 250, solid, [&bytes](const std::uint8_t* b, std::size_t n) {
        bytes.insert(bytes.end(), b, b + n);
        return true;
    });
    ASSERT_TRUE(encoder.addFrame(reinterpret_cast<const std::uint32_t*>(first.constBits()),
                                 static_cast<std::size_t>(first.bytesPerLine())));
    ASSERT_TRUE(encoder.addFrame(reinterpret_cast<const std::uint32_t*>(second.constBits()),
                                 static_cast<std::size_t>(second.bytesPerLine())));
    ASSERT_TRUE(encoder.finish()) << encoder.error();
    ASSERT_EQ(encoder.palette().size(), 256u);

    // The bytes are written to a file because both Qt's reader and giflib's DGifOpenFileName read
    // from a file name.
    const fs::path file = fs::temp_directory_path() / ("nocturo-gifencoder-" + std::to_string(::getpid()) + ".gif");
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<int> delays;
    int loops = 0;
    const std::vector<QImage> frames = readGif(file, &delays, &loops);
    // The second frame holds only the rectangle that changed.
    int code = 0;
    // giflib is used to read each frame's own rectangle, which Qt's reader does not report because
    // it gives composited full frames.
    GifFileType* decoded = DGifOpenFileName(file.string().c_str(), &code);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(DGifSlurp(decoded), GIF_OK);
    ASSERT_EQ(decoded->ImageCount, 2);
    const GifImageDesc& whole = decoded->SavedImages[0].ImageDesc;
    const GifImageDesc& changed = decoded->SavedImages[1].ImageDesc;
    EXPECT_EQ((std::vector<int>{whole.Left, whole.Top, whole.Width, whole.Height}),
              (std::vector<int>{0, 0, w, h}));
    EXPECT_EQ((std::vector<int>{changed.Left, changed.Top, changed.Width, changed.Height}),
              (std::vector<int>{20, 10, 20, 20}));
    DGifCloseFile(decoded, &code);
    fs::remove(file);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(delays[0], 250);
    EXPECT_EQ(loops, -1) << "loops for ever";

    // Squared distance from a colour to its closest palette entry. Each decoded shade must lie
    // exactly that far from its source, so any equally near entry is accepted.
    const auto nearest = [&encoder](QRgb c) {
        long best = -1;
        for (std::uint32_t p : encoder.palette()) {
            const long dr = qRed(c) - static_cast<long>(p >> 16);
            const long dg = qGreen(c) - static_cast<long>((p >> 8) & 0xFF);
            const long db = qBlue(c) - static_cast<long>(p & 0xFF);
            const long d = dr * dr + dg * dg + db * db;
            if (best < 0 || d < best) best = d;
        }
        return best;
    };
    const QImage* sources[] = {&first, &second};
    for (std::size_t f = 0; f < 2; ++f) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QRgb want = sources[f]->pixel(x, y);
                const QRgb got = frames[f].pixel(x, y);
                const std::uint32_t rgb = want & 0xFFFFFFu;
                if (std::find(solid.begin(), solid.end(), rgb) != solid.end()) {
                    ASSERT_EQ(got & 0xFFFFFFu, rgb) << "solid colour at " << x << "," << y;
                } else {
                    const long dr = qRed(want) - qRed(got);
                    const long dg = qGreen(want) - qGreen(got);
                    const long db = qBlue(want) - qBlue(got);
                    ASSERT_EQ(dr * dr + dg * dg + db * db, nearest(want)) << x << "," << y;
                }
            }
        }
    }
}

// The sink accepts 100 bytes in total and then refuses. Multiplying the index by 2654435761
// scatters the pixel values, so the frames compress badly and soon go past the limit.
TEST(GifEncoderTest, AFailingSinkStopsTheEncoder) {
    std::size_t written = 0;
    GifEncoder encoder(64, 64, 100, {}, [&written](const std::uint8_t*, std::size_t n) {
        if (written + n > 100) return false;
        written += n;
        return true;
    });
    std::vector<std::uint32_t> pixels(64 * 64);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u);
    bool ok = true;
    for (int i = 0; i < 5 && ok; ++i) ok = encoder.addFrame(pixels.data(), 64 * 4);
    // finish runs only if every addFrame succeeded; either way, a failure must leave an error
    // message, and later frames must be refused.
    EXPECT_FALSE(ok && encoder.finish());
    EXPECT_FALSE(encoder.error().empty());
    EXPECT_FALSE(encoder.addFrame(pixels.data(), 64 * 4)) << "nothing follows a failure";
}

// ------------------------------------------------------------ the command line

TEST_F(TimelapseTest, BadTimeLapseCommandLinesWriteNothing) {
    // Each bad command line must exit with kExitBadInput and a message containing the expected
    // text, and leave the scratch folder empty. This includes the two cases where the --positions
    // file could be created but the render folder does not exist.
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const std::string gif = path("sky.gif");
    const std::string csv = path("sky.csv");
    struct Case {
        Args args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--render", gif, "--animate", "hour", "--frames", "0"}, "for --frames: expected a frame count, 1..100000"},
        {{"--render", gif, "--animate", "hour", "--frames", "100001"}, "1..100000"},
        {{"--render", gif, "--animate", "hour", "--frames", "12x"}, "for --frames"},
        {{"--render", gif, "--animate", "hour", "--frames", "-3"}, "for --frames"},
        {{"--render", gif, "--animate", "hour"}, "--animate needs --frames N"},
        {{"--render", gif, "--frames", "5"}, "--frames needs --animate"},
        {{"--render", gif, "--frame-ms", "200"}, "--frame-ms needs --animate"},
        {{"--render", gif, "--animate", "hour", "--frames", "5", "--frame-ms", "9"}, "10..65535"},
        {{"--render", gif, "--animate", "hour", "--frames", "5", "--frame-ms", "65536"}, "10..65535"},
        {{"--render", gif, "--animate", "weekly", "--frames", "5"}, "expected hour, sidereal-day or civil-day"},
        {{"--render", path("sky.png"), "--animate", "hour", "--frames", "5"}, "an animated GIF (--render NAME.gif) or a PNG series"},
        {{"--render", path("sky.svg"), "--animate", "hour", "--frames", "5"}, "an animated GIF"},
        {{"--render", path("sky-%d-%d.png"), "--animate", "hour", "--frames", "5"}, "exactly one %d, not two"},
        {{"--render", path("sky-%s.png"), "--animate", "hour", "--frames", "5"}, "only %d"},
        {{"--render", path("sky-%%.png"), "--animate", "hour", "--frames", "5"}, "exactly one %d for the frame number"},
        {{"--render", path("sky-%04d.jpg"), "--animate", "hour", "--frames", "5"}, "written as PNG files"},
        {{"--animate", "hour", "--frames", "5"}, "nothing to write"},
        {{"--render", path("no/such/dir/sky.gif"), "--positions", csv, "--animate", "hour", "--frames", "2"}, "cannot write"},
        {{"--render", path("no/such/dir/sky-%d.png"), "--positions", csv, "--animate", "hour", "--frames", "2"}, "cannot write"},
    };
    for (const Case& c : cases) {
        const RunResult r = render(c.args);
        EXPECT_EQ(r.code, kExitBadInput) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(files().empty()) << c.message;
    }
}

// One step per frame in each mode, the frame count of every output, and no
// file left beside them.
TEST_F(TimelapseTest, EveryFrameIsOneStepAfterTheOneBefore) {
    // For each mode, the step between consecutive frame instants must lie within [lo, hi] seconds.
    // A sidereal day is about 86164.09 s, and the CSV gives whole seconds, so a step may read
    // 86164 or 86165.
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    struct Case {
        const char* mode;
        const char* date;  // local, at Toronto
        int frames;
        double lo, hi;  // seconds between two frames
    };
    const Case cases[] = {
        {"hour", "2026/12/31", 30, 3600, 3600},            // through midnight into a new year
        {"sidereal-day", "2026/12/12", 6, 86164, 86165},   // 23 h 56 min 4.07 s, sidereal time kept
        {"civil-day", "2026/12/29", 6, 86400, 86400},      // into a new year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string stem = std::string("tl-") + c.mode;
        const Args args = {"--city", "Toronto", "--zenith", "--date", c.date, "--time", "21:00:00",
                           "--animate", c.mode, "--frames", std::to_string(c.frames),
                           "--render", path(stem + ".gif"), "--positions", path(stem + ".csv")};
        const RunResult r = render(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const Frames f = readFrames(path(stem + ".csv"));
        ASSERT_EQ(f.instants.size(), static_cast<std::size_t>(c.frames));
        // 21:00 local at Toronto is 2:00 GMT the next day, so frame 1 carries the date after
        // c.date.
        EXPECT_EQ(f.instants[0], std::string(c.date) == "2026/12/12" ? "2026/12/13 2:00:00"
                                 : std::string(c.date) == "2026/12/31" ? "2027/1/1 2:00:00"
                                                                       : "2026/12/30 2:00:00")
            << "frame 1 is the given instant (Toronto is 5 hours behind Greenwich)";
        for (std::size_t i = 1; i < f.instants.size(); ++i) {
            const double step = instantSeconds(f.instants[i]) - instantSeconds(f.instants[i - 1]);
            EXPECT_GE(step, c.lo) << f.instants[i - 1] << " -> " << f.instants[i];
            EXPECT_LE(step, c.hi) << f.instants[i - 1] << " -> " << f.instants[i];
            // In sidereal mode, each star row must be identical from frame to frame, because the
            // sidereal time repeats. The full row lists must still differ because the planets
            // move.
            if (std::string(c.mode) == "sidereal-day") {
                // The stars keep their places; only the Sun and planets move.
                std::vector<std::string> a, b;
                for (const std::string& row : f.rows[i - 1]) if (row.rfind("star,", 0) == 0) a.push_back(row);
                for (const std::string& row : f.rows[i]) if (row.rfind("star,", 0) == 0) b.push_back(row);
                EXPECT_EQ(a, b) << "frame " << i + 1;
                EXPECT_NE(f.rows[i - 1], f.rows[i]) << "the planets move on";
            }
        }
        EXPECT_EQ(readGif(path(stem + ".gif")).size(), static_cast<std::size_t>(c.frames));
    }
    // Exactly the six requested outputs, with no temporary files beside them.
    EXPECT_EQ(files(), (std::set<std::string>{"tl-hour.gif", "tl-hour.csv", "tl-sidereal-day.gif",
                                               "tl-sidereal-day.csv", "tl-civil-day.gif",
                                               "tl-civil-day.csv"}));
}

// Each frame of the GIF, and each file of the PNG series, is the picture a
// single --render of the frame's instant gives; in the GIF only pixels of
// anti-aliased text edges (colours none of the chart's solid ones) may differ.
TEST_F(TimelapseTest, FramesAreTheSinglePicturesOfTheirInstants) {
    // The same view and three hourly frames are rendered twice: once as GIF plus positions, once
    // as the PNG series tl-01.png to tl-03.png. Each frame's instant from the CSV is rendered
    // alone. The PNG frame must equal that picture exactly. A GIF pixel may differ only where the
    // true colour is not in the solid set, and fewer than 1% of pixels may differ.
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const Args view = {"--city", "Toronto", "--gmt", "--towards", "180 0", "--planet-names",
                       "--constellations", "names", "--lines", "ecliptic,altitude", "--size", "640x480"};
    Args args = view;
    for (const char* a : {"--date", "2026/12/31", "--time", "23:00:00", "--animate", "hour", "--frames", "3",
                          "--frame-ms", "40"}) {
        args.push_back(a);
    }
    Args gifArgs = args;
    gifArgs.insert(gifArgs.end(), {"--render", path("tl.gif"), "--positions", path("tl.csv")});
    ASSERT_EQ(render(gifArgs).code, 0);
    Args pngArgs = args;
    pngArgs.insert(pngArgs.end(), {"--render", path("tl-%02d.png")});
    ASSERT_EQ(render(pngArgs).code, 0);

    std::vector<int> delays;
    const std::vector<QImage> gif = readGif(path("tl.gif"), &delays);
    const Frames f = readFrames(path("tl.csv"));
    ASSERT_EQ(gif.size(), 3u);
    ASSERT_EQ(f.instants.size(), 3u);
    EXPECT_EQ(delays[0], 40);

    // Colours whose pixels must survive the GIF exactly: the listed chart colours plus every
    // colour in the Earth pictures.
    std::set<std::uint32_t> solid = {0x000000, 0xFFFFFF, 0x808080, 0xFFFF00, 0xFF0000, 0x0000FF, 0x00FFFF};
    const SkyBitmaps bitmaps = loadSkyBitmaps(PlanetTable{});
    for (const gdi::Bitmap& b : bitmaps.earth) {
        const QImage image = b.image().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) solid.insert(image.pixel(x, y) & 0xFFFFFFu);
    }

    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1) + " at " + f.instants[i]);
        // The instant is split at its space into --date and --time; the view's --gmt makes them
        // GMT, as in the CSV.
        const std::string date = f.instants[i].substr(0, f.instants[i].find(' '));
        const std::string time = f.instants[i].substr(f.instants[i].find(' ') + 1);
        Args single = view;
        const std::string one = path("single-" + std::to_string(i) + ".png");
        single.insert(single.end(), {"--date", date, "--time", time, "--render", one});
        ASSERT_EQ(render(single).code, 0);
        const QImage truth = QImage(QString::fromStdString(one)).convertToFormat(QImage::Format_RGB32);
        // "tl-0" plus the frame number matches %02d for frames 1 to 9, enough for the three here.
        const QImage series =
            QImage(QString::fromStdString(path("tl-0" + std::to_string(i + 1) + ".png")))
                .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(truth.size(), QSize(640, 480));
        EXPECT_EQ(series, truth) << "the PNG frame is the single picture";
        ASSERT_EQ(gif[i].size(), truth.size());
        long differing = 0;
        for (int y = 0; y < truth.height(); ++y) {
            for (int x = 0; x < truth.width(); ++x) {
                const std::uint32_t want = truth.pixel(x, y) & 0xFFFFFFu;
                const std::uint32_t got = gif[i].pixel(x, y) & 0xFFFFFFu;
                if (want == got) continue;
                ++differing;
                ASSERT_EQ(solid.count(want), 0u)
                    << "solid colour " << std::hex << want << " became " << got << std::dec << " at "
                    << x << "," << y;
            }
        }
        // For 640x480 this allows fewer than 3072 differing pixels.
        EXPECT_LT(differing, truth.width() * truth.height() / 100) << "only text edges differ";
        fs::remove(one);
    }
    // The first frame is 23:00 on the last day of the year, the third 1:00 of the next.
    EXPECT_EQ(f.instants[0], "2026/12/31 23:00:00");
    EXPECT_EQ(f.instants[2], "2027/1/1 1:00:00");
}

// A frame's positions rows are the single picture's rows of its instant with
// the frame columns in front; the comment line and the column names come once.
TEST_F(TimelapseTest, FrameRowsAreTheSinglePicturesRowsWithTheFrameColumns) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const Args view = {"--city", "Toronto", "--gmt", "--constellations", "codes"};
    Args frames = view;
    frames.insert(frames.end(), {"--date", "2026/12/31", "--time", "23:00:00", "--animate", "hour",
                                 "--frames", "2", "--positions", path("tl.csv")});
    ASSERT_EQ(render(frames).code, 0);
    const std::vector<std::string> all = readLines(path("tl.csv"));
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "frame 1" : "frame 2");
        Args single = view;
        single.insert(single.end(), {"--date", first ? "2026/12/31" : "2027/1/1", "--time",
                                     first ? "23:00:00" : "0:00:00", "--positions", path("one.csv")});
        ASSERT_EQ(render(single).code, 0);
        const std::vector<std::string> one = readLines(path("one.csv"));
        ASSERT_GT(one.size(), 10u);
        const std::string prefix = first ? "1,2026/12/31 23:00:00," : "2,2027/1/1 0:00:00,";
        if (first) {
            EXPECT_EQ(all[0], one[0]);
            EXPECT_EQ(all[1], "frame,gmt," + one[1]);
        }
        std::vector<std::string> expected;
        for (std::size_t i = 2; i < one.size(); ++i) expected.push_back(prefix + one[i]);
        std::vector<std::string> got;
        for (std::size_t i = 2; i < all.size(); ++i) {
            if (all[i].rfind(prefix, 0) == 0) got.push_back(all[i]);
        }
        EXPECT_EQ(got, expected);
    }
    // Two header lines plus both frames' rows, counted from the last single run: for example, 500
    // rows per frame gives 1002 lines.
    EXPECT_EQ(all.size(), 2 + 2 * (readLines(path("one.csv")).size() - 2)) << "no other lines";
}

// A write that fails part-way leaves nothing at the names asked for, nor
// anything beside them: the GIF when the file system refuses to let the file
// grow, the PNG series when a later frame's folder is missing.
TEST_F(TimelapseTest, AWriteFailingPartWayLeavesNoFile) {
    // The full GIF of 40 civil-day frames is rendered first to learn its size, then removed.
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const Args common = {"--city", "Toronto", "--date", "2026/12/12", "--time", "21:00:00",
                         "--constellations", "names", "--animate", "civil-day", "--frames", "40"};
    Args whole = common;
    whole.insert(whole.end(), {"--render", path("whole.gif")});
    ASSERT_EQ(render(whole).code, 0);
    const auto size = fs::file_size(path("whole.gif"));
    fs::remove(path("whole.gif"));

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The file-size limit is set to half that size. SIGXFSZ is ignored so that an over-limit write
    // fails with an error instead of ending the process. The old limit and handler are restored
    // right after the render, so later steps can write normally.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = size / 2;  // more than the first frame, less than all
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Args gif = common;
    gif.insert(gif.end(), {"--render", path("sky.gif")});
    const RunResult g = render(gif);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(g.code, kExitBadInput);
    EXPECT_NE(g.err.find("cannot write " + path("sky.gif")), std::string::npos) << g.err;
    EXPECT_TRUE(files().empty());

    // The PNG pattern d%d/sky.png puts frame 1 in the existing d1 and frame 2 in the missing d2.
    // The run must fail naming d2/sky.png and remove frame 1 and the CSV, leaving only the empty
    // d1.
    fs::create_directories(dir_ / "d1");
    Args png = common;
    png.insert(png.end(), {"--render", path("d%d/sky.png"), "--positions", path("sky.csv")});
    const RunResult p = render(png);
    EXPECT_EQ(p.code, kExitBadInput);
    EXPECT_NE(p.err.find("cannot write " + path("d2/sky.png")), std::string::npos) << p.err;
    EXPECT_EQ(files(), std::set<std::string>{"d1"});
    EXPECT_TRUE(fs::is_empty(dir_ / "d1"));
}

// The retrograde loop of Mars around its opposition of February 2027, seen
// in a sidereal-day time-lapse (the stars stand still, so Mars's hour angle
// changes only by its own motion): its right ascension turns back and forward
// again within a few days of the stations tools/mars_opposition.py finds
// with ERFA's planetary theory.
TEST_F(TimelapseTest, MarsTurnsAtTheStationsOfItsRetrogradeLoop) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // Fixture lines read "name Y-M-D HH:MM". Each event becomes its day number plus the fraction
    // of the day, for example 12:00 adds 0.5.
    std::map<std::string, double> truth;  // event -> day number (0 h of the date)
    for (const std::string& line : readLines(fs::path(NOCTURO_TEST_FIXTURES) / "mars_2027.txt")) {
        char name[40];
        int y = 0, m = 0, d = 0, hh = 0, mm = 0;
        if (std::sscanf(line.c_str(), "%39s %d-%d-%d %d:%d", name, &y, &m, &d, &hh, &mm) == 6) {
            truth[name] = dayNumberFromDate(static_cast<std::int16_t>(y), static_cast<std::int16_t>(m),
                                            static_cast<std::int16_t>(d)) +
                          (hh * 60 + mm) / 1440.0;
        }
    }
    ASSERT_EQ(truth.size(), 3u);

    // Latitude 43° 39′ in radians, the same as the --latitude given to the renderer.
    const double latitude = (43.0 + 39.0 / 60.0) * M_PI / 180.0;
    const RunResult r = render({"--latitude", "43 39 N", "--longitude", "79 23 W", "--zenith",
                                "--date", "2026/12/15", "--time", "5:23:00", "--animate",
                                "sidereal-day", "--frames", "140", "--positions", path("mars.csv")});
    ASSERT_EQ(r.code, 0) << r.err;
    const Frames f = readFrames(path("mars.csv"));
    ASSERT_EQ(f.rows.size(), 140u);
    std::vector<double> hourAngle, when;
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        for (const std::string& row : f.rows[i]) {
            if (row.rfind("planet,3,Mars,", 0) != 0) continue;
            double mag = 0, alt = 0, az = 0;
            // row.c_str() + 14 skips "planet,3,Mars," (7 + 2 + 5 characters), leaving magnitude,
            // altitude and azimuth in degrees.
            ASSERT_EQ(std::sscanf(row.c_str() + 14, "%lf,%lf,%lf", &mag, &alt, &az), 3) << row;
            const double h = alt * M_PI / 180.0;
            const double a = az * M_PI / 180.0;
            // Converts altitude h and azimuth a at this latitude to an hour angle using atan2 of
            // the two spherical-trigonometry terms.
            hourAngle.push_back(std::atan2(-std::cos(h) * std::sin(a),
                                           std::cos(latitude) * std::sin(h) -
                                               std::sin(latitude) * std::cos(h) * std::cos(a)));
            // The frame's instant in days, on the same scale as the fixture's day numbers.
            when.push_back(instantSeconds(f.instants[i]) / 86400.0);
        }
    }
    ASSERT_EQ(hourAngle.size(), 140u) << "Mars stays above the horizon";
    // Right ascension = sidereal time (the same every frame) - hour angle.
    // A station is where the right ascension is greatest or least within a
    // week either side: near it Mars barely moves, and a day's rounding
    // could turn a single step back.
    std::vector<std::pair<std::string, double>> stations;
    const std::size_t week = 7;
    // Each frame is compared with a window of 15 frames, seven either side, and the first and last
    // week are skipped. Right ascension is sidereal time minus hour angle, and the sidereal time
    // is equal in every frame. So the least hour angle is the greatest right ascension, the
    // retrograde station. The greatest hour angle is the least right ascension, the prograde
    // station.
    for (std::size_t i = week; i + week < hourAngle.size(); ++i) {
        const auto first = hourAngle.begin() + static_cast<std::ptrdiff_t>(i - week);
        const auto last = hourAngle.begin() + static_cast<std::ptrdiff_t>(i + week + 1);
        if (hourAngle[i] == *std::min_element(first, last)) stations.emplace_back("station_retrograde", when[i]);
        if (hourAngle[i] == *std::max_element(first, last)) stations.emplace_back("station_prograde", when[i]);
    }
    // Exactly one of each station must be found, within three days of the fixture, and the
    // retrograde station must come first.
    ASSERT_EQ(stations.size(), 2u);
    for (const auto& [name, day] : stations) {
        ASSERT_EQ(truth.count(name), 1u) << name;
        EXPECT_NEAR(day, truth[name], 3.0) << name;
    }
    EXPECT_EQ(stations[0].first, "station_retrograde");
}

}  // namespace
}  // namespace nocturo
