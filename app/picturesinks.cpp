/*
 * Writes finished pictures to files or a printer. pictureSinkFor and frameSinkFor choose a
 * PictureSink from the output name. The PNG, SVG and PDF sinks each encode one picture in memory
 * and hand the bytes to a FileWriter. The GIF sink streams frames into one GifFileWriter, and the
 * PNG series sink writes one finished PngSink per frame. Callers open a sink, add pictures, then
 * commit, which runs finish, collectFiles and placeAll in that order. SkyPicture paints the client
 * area through renderClientArea for both raster and vector targets. fitToPage and paintVector
 * serve the PDF sink and printPicture alike.
 */
#include "app/picturesinks.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include <QByteArray>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QBuffer>
#include <QString>

#include "app/filewriter.h"
#include "app/framepattern.h"
#include "app/gifwriter.h"
#include "kernel/textforms.h"
#include "platform/gdi/svgsurface.h"

namespace nocturo {

namespace {

// Every export erases first and uses the picture's own palette and Earth setting. The raster path
// adds its scale on top.
ClientPaintOptions optionsFor(const SkyPicture& picture) {
    ClientPaintOptions options;
    options.erase = true;
    options.earthTurns = picture.earthTurns;
    options.palette = picture.palette;
    return options;
}

// A file written beside its target and renamed into place.
class FileSink : public PictureSink {
public:
    explicit FileSink(std::string path) : path_(std::move(path)) {}
    bool open(std::string& error) override { return file_.open(path_, error); }
    bool finish(std::string& error) override { return file_.finish(error); }
    // Only the writer is handed over; putting the file at its name is left to placeAll during
    // commit.
    void collectFiles(std::vector<FileWriter*>& files) override { files.push_back(&file_); }

protected:
    bool writeAll(const QByteArray& bytes, std::string& error) {
        return file_.write(bytes.constData(), static_cast<std::size_t>(bytes.size()), error);
    }
    std::string path_;
    FileWriter file_;
};

class PngSink final : public FileSink {
public:
    using FileSink::FileSink;
    bool addPicture(Picture& picture, std::string& error) override {
        // A scale below 1 is treated as 1, so the image is never smaller than the layout.
        const int scale = std::max(picture.scale, 1);
        QImage image;
        picture.paint(image, scale);
        // The file holds the device pixels; the pixel ratio is a screen matter.
        image.setDevicePixelRatio(1.0);
        // Encoded in memory: only the file writer touches the file.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A finer picture has several times the pixels: a lighter compression
        // (zlib level 3) keeps its encoding near the plain picture's pace, for
        // files a little larger. Scale 1 keeps the default, byte for byte.
        const int quality = scale > 1 ? 60 : -1;
        // A null image is checked as well as a failed save, so an empty picture reports an error
        // instead of writing an empty file.
        if (image.isNull() || !image.save(&buffer, "PNG", quality)) {
            error = "cannot write " + path_ + ": the picture could not be encoded as PNG";
            return false;
        }
        return writeAll(bytes, error);
    }
};

class SvgSink final : public FileSink {
public:
    using FileSink::FileSink;
    bool addPicture(Picture& picture, std::string& error) override {
        const int w = picture.width(), h = picture.height();
        gdi::SvgSurface svg(w, h, picture.title());
        {
            gdi::DeviceContext dc(&svg, w, h);
            picture.paint(dc);
        }
        const std::string& text = svg.finish();
        return writeAll(QByteArray(text.data(), static_cast<qsizetype>(text.size())), error);
    }
};

class PdfSink final : public FileSink {
public:
    using FileSink::FileSink;
    bool addPicture(Picture& picture, std::string& error) override {
        const int w = picture.width(), h = picture.height();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Nocturo"));
        writer.setTitle(QString::fromUtf8(picture.title()));
        // At 96 dpi one painter unit is one layout pixel. The Client page size below uses 72/96 =
        // 0.75 points per pixel, so an 800×600 picture gets a 600×450 pt page.
        writer.setResolution(96);
        if (picture.page == PageChoice::Client) {
            // One device pixel is 1/96 inch: the page is the picture.
            writer.setPageLayout(QPageLayout(QPageSize(QSizeF(w * 0.75, h * 0.75), QPageSize::Point),
                                             QPageLayout::Portrait, QMarginsF()));
        } else {
            const QPageSize size(picture.page == PageChoice::A4 ? QPageSize::A4 : QPageSize::Letter);
            // A paper page turns to landscape only for a picture wider than tall, and keeps 12 mm
            // margins on every side.
            writer.setPageLayout(QPageLayout(size, w > h ? QPageLayout::Landscape : QPageLayout::Portrait,
                                             QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        }
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = "cannot write " + path_ + ": the PDF could not be started";
            return false;
        }
        if (picture.page != PageChoice::Client) {
            // The paint rectangle is measured in device pixels at the writer's resolution, and the
            // chart is then scaled and centred into it. The Client page needs no transform because
            // it already matches the picture.
            const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
            painter.setTransform(fitToPage(QSizeF(w, h), QRectF(0, 0, area.width(), area.height())));
        }
        paintVector(painter, picture);
        if (!painter.end()) {
            error = "cannot write " + path_ + ": the PDF could not be finished";
            return false;
        }
        // Bytes reach the file only after painter.end() succeeds, so a failed PDF writes nothing.
        return writeAll(bytes, error);
    }
};

// An animated GIF, one frame per picture.
class GifSink final : public PictureSink {
public:
    GifSink(std::string path, const FrameStream& stream) : path_(std::move(path)), stream_(stream) {}
    bool open(std::string& error) override {
        if (gif_.open(path_, stream_.width, stream_.height, stream_.frameMs,
                      solidChartColours(picturesFor(*stream_.bitmaps, *stream_.palette), *stream_.palette))) {
            return true;
        }
        error = gif_.error();
        return false;
    }
    bool addPicture(Picture& picture, std::string& error) override {
        // One image for every frame: each frame erases and paints it all.
        picture.paint(image_, 1);
        // Pixels are handed over as 32-bit words with the image's own row stride, since rows may
        // be padded.
        if (gif_.addFrame(reinterpret_cast<const std::uint32_t*>(image_.constBits()),
                          static_cast<std::size_t>(image_.bytesPerLine()))) {
            return true;
        }
        error = gif_.error();
        return false;
    }
    bool finish(std::string& error) override {
        if (gif_.finish()) return true;
        error = gif_.error();
        return false;
    }
    void collectFiles(std::vector<FileWriter*>& files) override { files.push_back(&gif_.file()); }

private:
    std::string path_;
    FrameStream stream_;
    GifFileWriter gif_;
    QImage image_;
};

// A PNG file per frame, named by the frame pattern; each is written whole
// when its frame comes, and all are put in place together at the end.
class PngSeriesSink final : public PictureSink {
public:
    explicit PngSeriesSink(FramePattern pattern) : pattern_(std::move(pattern)) {}
    bool open(std::string&) override { return true; }
    bool addPicture(Picture& picture, std::string& error) override {
        // Frames are numbered from 1 in the order added. A failed frame is not kept, so the next
        // call reuses its number.
        const long number = static_cast<long>(frames_.size()) + 1;
        auto frame = std::make_unique<PngSink>(frameFileName(pattern_, number));
        // Each frame is finished at once but not yet placed. collectFiles hands every frame's
        // writer to placeAll together.
        if (!frame->open(error) || !frame->addPicture(picture, error) || !frame->finish(error)) {
            return false;
        }
        frames_.push_back(std::move(frame));
        return true;
    }
    bool finish(std::string&) override { return true; }
    void collectFiles(std::vector<FileWriter*>& files) override {
        for (const auto& frame : frames_) frame->collectFiles(files);
    }

private:
    FramePattern pattern_;
    std::vector<std::unique_ptr<PngSink>> frames_;
};

}  // namespace

bool parsePageChoice(const std::string& name, PageChoice& out) {
    // The match ignores case. "client" is not accepted by name, and out is left unchanged on
    // false.
    const std::string key = lowerAscii(name);
    if (key == "a4") {
        out = PageChoice::A4;
    } else if (key == "letter") {
        out = PageChoice::Letter;
    } else {
        return false;
    }
    return true;
}

std::unique_ptr<PictureSink> pictureSinkFor(const std::string& path) {
    if (endsWithNoCase(path, ".png")) return std::make_unique<PngSink>(path);
    if (endsWithNoCase(path, ".svg")) return std::make_unique<SvgSink>(path);
    if (endsWithNoCase(path, ".pdf")) return std::make_unique<PdfSink>(path);
    return nullptr;
}

std::string pictureFormats() { return ".png, .svg or .pdf"; }

bool isPdfName(const std::string& path) { return endsWithNoCase(path, ".pdf"); }

bool isGifName(const std::string& path) { return endsWithNoCase(path, ".gif"); }

std::unique_ptr<PictureSink> frameSinkFor(const std::string& path, const FrameStream& stream) {
    // The .gif test comes first. Any other name must parse as a frame pattern and end in .png; the
    // parse message in why is dropped.
    if (isGifName(path)) return std::make_unique<GifSink>(path, stream);
    FramePattern pattern;
    std::string why;
    if (looksLikeFramePattern(path) && parseFramePattern(path, pattern, why) &&
        endsWithNoCase(path, ".png")) {
        return std::make_unique<PngSeriesSink>(std::move(pattern));
    }
    return nullptr;
}

QTransform fitToPage(const QSizeF& chart, const QRectF& page) {
    // A chart with no area gets the identity transform, which avoids a division by zero.
    if (chart.width() <= 0 || chart.height() <= 0) return QTransform();
    // The smaller ratio keeps the shape, and the slack is split evenly. Example: an 800×600 chart
    // in a 1000×1000 page gives scale 1.25, dx 0 and dy 125.
    const double scale = std::min(page.width() / chart.width(), page.height() / chart.height());
    const double dx = page.x() + (page.width() - chart.width() * scale) / 2;
    const double dy = page.y() + (page.height() - chart.height() * scale) / 2;
    return QTransform(scale, 0, 0, scale, dx, dy);
}

std::vector<std::uint32_t> solidChartColours(const SkyBitmaps& bitmaps, const Palette& palette) {
    // Every solid colour a painter takes from the palette, then the pictures'.
    std::vector<std::uint32_t> colours;
    forEachColour(palette, [&colours](const char*, gdi::Colour c) { colours.push_back(c); });
    // One entry each: the palette has only 256 places.
    std::vector<std::uint32_t> unique;
    for (std::uint32_t c : colours) {
        // The linear search keeps palette colours in their first-seen order, ahead of all bitmap
        // colours.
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
                // The top byte is masked off, so a pixel's alpha never makes two equal colours
                // look different.
                const std::uint32_t rgb = row[x] & 0xFFFFFFu;
                if (seen.insert(rgb).second) colours.push_back(rgb);
            }
        }
    };
    for (const gdi::Bitmap& b : bitmaps.planets) collect(b);
    for (const gdi::Bitmap& b : bitmaps.earth) collect(b);
    return colours;
}

// Both sizes are at least 1, so a collapsed client area still yields a 1×1 picture.
int SkyPicture::width() const { return std::max<int>(app.drawnSettings.clientWidth, 1); }

int SkyPicture::height() const { return std::max<int>(app.drawnSettings.clientHeight, 1); }

void SkyPicture::paint(QImage& image, int scale) {
    ClientPaintOptions options = optionsFor(*this);
    options.scale = scale;
    // An image that already exists keeps its size whatever the scale. GifSink depends on this when
    // it reuses its frame image.
    if (image.isNull()) {
        image = QImage(scaledSize(width(), scale), scaledSize(height(), scale), QImage::Format_RGB32);
    }
    renderClientArea(app, image, texts, bitmaps, earthFrameCounter, font, options);
}

void SkyPicture::paint(gdi::DeviceContext& dc) {
    renderClientArea(app, dc, texts, bitmaps, earthFrameCounter, font, optionsFor(*this));
}

void paintVector(QPainter& painter, Picture& picture) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A PDF would otherwise store the planet and Earth pictures as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    gdi::PainterSurface surface(painter);
    gdi::DeviceContext dc(&surface, picture.width(), picture.height());
    picture.paint(dc);
}

bool printPicture(QPrinter& printer, Picture& picture) {
    QPainter painter;
    // The printer's page is fitted the same way as a paper PDF. Both a failed start and a failed
    // finish return false.
    if (!painter.begin(&printer)) return false;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    painter.setTransform(fitToPage(QSizeF(picture.width(), picture.height()),
                                   QRectF(0, 0, page.width(), page.height())));
    paintVector(painter, picture);
    return painter.end();
}

}  // namespace nocturo
