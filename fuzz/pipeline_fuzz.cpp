// The whole program from settings to picture: arbitrary bytes become the
// settings a user can reach (any place, any year, either projection, every
// switch, client sizes 0 to 4000), the driver computes every level with the
// shipped catalogues, and the client area is painted, in either palette, on
// the raster device or as an SVG drawing. The same settings are
// then changed as a user changes them and computed again, and the result
// must equal a computation from scratch. Pictures are mostly small (a large
// one costs a large back buffer) and the buffers live from one input to the
// next, so that many inputs a second reach the whole pipeline.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <gif_lib.h>

#include <QFont>
#include <QImage>

#include "app/framepattern.h"
#include "app/gifwriter.h"
#include "catalog/cities.h"
#include "catalog/planets.h"
#include "catalog/stars.h"
#include "fuzz_support.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/svgsurface.h"
#include "render/client.h"
#include "render/objects.h"
#include "sky/driver.h"
#include "sky/sky_invariants.h"

using namespace nocturo;
using fuzzsupport::fault;

namespace {

struct World {
    std::unique_ptr<AppState> loaded;  // as the window first shows it
    QFont font;
    SkyBitmaps bitmaps;
};

std::string dataFile(const char* name) { return std::string(NOCTURO_SOURCE_DATADIR) + "/" + name; }

const World& world() {
    static const World w = [] {
        World made;
        gdi::ensureGuiApplication();
        made.loaded = std::make_unique<AppState>();
        AppState& app = *made.loaded;
        if (!loadCityList(dataFile("cities.dat"), app.cities) ||
            !loadStarCatalogue(dataFile("stars2.dat"), app.starBlock) ||
            !loadPlanetCatalogue(dataFile("planets.dat"), app.planets)) {
            fault("cannot read the shipped data files");
        }
        setClockReader([] {
            ClockReading c;
            c.year = 2026;
            c.month = 12;
            c.day = 12;
            c.hour = 21;
            return c;
        });
        initialiseAppState(app);
        setClockReader({});
        app.zoom = 1;  // as the program sets it before the first settings
        made.font = QFont(QStringLiteral("DejaVu Sans"));
        made.font.setPixelSize(12);
        const FontUnits units = measureFontUnits(made.font);
        app.charWidth = units.charWidth;
        app.lineHeight = units.lineHeight;
        made.bitmaps = loadSkyBitmaps(app.planets);
        // The window shows itself at its first size before any settings come.
        app.currentSettings.clientWidth = 900;
        app.currentSettings.clientHeight = 640;
        runUntilIdle(app);
        return made;
    }();
    return w;
}

std::int16_t flag(FuzzedDataProvider& in) { return in.ConsumeBool() ? 1 : 0; }

// Now and then a value no dialog would give but a data file or a long
// session could: any finite double.
double value(FuzzedDataProvider& in, double lo, double hi) {
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0) {
        const double v = in.ConsumeFloatingPoint<double>();
        return std::isfinite(v) ? v : lo;
    }
    return in.ConsumeFloatingPointInRange(lo, hi);
}

void place(FuzzedDataProvider& in, const AppState& app, ViewSettings& s) {
    if (in.ConsumeBool()) {
        copyCityIntoSettings(app.cities[in.ConsumeIntegralInRange<std::size_t>(0, kCityCount - 1)], s);
    } else {
        s.location.first.setArcSeconds(in.ConsumeIntegralInRange<std::int32_t>(-kQuarterTurn, kQuarterTurn));
        s.location.second.setArcSeconds(in.ConsumeIntegralInRange<std::int32_t>(0, kFullTurn - 1));
        s.timeZone = value(in, -14.0, 14.0);
        s.cityName[0] = '\0';
    }
    s.location.foldOverPole();
    deriveDeclinationCutoff(s);
    // As the View From dialog does: a new place or zone re-derives the times
    // from the instant it keeps, so the settings never contradict themselves.
    if (s.gmtPrimary) {
        deriveFromGmtInstant(s);
    } else {
        deriveFromLocalInstant(s);
    }
}

void instant(FuzzedDataProvider& in, ViewSettings& s) {
    s.gmtPrimary = flag(in);
    s.daylightSaving = flag(in);
    DateTime& primary = s.gmtPrimary ? s.gmtInstant : s.localInstant;
    const bool anyYear = in.ConsumeIntegralInRange<int>(0, 7) == 0;
    const auto year = anyYear ? in.ConsumeIntegral<std::int16_t>()
                              : in.ConsumeIntegralInRange<std::int16_t>(-999, 3000);
    primary.dayNumber = dayNumberFromDate(year, in.ConsumeIntegralInRange<std::int16_t>(1, 12),
                                          in.ConsumeIntegralInRange<std::int16_t>(1, 31));
    primary.timeOfDay.setArcSeconds(in.ConsumeIntegralInRange<std::int32_t>(0, kFullTurn - 1));
    if (s.gmtPrimary) {
        deriveFromGmtInstant(s);
    } else {
        deriveFromLocalInstant(s);
    }
}

void view(FuzzedDataProvider& in, ViewSettings& s) {
    s.viewAzimuth.setArcSeconds(in.ConsumeIntegralInRange<std::int32_t>(0, kFullTurn - 1));
    s.horizonProjection = flag(in);
    // Any size now and then, middling ones sometimes, small ones most of the
    // time (a large sky costs a back buffer of millions of pixels, a small
    // one runs the same code).
    const int tier = in.ConsumeIntegralInRange<int>(0, 255);
    const std::int16_t largest = tier == 0 ? 4000 : tier < 16 ? 640 : 160;
    s.clientWidth = in.ConsumeIntegralInRange<std::int16_t>(0, largest);
    s.clientHeight = in.ConsumeIntegralInRange<std::int16_t>(0, largest);
}

void options(FuzzedDataProvider& in, ViewSettings& s) {
    s.showStars = flag(in);
    s.showPlanets = flag(in);
    s.limitingMagnitude = value(in, -1.5, 5.0);
    s.percentBright = value(in, 0.0, 100.0);
    s.timeShownAsGmt = flag(in);
    s.showPlanetNames = flag(in);
    s.showConstellationNames = flag(in);
    s.showConstellationCodes = flag(in);
    s.showAltitudeLines = flag(in);
    s.showAzimuthLines = flag(in);
    s.showRightAscensionLines = flag(in);
    s.showDeclinationLines = flag(in);
    s.showEcliptic = flag(in);
    s.showCelestialLongitudeLines = flag(in);
    // Not real time: it reads the clock, and a run must repeat exactly.
    s.animationMode = static_cast<AnimationMode>(in.ConsumeIntegralInRange<int>(0, 3));
    s.showMoon = in.ConsumeBool() ? 0 : 1;  // on when the input has run out
    // Precise positions now and then; the sidereal times follow the model.
    if (in.ConsumeIntegralInRange<int>(0, 3) == 3) {
        s.precisePositions = 1;
        deriveFromGmtInstant(s);
    } else {
        s.precisePositions = 0;
    }
}

void compute(AppState& app, const char* when) {
    if (runUntilIdle(app) >= 1000000) fault(std::string("the driver did not finish ") + when);
    const std::string broken = skycheck::checkFinishedSky(app);
    if (!broken.empty()) fault(std::string("finished sky ") + when + ": " + broken);
}

// How a picture is painted: the device and the palette.
struct PaintChoice {
    bool vector = false;
    const Palette* palette = &screenPalette();
};

PaintChoice paintChoice(FuzzedDataProvider& in) {
    PaintChoice c;
    c.vector = in.ConsumeBool();
    c.palette = in.ConsumeBool() ? &printPalette() : &screenPalette();
    return c;
}

// The client area into a small picture (what lies outside it is clipped), or
// the whole of it as an SVG drawing. The texts are the shell's, kept from one
// paint to the next; the picture and the sky's back buffer are kept from one
// input to the next, as the window keeps them.
void paint(AppState& app, ShellTexts& texts, const PaintChoice& choice, const char* when) {
    const World& w = world();
    static QImage image(160, 120, QImage::Format_RGB32);
    static SkyPaintCache cache;
    std::int16_t earthCounter = 0;
    ClientPaintOptions options;
    options.palette = choice.palette;
    ClientPaintResult r;
    if (choice.vector) {
        const int width = std::max<int>(app.drawnSettings.clientWidth, 1);
        const int height = std::max<int>(app.drawnSettings.clientHeight, 1);
        gdi::SvgSurface svg(width, height, "fuzz");
        {
            gdi::DeviceContext dc(&svg, width, height);
            r = renderClientArea(app, dc, texts, w.bitmaps, earthCounter, w.font, options);
        }
        const std::string& document = svg.finish();
        if (document.size() < 6 || document.compare(document.size() - 7, 7, "</svg>\n") != 0) {
            fault(std::string("unfinished SVG ") + when);
        }
    } else {
        // Only the raster paint keeps the cache: a drawing's shapes kept
        // there past the input would count as a leak to the fuzzer, which
        // then runs the input again.
        options.cache = &cache;
        r = renderClientArea(app, image, texts, w.bitmaps, earthCounter, w.font, options);
    }
    if (!r.skyDrawn) fault(std::string("no sky painted ") + when);
    if (texts.placeText.empty() || texts.timeText.empty() || texts.windowTitle.empty()) {
        fault(std::string("panel texts missing ") + when);
    }
}

// ---- time-lapse: a few animation steps into the GIF writer, and a frame
// name pattern. The decoded GIF must hold every frame, each inside the
// picture, and every step must move the instant on.
struct GifBytes {
    std::vector<std::uint8_t> bytes;
    std::size_t read = 0;
};

int readGifBytes(GifFileType* gif, GifByteType* out, int count) {
    auto* in = static_cast<GifBytes*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), in->bytes.size() - in->read);
    std::copy_n(in->bytes.data() + in->read, n, out);
    in->read += n;
    return static_cast<int>(n);
}

void timeLapse(FuzzedDataProvider& in, AppState& app, ShellTexts& texts) {
    const World& w = world();
    const std::string name = in.ConsumeRandomLengthString(40);
    FramePattern pattern;
    std::string why;
    if (parseFramePattern(name, pattern, why)) {
        frameFileName(pattern, in.ConsumeIntegralInRange<long>(1, 100000));
    } else if (why.empty()) {
        fault("a refused frame pattern without a reason: " + name);
    }

    app.currentSettings.animationMode = static_cast<AnimationMode>(in.ConsumeIntegralInRange<int>(1, 3));
    const int frames = in.ConsumeIntegralInRange<int>(1, 4);
    QImage image(160, 120, QImage::Format_RGB32);
    GifBytes out;
    GifEncoder encoder(160, 120, in.ConsumeIntegralInRange<int>(10, 65535), {0x000000, 0xFFFFFF},
                       [&out](const std::uint8_t* b, std::size_t n) {
                           out.bytes.insert(out.bytes.end(), b, b + n);
                           return true;
                       });
    for (int frame = 1; frame <= frames; ++frame) {
        if (frame > 1) {
            const DateTime before = app.currentSettings.localInstant;
            runRecomputeSlice(app);  // idle: the step
            const DateTime& after = app.currentSettings.localInstant;
            // A day number so large that one day is below its precision
            // (a zone of 1e300 hours, say) cannot move; any other must.
            if (std::abs(before.dayNumber) < 1e15 && before.dayNumber == after.dayNumber &&
                before.timeOfDay.arcSeconds == after.timeOfDay.arcSeconds) {
                fault("an animation step kept the instant");
            }
        }
        compute(app, "in the time-lapse");
        std::int16_t earthCounter = 0;
        renderClientArea(app, image, texts, w.bitmaps, earthCounter, w.font);
        if (!encoder.addFrame(reinterpret_cast<const std::uint32_t*>(image.constBits()),
                              static_cast<std::size_t>(image.bytesPerLine()))) {
            fault("the GIF writer refused a frame: " + encoder.error());
        }
    }
    if (!encoder.finish()) fault("the GIF writer did not finish: " + encoder.error());
    int code = 0;
    GifFileType* gif = DGifOpen(&out, readGifBytes, &code);
    if (gif == nullptr) fault("the GIF does not open");
    const bool whole = DGifSlurp(gif) == GIF_OK;
    const int count = gif->ImageCount;
    bool inside = true;
    for (int i = 0; i < count; ++i) {
        const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
        inside = inside && d.Left >= 0 && d.Top >= 0 && d.Width >= 1 && d.Height >= 1 &&
                 d.Left + d.Width <= 160 && d.Top + d.Height <= 120;
    }
    DGifCloseFile(gif, &code);
    if (!whole || count != frames || !inside) fault("the GIF does not decode to its frames");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const World& w = world();
    FuzzedDataProvider in(data, size);
    // Two application records kept for the run: copying over them reuses
    // their catalogues' memory.
    static const auto kept = std::make_unique<AppState[]>(2);
    AppState* const app = &kept[0];
    *app = *w.loaded;
    app->hasCoprocessor = in.ConsumeIntegralInRange<int>(0, 7) != 0;

    ViewSettings& s = app->currentSettings;
    place(in, *app, s);
    instant(in, s);
    view(in, s);
    options(in, s);
    ShellTexts texts;
    if (in.ConsumeBool()) {
        // A change that comes while the sky is still being computed.
        runUntilIdle(*app, in.ConsumeIntegralInRange<long>(1, 12));
        view(in, s);
    }
    compute(*app, "first");
    paint(*app, texts, paintChoice(in), "first");

    // Changes as a user makes them, each alone or together.
    const int changes = in.ConsumeIntegralInRange<int>(0, 15);
    if (changes & 1) place(in, *app, s);
    if (changes & 2) instant(in, s);
    if (changes & 4) view(in, s);
    if (changes & 8) options(in, s);
    if (in.ConsumeBool()) {
        // One animation step, as at the end of a finished picture.
        runRecomputeSlice(*app);
    }
    compute(*app, "after the change");
    paint(*app, texts, paintChoice(in), "after the change");

    AppState* const fresh = &kept[1];
    *fresh = *w.loaded;
    fresh->currentSettings = app->currentSettings;
    compute(*fresh, "from scratch");
    const std::string different = skycheck::compareSkies(*app, *fresh);
    if (!different.empty()) fault("changed and fresh skies differ: " + different);

    // One input in four: a time-lapse costs several finished skies, and the
    // rest of the pipeline should keep most of the time.
    if (in.ConsumeIntegralInRange<int>(0, 3) == 3) timeLapse(in, *app, texts);
    return 0;
}
