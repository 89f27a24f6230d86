#include "app/timelapse.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <unordered_set>

#include <QByteArray>
#include <QImage>
#include <QBuffer>
#include <QString>

#include "app/filewriter.h"
#include "app/framepattern.h"
#include "app/gifwriter.h"
#include "app/renderer.h"
#include "kernel/textforms.h"
#include "render/client.h"
#include "render/objects.h"
#include "render/palette.h"
#include "sky/driver.h"

namespace nocturo {

namespace {

// Far more slices than any sky needs; a driver that never settles is a fault.
constexpr long kMaxSlices = 1000000;

bool endsWithNoCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

bool isGifName(const std::string& path) { return endsWithNoCase(path, ".gif"); }

// Runs the driver until the sky is finished, as the renderer does for one
// picture; returns the Earth frame the label pass named (or -1).
bool finishSky(AppState& app, std::int16_t& settledEarthFrame) {
    settledEarthFrame = -1;
    for (long slices = 0; slices < kMaxSlices && !driverIdle(app); ++slices) {
        runUntilIdle(app, 1);
        if (app.earthFrameTarget != -1) settledEarthFrame = app.earthFrameTarget;
    }
    return driverIdle(app);
}

// The frame's Greenwich instant as the program shows a date and a time, so
// that --gmt --date and --time read it back.
std::string greenwichInstant(const ViewSettings& s) {
    return formatDate(s.gmtInstant) + " " + formatTimeOfDay(s.gmtInstant.timeOfDay);
}

// The frames of a PNG series go to temporary files beside their names and
// are put in place all together at the end, so that a failure leaves none.
class PngSeries {
public:
    explicit PngSeries(FramePattern pattern) : pattern_(std::move(pattern)) {}

    bool add(const QImage& image, long frame, std::string& error) {
        const std::string name = frameFileName(pattern_, frame);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            error = "cannot write " + name + ": the picture could not be encoded as PNG";
            return false;
        }
        auto file = std::make_unique<FileWriter>();
        if (!file->open(name, error) ||
            !file->write(bytes.constData(), static_cast<std::size_t>(bytes.size()), error) ||
            !file->finish(error)) {
            return false;
        }
        frames_.push_back(std::move(file));
        return true;
    }

    void collect(std::vector<FileWriter*>& files) {
        for (const auto& f : frames_) files.push_back(f.get());
    }

private:
    FramePattern pattern_;
    std::vector<std::unique_ptr<FileWriter>> frames_;
};

}  // namespace

bool checkTimelapseOutputs(const CommandLine& line, std::string& error) {
    if (line.renderPath.empty() || isGifName(line.renderPath)) return true;
    FramePattern pattern;
    if (!looksLikeFramePattern(line.renderPath)) {
        error = "--animate writes an animated GIF (--render NAME.gif) or a PNG series "
                "(--render NAME-%04d.png), not \"" + line.renderPath + "\"";
        return false;
    }
    if (std::string why; !parseFramePattern(line.renderPath, pattern, why)) {
        error = "bad frame pattern \"" + line.renderPath + "\" for --render: " + why;
        return false;
    }
    if (!endsWithNoCase(line.renderPath, ".png")) {
        error = "bad frame pattern \"" + line.renderPath +
                "\" for --render: a frame series is written as PNG files (NAME-%04d.png)";
        return false;
    }
    return true;
}

std::vector<std::uint32_t> solidChartColours(const SkyBitmaps& bitmaps, const Palette& palette) {
    // Every solid colour a painter takes from the palette, then the pictures'.
    std::vector<std::uint32_t> colours;
    forEachColour(palette, [&colours](const char*, gdi::Colour c) { colours.push_back(c); });
    // One entry each: the palette has only 256 places.
    std::vector<std::uint32_t> unique;
    for (std::uint32_t c : colours) {
        if (std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(c);
    }
    colours = std::move(unique);
    std::unordered_set<std::uint32_t> seen(colours.begin(), colours.end());
    const auto collect = [&](const gdi::Bitmap& bitmap) {
        if (bitmap.isNull()) return;
        const QImage image = bitmap.image().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const std::uint32_t rgb = row[x] & 0xFFFFFFu;
                if (seen.insert(rgb).second) colours.push_back(rgb);
            }
        }
    };
    for (const gdi::Bitmap& b : bitmaps.planets) collect(b);
    for (const gdi::Bitmap& b : bitmaps.earth) collect(b);
    return colours;
}

int runTimelapse(AppState& app, const CommandLine& line, const QFont& font, std::ostream& err) {
    const auto failed = [&err](const std::string& message) {
        err << "nocturo: " << message << "\n";
        return kExitBadInput;
    };
    app.currentSettings.animationMode = line.animationMode;
    const int width = line.width;
    const int height = line.height;
    const bool gifOut = !line.renderPath.empty() && isGifName(line.renderPath);
    const bool seriesOut = !line.renderPath.empty() && !gifOut;

    // Every output is opened before the first frame, so that an unwritable
    // place is found before anything is computed.
    FileWriter csvFile;
    FileWriter* csv = nullptr;
    if (!line.positionsPath.empty()) {
        if (std::string why; !csvFile.open(line.positionsPath, why)) return failed(why);
        csv = &csvFile;
    }
    const SkyBitmaps bitmaps = loadSkyBitmaps(app.planets);
    const Palette& palette = chartPalette(line);
    ClientPaintOptions paintOptions;
    paintOptions.palette = &palette;
    GifFileWriter gif;
    if (gifOut && !gif.open(line.renderPath, width, height, line.frameMs.value_or(kDefaultFrameMs),
                            solidChartColours(picturesFor(bitmaps, palette), palette))) {
        return failed(gif.error());
    }
    std::unique_ptr<PngSeries> series;
    if (seriesOut) {
        FramePattern pattern;
        std::string why;
        if (!parseFramePattern(line.renderPath, pattern, why)) {
            return failed("bad frame pattern \"" + line.renderPath + "\" for --render: " + why);
        }
        series = std::make_unique<PngSeries>(pattern);
    }

    paintOptions.scale = line.scale;
    QImage image(scaledSize(width, line.scale), scaledSize(height, line.scale),
                 QImage::Format_RGB32);
    ShellTexts texts;  // kept from frame to frame, as the window keeps them
    for (long frame = 1; frame <= line.frames; ++frame) {
        // The window's step: at a finished picture the driver's idle slice
        // moves the instant on by the animation mode.
        if (frame > 1) runRecomputeSlice(app);
        std::int16_t settledEarthFrame = -1;
        if (!finishSky(app, settledEarthFrame)) {
            return failed("the sky computation did not finish at frame " + std::to_string(frame));
        }

        if (!line.renderPath.empty()) {
            std::int16_t earthFrameCounter = 0;
            app.earthFrameTarget = settledEarthFrame;
            renderClientArea(app, image, texts, bitmaps, earthFrameCounter, font, paintOptions);
            app.earthFrameTarget = -1;
            if (gifOut) {
                if (!gif.addFrame(reinterpret_cast<const std::uint32_t*>(image.constBits()),
                                  static_cast<std::size_t>(image.bytesPerLine()))) {
                    return failed(gif.error());
                }
            } else if (std::string why; !series->add(image, frame, why)) {
                return failed(why);
            }
        }

        if (csv) {
            // Each frame's rows with its number and Greenwich instant in front;
            // the comment line and the column names once, from frame 1.
            const std::string text = formatPositions(app);
            const std::string prefix =
                std::to_string(frame) + "," + greenwichInstant(app.drawnSettings) + ",";
            std::string rows;
            rows.reserve(text.size() + text.size() / 4);
            std::size_t start = 0;
            int lineNumber = 0;
            while (start < text.size()) {
                std::size_t end = text.find('\n', start);
                if (end == std::string::npos) end = text.size();
                const std::string_view row(text.data() + start, end - start);
                if (lineNumber == 0) {
                    if (frame == 1) (rows += row) += '\n';
                } else if (lineNumber == 1) {
                    if (frame == 1) ((rows += "frame,gmt,") += row) += '\n';
                } else {
                    ((rows += prefix) += row) += '\n';
                }
                ++lineNumber;
                start = end + 1;
            }
            if (std::string why; !csv->write(rows, why)) return failed(why);
        }
    }

    // Every file whole on disk first; then every name, or none.
    std::vector<FileWriter*> files;
    if (gifOut) {
        if (!gif.finish()) return failed(gif.error());
        files.push_back(&gif.file());
    }
    if (series) series->collect(files);
    if (csv) {
        if (std::string why; !csv->finish(why)) return failed(why);
        files.push_back(csv);
    }
    if (std::string why; !placeAll(files, why)) return failed(why);
    return 0;
}

}  // namespace nocturo
