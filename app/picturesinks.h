// Where finished pictures go (the client area, the Tonight chart): one
// picture to a PNG, SVG or PDF file, the frames of a time-lapse to an
// animated GIF or a PNG series, chosen by the output's name. Every sink
// writes through FileWriters, which put the files in place only when they are
// complete, so a failure leaves nothing behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include "app/filewriter.h"
#include "platform/gdi/gdi.h"
#include "render/client.h"
#include "render/palette.h"
#include "sky/appstate.h"

class QPrinter;

namespace nocturo {

// Paper sizes a PDF can be fitted to; Client makes the page the client area
// at 96 dpi.
enum class PageChoice { Client, A4, Letter };

// "A4" or "Letter" (any case); false for another name.
bool parsePageChoice(const std::string& name, PageChoice& out);

// A picture a sink writes, measured in layout pixels: the window's client
// area (SkyPicture) or a chart of another window.
class Picture {
public:
    virtual ~Picture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The title an SVG or a PDF carries.
    virtual const char* title() const = 0;
    // Paints all of it into a raster image, width() x height() times the
    // scale; a null image is made that size first.
    virtual void paint(QImage& image, int scale) = 0;
    // Paints all of it onto a context of width() x height(): a vector
    // surface, or a painter on a page in the painter's present transform.
    virtual void paint(gdi::DeviceContext& dc) = 0;

    PageChoice page = PageChoice::Client;  // the paper a PDF is fitted to
    int scale = 1;                         // device pixels per layout pixel of a PNG
};

// The client area as it stands.
class SkyPicture final : public Picture {
public:
    SkyPicture(AppState& app, ShellTexts& texts, const SkyBitmaps& bitmaps,
               std::int16_t& earthFrameCounter, QFont font)
        : app(app), texts(texts), bitmaps(bitmaps), earthFrameCounter(earthFrameCounter),
          font(std::move(font)) {}
    int width() const override;
    int height() const override;
    const char* title() const override { return "Nocturo sky chart"; }
    void paint(QImage& image, int scale) override;
    void paint(gdi::DeviceContext& dc) override;

    AppState& app;
    ShellTexts& texts;
    const SkyBitmaps& bitmaps;
    std::int16_t& earthFrameCounter;
    QFont font;
    const Palette* palette = &screenPalette();
    bool earthTurns = false;  // see ClientPaintOptions
};

class PictureSink {
public:
    virtual ~PictureSink() = default;
    // Opens the output beside its name; false with a message naming it.
    virtual bool open(std::string& error) = 0;
    // Adds the picture as it stands now: a file's one picture, or a stream's
    // next frame.
    virtual bool addPicture(Picture& picture, std::string& error) = 0;
    // Flushes and syncs every file, not yet at its name.
    virtual bool finish(std::string& error) = 0;
    // The files written, to be placed together (placeAll) or discarded.
    virtual void collectFiles(std::vector<FileWriter*>& files) = 0;
    // Finishes the files and puts them at their names.
    bool commit(std::string& error) {
        std::vector<FileWriter*> files;
        if (!finish(error)) return false;
        collectFiles(files);
        return placeAll(files, error);
    }
};

// The sink for an output name, or null for a name no sink takes.
std::unique_ptr<PictureSink> pictureSinkFor(const std::string& path);
// The kinds of name pictureSinkFor takes, for messages.
std::string pictureFormats();
// Whether the output name is a PDF's, or a GIF's (any case).
bool isPdfName(const std::string& path);
bool isGifName(const std::string& path);

// What a stream of frames fixes before its first frame: an animated GIF's
// size, delay and the colours its palette keeps exact.
struct FrameStream {
    int width = 0;
    int height = 0;
    int frameMs = 0;
    const SkyBitmaps* bitmaps = nullptr;
    const Palette* palette = nullptr;
};

// The sink for the frames of a time-lapse: an animated GIF (NAME.gif) or a
// PNG series (a frame pattern, see framepattern.h), or null for another name.
std::unique_ptr<PictureSink> frameSinkFor(const std::string& path, const FrameStream& stream);

// The colours a frame draws without anti-aliasing, as 0xRRGGBB: the chart's
// colours in the palette and every colour of the planet and Earth pictures.
// The GIF palette keeps them exact.
std::vector<std::uint32_t> solidChartColours(const SkyBitmaps& bitmaps, const Palette& palette);

// Scales a chart of the given size into a page rectangle, keeping its shape
// and centring it.
QTransform fitToPage(const QSizeF& chart, const QRectF& page);

// Paints the picture through a QPainter already on a device (a printer, a
// PDF writer), in the painter's present transform.
void paintVector(QPainter& painter, Picture& picture);

// The picture on the printer's page, scaled to the page keeping its shape
// (the window's Print); false when the printer cannot start or finish.
bool printPicture(QPrinter& printer, Picture& picture);

}  // namespace nocturo
