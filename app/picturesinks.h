// Where a finished picture of the client area goes: a PNG, SVG or PDF file,
// chosen by the file's name. Every sink writes through a FileWriter, which
// puts the file in place only when it is complete, so a failure leaves
// nothing behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
    // Opens the file beside the target; false with a message naming it.
    virtual bool open(std::string& error) = 0;
    // Adds the picture as it stands now.
    virtual bool addPicture(PictureSource& source, std::string& error) = 0;
    // Flushes and syncs the file, not yet at its name.
    virtual bool finish(std::string& error) = 0;
    // The file the picture goes to, to be placed (with placeAll) or discarded.
    virtual FileWriter& file() = 0;
    // Finishes the file and puts it at its name.
    bool commit(std::string& error) {
        if (!finish(error) || !file().place(error)) return false;
        file().keep();
        return true;
    }
};

// The sink for an output name, or null for a name no sink takes.
std::unique_ptr<PictureSink> pictureSinkFor(const std::string& path);
// The kinds of name pictureSinkFor takes, for messages.
std::string pictureFormats();
// Whether the output name is a PDF's (any case).
bool isPdfName(const std::string& path);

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
