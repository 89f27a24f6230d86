// The hot paths on the real catalogues: the staged computation through the
// driver, the painters, and the text-form parsers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>

#include "catalog/planets.h"
#include "catalog/resolver.h"
#include "catalog/skylines.h"
#include "catalog/starnames.h"
#include "catalog/starmotion.h"
#include "catalog/stars.h"
#include "kernel/calendar.h"
#include "kernel/textforms.h"
#include "app/picturesinks.h"
#include "render/client.h"
#include "render/heading.h"
#include "render/skypainter.h"
#include "sky/almanac.h"
#include "sky/animation.h"
#include "sky/driver.h"
#include "sky/hittest.h"
#include "sky/moon.h"
#include "sky/skylines.h"

namespace {

using namespace nocturo;

std::string dataFile(const char* name) { return std::string(NOCTURO_BENCH_DATADIR) + "/" + name; }

QFont benchFont() {
    gdi::ensureGuiApplication();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

// Toronto, 12 December 2026 21:00, looking north, every star down to
// magnitude 5.0 and the planets, a 1280 x 800 client area, with every layer
// on or none.
std::unique_ptr<AppState> makeApp(bool everyLayer) {
    auto app = std::make_unique<AppState>();
    if (!loadStarCatalogue(dataFile("stars2.dat"), app->starBlock).ok ||
        !loadPlanetCatalogue(dataFile("planets.dat"), app->planets).ok ||
        !loadStarMotions(dataFile("starmotion.dat"), app->starMotions).ok) {
        std::fprintf(stderr, "nocturo_bench: cannot read the data files in %s\n",
                     NOCTURO_BENCH_DATADIR);
        std::exit(2);
    }
    setClockReader([] { return ClockReading{2026, 12, 12, 21, 0, 0}; });
    initialiseAppState(*app);
    setClockReader({});
    ViewSettings& s = app->currentSettings;
    s.location.first.setArcSeconds(43.65 * 3600.0);
    s.location.second.setArcSeconds(-79.38 * 3600.0);
    s.location.foldOverPole();
    deriveDeclinationCutoff(s);
    deriveFromLocalInstant(s);
    s.limitingMagnitude = 5.0;
    s.clientWidth = 1280;
    s.clientHeight = 800;
    const std::int16_t on = everyLayer ? 1 : 0;
    s.showConstellationNames = on;
    s.showPlanetNames = on;
    s.showAltitudeLines = on;
    s.showAzimuthLines = on;
    s.showRightAscensionLines = on;
    s.showDeclinationLines = on;
    s.showEcliptic = on;
    s.showCelestialLongitudeLines = on;
    runUntilIdle(*app);
    return app;
}

// The layout units of the font, and the layout made again with them.
void layOutForFont(AppState& app, const QFont& font) {
    const FontUnits units = measureFontUnits(font);
    app.charWidth = units.charWidth;
    app.lineHeight = units.lineHeight;
    app.currentSettings.clientWidth = 1281;
    runUntilIdle(app);
    app.currentSettings.clientWidth = 1280;
    runUntilIdle(app);
}

// Levels 6 to 0: the year changes (back and forth between two instants a
// year apart), which starts everything again from precession.
void recomputeYearAfterYear(benchmark::State& state, AppState& app) {
    const double day0 = app.currentSettings.localInstant.dayNumber;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        app.currentSettings.localInstant.dayNumber = flip ? day0 + 365.0 : day0;
        deriveFromLocalInstant(app.currentSettings);
        runUntilIdle(app);
    }
}

void BM_FullRecompute(benchmark::State& state) {
    auto app = makeApp(true);
    recomputeYearAfterYear(state, *app);
    state.counters["stars"] = app->visibleStarCount;
    state.counters["steps/iter"] = benchmark::Counter(
        static_cast<double>(app->counters.starSteps[LevelPrecession]) / state.iterations());
}
BENCHMARK(BM_FullRecompute)->Unit(benchmark::kMicrosecond);

// The same with precise positions: every star's place of date from ERFA
// (proper motion, aberration, precession-nutation), the bodies from ERFA's
// theories with light time.
void BM_FullRecomputePrecise(benchmark::State& state) {
    auto app = makeApp(true);
    app->currentSettings.precisePositions = 1;
    deriveFromLocalInstant(app->currentSettings);
    runUntilIdle(*app);
    recomputeYearAfterYear(state, *app);
    state.counters["stars"] = app->visibleStarCount;
}
BENCHMARK(BM_FullRecomputePrecise)->Unit(benchmark::kMicrosecond);

// The Moon's own step: place, phase, topocentric shift, altitude and azimuth
// (level 4) and the projection with the lit limb (level 3), an hour apart.
void BM_MoonStep(benchmark::State& state) {
    auto app = makeApp(true);
    ViewSettings s = app->drawnSettings;
    const ViewSettings base = s;
    const std::int16_t scale = app->skyRadius;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        s.localInstant = base.localInstant;
        if (flip) setHours(s.localInstant, s.localInstant.timeOfDay.arcSeconds / 54000.0 + 1.0);
        deriveFromLocalInstant(s);
        computeMoonPosition(app->moon, app->planets[kSunRecord], s, LevelHorizontal, scale);
        computeMoonPosition(app->moon, app->planets[kSunRecord], s, LevelProjection, scale);
        benchmark::DoNotOptimize(app->moon);
    }
}
BENCHMARK(BM_MoonStep)->Unit(benchmark::kMicrosecond);

// A whole almanac: the day's rise, transit and set of the Sun, the Moon and
// eight planets, the twilights, and the Moon's next four phases.
void BM_Almanac(benchmark::State& state) {
    auto app = makeApp(true);
    const ViewSettings s = app->drawnSettings;
    for (auto _ : state) {
        const std::vector<AlmanacRow> rows = computeAlmanac(app->planets, s, 0.0);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_Almanac)->Unit(benchmark::kMicrosecond);

// Levels 3 to 0: only the view direction changes.
void BM_ViewDirection(benchmark::State& state) {
    auto app = makeApp(true);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        app->currentSettings.viewAzimuth.setArcSeconds(flip ? 90.0 * 3600 : 0.0);
        runUntilIdle(*app);
    }
}
BENCHMARK(BM_ViewDirection)->Unit(benchmark::kMicrosecond);

// An animation step by the sidereal day and the slices that follow it until
// the driver is idle again.
void BM_SiderealDayStep(benchmark::State& state) {
    auto app = makeApp(true);
    app->currentSettings.animationMode = kAnimateBySiderealDay;
    for (auto _ : state) {
        runRecomputeSlice(*app);  // idle: takes the animation step
        while (!driverIdle(*app)) runRecomputeSlice(*app);
    }
}
BENCHMARK(BM_SiderealDayStep)->Unit(benchmark::kMicrosecond);

// An animation step by the hour: the sky turns, levels 4 to 0.
void BM_HourStep(benchmark::State& state) {
    auto app = makeApp(true);
    app->currentSettings.animationMode = kAnimateByHour;
    for (auto _ : state) {
        runRecomputeSlice(*app);
        while (!driverIdle(*app)) runRecomputeSlice(*app);
    }
}
BENCHMARK(BM_HourStep)->Unit(benchmark::kMicrosecond);

// The window's paint of the sky: a 1280 x 800 client area, the back buffer
// kept between paints.
void paintSkyBench(benchmark::State& state, bool everyLayer) {
    auto app = makeApp(everyLayer);
    const QFont font = benchFont();
    layOutForFont(*app, font);
    const SkyBitmaps bitmaps = loadSkyBitmaps(app->planets);
    QImage image(1280, 800, QImage::Format_RGB32);
    ShellTexts texts;
    SkyPaintCache cache;
    image.fill(0xFF808080u);
    for (auto _ : state) {
        // As the window paints a finished picture: over the last one, unerased.
        gdi::DeviceContext dc(&image);
        dc.setFont(font);
        benchmark::DoNotOptimize(paintSky(*app, dc, texts, bitmaps, nullptr, &cache));
    }
}
void BM_PaintSkyEveryLayer(benchmark::State& state) { paintSkyBench(state, true); }
void BM_PaintSkyNoLayer(benchmark::State& state) { paintSkyBench(state, false); }
BENCHMARK(BM_PaintSkyEveryLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintSkyNoLayer)->Unit(benchmark::kMicrosecond);

// The whole client area, 1280x800 with every layer, painted as the window
// and the command-line renderer paint it.
struct ClientAreaPainter {
    std::unique_ptr<AppState> app = makeApp(true);
    QFont font = benchFont();
    SkyBitmaps bitmaps;
    QImage image{1280, 800, QImage::Format_RGB32};
    ShellTexts texts;
    std::int16_t earthCounter = 0;
    ClientPaintOptions options;

    ClientAreaPainter() {
        layOutForFont(*app, font);
        bitmaps = loadSkyBitmaps(app->planets);
        options.earthTurns = false;
    }
    void paint() {
        benchmark::DoNotOptimize(
            renderClientArea(*app, image, texts, bitmaps, earthCounter, font, options));
    }
};

// One minute of Real Time: the window's one picture in it (a minute or more
// apart), that is the clock's step, the slices to idle and the whole client
// area painted. Between pictures nothing runs.
void BM_RealTimeMinute(benchmark::State& state) {
    ClientAreaPainter painter;
    AppState* app = painter.app.get();
    app->currentSettings.animationMode = kAnimateRealTime;
    // A clock that moves on by a minute at every reading.
    auto minute = std::make_shared<int>(0);
    setClockReader([minute] {
        const int m = (*minute)++;
        return ClockReading{2026, 12, 13, 2 + m / 60 % 20, m % 60, 0, 0, 0, false};
    });
    runUntilIdle(*app);
    for (auto _ : state) {
        runRecomputeSlice(*app);  // idle: takes the clock's instant
        while (!driverIdle(*app)) runRecomputeSlice(*app);
        painter.paint();
    }
    setClockReader({});
}
BENCHMARK(BM_RealTimeMinute)->Unit(benchmark::kMicrosecond);

// The whole client area as the command-line renderer paints it.
void BM_RenderClientArea(benchmark::State& state) {
    ClientAreaPainter painter;
    for (auto _ : state) painter.paint();
}
BENCHMARK(BM_RenderClientArea)->Unit(benchmark::kMicrosecond);

// A scratch file for a written picture.
std::string benchPicturePath(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
}

// One picture written as --render writes it; false (and the state told) on failure.
bool writePicture(benchmark::State& state, AppState& app, ShellTexts& texts,
                  const SkyBitmaps& bitmaps, std::int16_t& earthCounter, const QFont& font,
                  const std::string& path, int scale = 1) {
    std::string error;
    SkyPicture picture(app, texts, bitmaps, earthCounter, font);
    picture.scale = scale;
    const std::unique_ptr<PictureSink> sink = pictureSinkFor(path);
    if (!sink->open(error) || !sink->addPicture(picture, error) || !sink->commit(error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

// The finished picture written as --render writes it, every layer, 1280x800:
// 0 PNG, 1 SVG, 2 PDF (the page the client size), 3 PNG at --scale 2.
void BM_RenderPicture(benchmark::State& state) {
    auto app = makeApp(true);
    const QFont font = benchFont();
    layOutForFont(*app, font);
    const SkyBitmaps bitmaps = loadSkyBitmaps(app->planets);
    ShellTexts texts;
    std::int16_t earthCounter = 0;
    // 3: the PNG again at --scale 2.
    const char* endings[] = {".png", ".svg", ".pdf", ".png"};
    const std::string path =
        benchPicturePath(std::string("nocturo-bench-picture") + endings[state.range(0)]);
    const int scale = state.range(0) == 3 ? 2 : 1;
    for (auto _ : state) {
        if (!writePicture(state, *app, texts, bitmaps, earthCounter, font, path, scale)) break;
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_RenderPicture)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// --render of a PNG with every layer and the constellation figures and
// boundaries: the label pass that places their points, then the picture.
void BM_RenderPictureFigures(benchmark::State& state) {
    auto app = makeApp(true);
    std::string error;
    if (!loadSkyLines(dataFile("constellation_lines.dat"), app->skyLines, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app->currentSettings.showConstellationFigures = 1;
    app->currentSettings.showConstellationBoundaries = 1;
    runUntilIdle(*app);
    const QFont font = benchFont();
    layOutForFont(*app, font);
    const SkyBitmaps bitmaps = loadSkyBitmaps(app->planets);
    ShellTexts texts;
    std::int16_t earthCounter = 0;
    const std::string path = benchPicturePath("nocturo-bench-figures.png");
    const std::int16_t scale = clampToInt16(std::int64_t{app->skyRadius} * app->zoom);
    for (auto _ : state) {
        placeSkyLines(app->skyLines, app->drawnSettings, scale, app->skyLineScreen);
        if (!writePicture(state, *app, texts, bitmaps, earthCounter, font, path)) break;
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_RenderPictureFigures)->Unit(benchmark::kMicrosecond);

void BM_HeadingStrip(benchmark::State& state) {
    auto app = makeApp(true);
    const QFont font = benchFont();
    layOutForFont(*app, font);
    QImage strip(app->headingRect.width, app->headingRect.height, QImage::Format_RGB32);
    for (auto _ : state) {
        strip.fill(0xFF808080u);
        gdi::DeviceContext dc(&strip);
        dc.setFont(font);
        benchmark::DoNotOptimize(paintHeadingStrip(*app, dc));
    }
}
BENCHMARK(BM_HeadingStrip)->Unit(benchmark::kMicrosecond);

// The text forms as the dialogs and the command line read them.
void BM_ParseTextForms(benchmark::State& state) {
    const std::string latitude = "45 30 N";
    const std::string longitude = "79 23 W";
    const std::string azimuth = "225 30";
    const std::string time = "21:00:00";
    const std::string date = "2026/12/12";
    Angle a;
    double day = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseSignedDegreesMinutes(a, latitude, 'S').arcSeconds);
        benchmark::DoNotOptimize(parseSignedDegreesMinutes(a, longitude, 'W').arcSeconds);
        benchmark::DoNotOptimize(parseDegreesMinutes(a, azimuth).arcSeconds);
        benchmark::DoNotOptimize(parseTimeOfDay(a, time).arcSeconds);
        benchmark::DoNotOptimize(parseDate(day, date));
    }
}
BENCHMARK(BM_ParseTextForms);

NameResolver& benchResolver() {
    static NameResolver r = [] {
        std::vector<StarName> names;
        std::string error;
        if (!loadStarNames(dataFile("starnames.dat"), names, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        return NameResolver(names, {"Mercury", "Venus", "Earth", "Mars", "Jupiter", "Saturn",
                                    "Uranus", "Neptune", "Pluto"});
    }();
    return r;
}

// One name resolved, over a mix of the forms people type (arg 0), and a
// misspelt name that falls through to "did you mean" (arg 1).
void BM_ResolveName(benchmark::State& state) {
    const NameResolver& r = benchResolver();
    const char* const known[] = {"Betelgeuse", "alf Ori", "α¹ Cen", "HR 2061", "hd 39801",
                                 "Mars", "Ursa Major", "58 Ori"};
    const char* const unknown[] = {"Betelguese"};
    const bool misspelt = state.range(0) == 1;
    std::size_t i = 0;
    for (auto _ : state) {
        const char* q = misspelt ? unknown[0] : known[i++ % std::size(known)];
        benchmark::DoNotOptimize(r.resolve(q));
    }
}
BENCHMARK(BM_ResolveName)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One click on the finished sky: the nearest drawn object, or the sky point's
// place when none is near. The clicks walk a grid over the whole client area,
// on stars, bodies, empty sky and outside the view.
void BM_HitTest(benchmark::State& state) {
    auto app = makeApp(false);
    std::vector<std::pair<int, int>> clicks;
    for (int y = 0; y < 800; y += 37) {
        for (int x = 0; x < 1280; x += 41) clicks.emplace_back(x, y);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = clicks[i++ % clicks.size()];
        benchmark::DoNotOptimize(hitTest(*app, x, y));
    }
    state.counters["stars"] = app->visibleStarCount;
}
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
