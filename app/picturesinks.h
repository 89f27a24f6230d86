// Where finished pictures of the client area go: one picture to a PNG, SVG
// or PDF file, the frames of a time-lapse to an animated GIF or a PNG series,
// chosen by the output's name. Every sink writes through FileWriters, which
// put the files in place only when they are complete, so a failure leaves
// nothing behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include "app/filewriter.h"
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

// Everything a sink needs to paint the client area as it stands.
struct PictureSource {
    AppState& app;
    ShellTexts& texts;
    const SkyBitmaps& bitmaps;
    std::int16_t& earthFrameCounter;
    QFont font;
    const Palette* palette = &screenPalette();
    bool earthTurns = false;  // see ClientPaintOptions
    PageChoice page = PageChoice::Client;
    int scale = 1;  // device pixels per layout pixel of a PNG
};

class PictureSink {
public:
    virtual ~PictureSink() = default;
    // Opens the output beside its name; false with a message naming it.
    virtual bool open(std::string& error) = 0;
    // Adds the picture as it stands now: a file's one picture, or a stream's
    // next frame.
    virtual bool addPicture(PictureSource& source, std::string& error) = 0;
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

// Paints the client area through a QPainter already on a device (a printer,
// a PDF writer), in the painter's present transform.
void paintClientVector(QPainter& painter, PictureSource& source);

// The client area on the printer's page, scaled to the page keeping its
// shape (the window's Print); false when the printer cannot start or finish.
bool printChart(QPrinter& printer, PictureSource& source);

}  // namespace nocturo
