// SVG, PDF and printed charts: the same chart as the raster picture, found
// again in the files the vector devices write.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QFile>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "app/commandline.h"
#include "app/dataload.h"
#include "app/picturesinks.h"
#include "app/renderer.h"
#include "renderer_test_support.h"
#include "catalog/datafiles.h"
#include "platform/gdi/gdi.h"
#include "render/gridlines.h"
#include "render/objects.h"
#include "sky/driver.h"
#include "sky/startup.h"

namespace nocturo {
namespace {

namespace fs = std::filesystem;
using testing::Args;
using testing::render;
using testing::RunResult;
using testing::with;

// Orion and Taurus high in the south from London on a December night, with
// every layer on.
const Args kChart = {"--city",  "London", "--date", "2026/12/12", "--time", "23:00:00",
                     "--towards", "180 0", "--constellations", "codes", "--planet-names",
                     "--lines", "altitude,azimuth,declination,right-ascension,ecliptic,longitude",
                     "--size", "1280x800"};


std::string commandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

bool toolPresent(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

class VectorOutputTest : public testing::RendererFixture {};

TEST_F(VectorOutputTest, BadPictureRequestsSayWhyAndWriteNothing) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    struct Case {
        Args args;
        const char* message;
    };
    const std::string missing = (dir_ / "no-such-folder" / "sky.svg").string();
    const std::string missingPdf = (dir_ / "no-such-folder" / "sky.pdf").string();
    const Case cases[] = {
        {{"--render", path("sky.gif")}, ".png, .svg or .pdf"},
        {{"--render", path("sky.gif")}, "add --animate MODE --frames N"},
        {{"--render", path("sky")}, ".png, .svg or .pdf"},
        {{"--render", path("sky.svg.txt")}, ".png, .svg or .pdf"},
        {{"--render", path("sky.svg"), "--style", "bogus"}, "screen, night or print"},
        {{"--render", path("sky.pdf"), "--page", "bogus"}, "A4 or Letter"},
        {{"--render", path("sky.pdf"), "--page", ""}, "A4 or Letter"},
        {{"--render", missing}, "cannot write"},
        {{"--render", missingPdf, "--page", "A4"}, "cannot write"},
        {{"--render", path("sky.png"), "--page", "A4"}, "sky.png is not a PDF"},
        {{"--positions", path("sky.csv"), "--page", "Letter"}, "there is no --render FILE.pdf"},
        {{"--render", path("sky-%d.png"), "--animate", "hour", "--frames", "2", "--page", "A4"},
         "is not a PDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const RunResult r = render(c.args);
        EXPECT_EQ(r.code, kExitBadInput);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(dir_));
    }
}

TEST_F(VectorOutputTest, EndingsPickTheFormatWithoutRegardToCase) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    const Args small = {"--size", "200x150", "--no-stars"};
    ASSERT_EQ(render(with({"--render", path("a.SVG")}, small)).code, 0);
    ASSERT_EQ(render(with({"--render", path("a.Pdf"), "--page", "letter"}, small)).code, 0);
    ASSERT_EQ(render(with({"--render", path("a.PNG"), "--style", "print"}, small)).code, 0);
    std::ifstream svg(path("a.SVG")), pdf(path("a.Pdf"), std::ios::binary);
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    std::string first;
    std::getline(svg, first);
    EXPECT_EQ(first.rfind("<?xml", 0), 0u);
    QImage png(QString::fromStdString(path("a.PNG")));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.pixel(0, 0), 0xFFFFFFFFu);  // print colours: no grey round the sky
}

struct Mark {
    double x, y, w, h;
};
struct Text {
    double x, y;
    std::string text;
};

// Every rectangle, picture and text of an SVG, and the sky's centre (the
// centre of the curved clip shape).
struct SvgContents {
    std::vector<Mark> rects, images;
    std::vector<Text> texts;
    std::optional<QPointF> skyCentre;
};

SvgContents readSvg(const std::string& file) {
    SvgContents c;
    QFile f(QString::fromStdString(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    bool inClip = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("clipPath")) inClip = false;
        if (!xml.isStartElement()) continue;
        const QXmlStreamAttributes a = xml.attributes();
        const auto num = [&a](const char* n) { return a.value(QLatin1String(n)).toDouble(); };
        if (xml.name() == QLatin1String("clipPath")) inClip = true;
        if (inClip && xml.name() == QLatin1String("path") && !c.skyCentre) {
            const QString d = a.value(QLatin1String("d")).toString();
            if (!d.contains(QLatin1Char('C'))) continue;
            double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
            const QStringList parts = d.split(QRegularExpression(QStringLiteral("[MLCZ ]")),
                                              Qt::SkipEmptyParts);
            for (int k = 0; k + 1 < parts.size(); k += 2) {
                minX = std::min(minX, parts[k].toDouble());
                maxX = std::max(maxX, parts[k].toDouble());
                minY = std::min(minY, parts[k + 1].toDouble());
                maxY = std::max(maxY, parts[k + 1].toDouble());
            }
            c.skyCentre = QPointF((minX + maxX) / 2, (minY + maxY) / 2);
        } else if (!inClip && xml.name() == QLatin1String("rect")) {
            c.rects.push_back({num("x"), num("y"), num("width"), num("height")});
        } else if (xml.name() == QLatin1String("image")) {
            c.images.push_back({num("x"), num("y"), num("width"), num("height")});
        } else if (xml.name() == QLatin1String("text")) {
            Text t{num("x"), num("y"), {}};
            t.text = xml.readElementText().toStdString();
            c.texts.push_back(t);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return c;
}

std::vector<std::vector<std::string>> csvRows(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::string field;
        std::istringstream s(line);
        while (std::getline(s, field, ',')) f.push_back(field);
        rows.push_back(f);
    }
    return rows;
}

// The mark's centre lies within half a pixel of the centre of pixel (x, y).
bool centredOn(const Mark& m, double x, double y) {
    return std::abs(m.x + m.w / 2 - (x + 0.5)) <= 0.5 + 1e-9 &&
           std::abs(m.y + m.h / 2 - (y + 0.5)) <= 0.5 + 1e-9;
}

TEST_F(VectorOutputTest, SvgHoldsEveryListedObjectWhereTheListPutsIt) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    for (const char* style : {"screen", "print"}) {
        SCOPED_TRACE(style);
        ASSERT_EQ(render(with(kChart, {"--render", path("sky.svg"), "--positions", path("sky.csv"),
                                       "--style", style}))
                      .code,
                  0);
        const SvgContents svg = readSvg(path("sky.svg"));
        ASSERT_TRUE(svg.skyCentre);
        const double cx = svg.skyCentre->x(), cy = svg.skyCentre->y();
        const QFontMetrics metrics(skyFont());
        int stars = 0, planets = 0, labels = 0;
        for (const auto& row : csvRows(path("sky.csv"))) {
            ASSERT_GE(row.size(), 8u);  // the Moon's two columns follow, empty but on its row
            const double x = std::stoi(row[6]) + cx, y = std::stoi(row[7]) + cy;
            SCOPED_TRACE(row[0] + " " + row[1] + " " + row[2]);
            if (row[0] == "star") {
                ++stars;
                bool found = false;
                for (const Mark& m : svg.rects) {
                    found = found || (m.w == m.h && m.w >= 1 && m.w <= 3 && centredOn(m, x, y));
                }
                EXPECT_TRUE(found);
            } else if (row[0] == "planet") {
                ++planets;
                bool picture = false, name = false;
                for (const Mark& m : svg.images) picture = picture || centredOn(m, x, y);
                for (const Text& t : svg.texts) {
                    // Centred on x, its cell's bottom 6 pixels above the body.
                    const double width = metrics.horizontalAdvance(QString::fromStdString(t.text));
                    name = name || (t.text == row[2] && std::abs(t.x + width / 2 - x) <= 0.5 &&
                                    std::abs(t.y + metrics.descent() - (y - 6)) <= 0.5);
                }
                EXPECT_TRUE(picture);
                EXPECT_TRUE(name);
            } else if (row[0] == "label") {
                ++labels;
                bool found = false;
                for (const Text& t : svg.texts) {
                    const double width = metrics.horizontalAdvance(QString::fromStdString(t.text));
                    found = found || (t.text == row[2] && std::abs(t.x + width / 2 - x) <= 0.5 &&
                                      std::abs(t.y + metrics.descent() - y) <= 0.5);
                }
                EXPECT_TRUE(found);
            }
        }
        EXPECT_GT(stars, 40);
        EXPECT_GT(planets, 1);
        EXPECT_GT(labels, 10);
    }
}

TEST_F(VectorOutputTest, SvgDrawsTheMoonAsShapesWhereTheListPutsIt) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    // A waxing Moon past first quarter, high in the south-east of Toronto.
    const Args moonChart = {"--city", "Toronto", "--date", "2026/12/17", "--time", "19:00:00",
                            "--towards", "200 0"};
    for (const char* style : {"screen", "print"}) {
        SCOPED_TRACE(style);
        ASSERT_EQ(render(with(moonChart, {"--render", path("moon.svg"), "--positions",
                                          path("moon.csv"), "--style", style}))
                      .code,
                  0);
        std::optional<QPointF> moon;
        for (const auto& row : csvRows(path("moon.csv"))) {
            if (row[0] == "moon") moon = QPointF(std::stoi(row[6]), std::stoi(row[7]));
        }
        ASSERT_TRUE(moon);
        const SvgContents svg = readSvg(path("moon.svg"));
        ASSERT_TRUE(svg.skyCentre);
        // The disc's centre is the middle of the Moon's pixel.
        const QPointF centre = *moon + *svg.skyCentre + QPointF(0.5, 0.5);
        QFile f(QString::fromStdString(path("moon.svg")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        int discs = 0, litShapes = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            const QXmlStreamAttributes a = xml.attributes();
            const auto num = [&a](const char* n) { return a.value(QLatin1String(n)).toDouble(); };
            if (xml.name() == QLatin1String("ellipse") &&
                std::abs(num("cx") - centre.x()) <= 1e-9 && std::abs(num("cy") - centre.y()) <= 1e-9 &&
                num("rx") == num("ry") && num("rx") >= kMoonRadius - 0.5 &&
                num("rx") <= kMoonRadius + 0.5) {
                ++discs;
            } else if (xml.name() == QLatin1String("polygon")) {
                ++litShapes;
                const QStringList points =
                    a.value(QLatin1String("points")).toString().split(QLatin1Char(' '));
                EXPECT_GT(points.size(), 10);
                for (const QString& p : points) {
                    const QStringList xy = p.split(QLatin1Char(','));
                    ASSERT_EQ(xy.size(), 2);
                    const double d = std::hypot(xy[0].toDouble() - centre.x(),
                                                xy[1].toDouble() - centre.y());
                    EXPECT_LE(d, kMoonRadius + 0.5 + 1e-9);
                }
            }
        }
        // The dark disc (and, on paper, its dark ring) and one lit shape.
        EXPECT_EQ(discs, std::string(style) == "print" ? 2 : 1);
        EXPECT_EQ(litShapes, 1);
    }
}

TEST_F(VectorOutputTest, PdfIsOnePageWithSearchableLabels) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    if (!toolPresent("pdftotext") || !toolPresent("pdfinfo")) {
        GTEST_SKIP() << "pdftotext (poppler-utils) not installed";
    }
    const Args names = {"--constellations", "names"};
    for (const Args& page : {Args{}, Args{"--page", "A4"}, Args{"--page", "Letter", "--style", "print"}}) {
        ASSERT_EQ(render(with(with(with(kChart, {"--render", path("sky.pdf")}), names), page)).code, 0);
        const std::string info = commandOutput("pdfinfo '" + path("sky.pdf") + "'");
        EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
        if (page.empty()) {
            EXPECT_NE(info.find("960 x 600 pts"), std::string::npos) << info;  // 1280x800 at 96 dpi
        } else {
            // Landscape, as the chart is wider than high.
            EXPECT_TRUE(info.find("842 x 595 pts") != std::string::npos ||
                        info.find("792 x 612 pts") != std::string::npos)
                << info;
        }
        const std::string text = commandOutput("pdftotext '" + path("sky.pdf") + "' -");
        EXPECT_NE(text.find("Orion"), std::string::npos) << text;
    }
}

// A vector surface that keeps the lines and outlines it is given.
struct Capture final : gdi::VectorSurface {
    std::vector<std::pair<QPointF, QPointF>> lines;
    std::vector<QRectF> ellipses;
    void setClip(const gdi::ClipShapes&) override {}
    void line(QPointF a, QPointF b, const gdi::Pen&) override { lines.emplace_back(a, b); }
    void ellipse(const QRectF& box, const gdi::Pen&, const gdi::Brush&) override {
        ellipses.push_back(box);
    }
    void fillRect(const QRectF&, std::uint32_t) override {}
    void polygon(const QPolygonF&, std::uint32_t) override {}
    void image(QPointF, const QImage&, bool) override {}
    void text(QPointF, const QString&, const QFont&, std::uint32_t) override {}
};

TEST(VectorLines, ReferenceLinesEndWhereTheRasterLinesEnd) {
    gdi::ensureGuiApplication();
    using Painter = void (*)(const ViewSettings&, gdi::DeviceContext&, double, const Palette&);
    const Painter painters[] = {drawAltitudeLines, drawAzimuthLines, drawRightAscensionLines,
                                drawDeclinationLines, drawEcliptic, drawCelestialLongitudeLines};
    for (int zenith = 0; zenith < 2; ++zenith) {
        ViewSettings s;
        setStartupSettings(s);
        s.showAltitudeLines = s.showAzimuthLines = s.showDeclinationLines = 1;
        s.showRightAscensionLines = s.showEcliptic = s.showCelestialLongitudeLines = 1;
        s.horizonProjection = zenith != 0 ? 0 : 1;
        s.viewAzimuth.setArcSeconds(200 * 3600);
        for (Painter paint : painters) {
            QImage image(600, 600, QImage::Format_RGB32);
            gdi::DeviceContext raster(&image);
            raster.setViewportOrg(300, 300);
            std::vector<gdi::TraceCall> trace;
            raster.setTrace(&trace);
            paint(s, raster, 280, screenPalette());

            Capture capture;
            gdi::DeviceContext vector(&capture, 600, 600);
            vector.setViewportOrg(300, 300);
            paint(s, vector, 280, printPalette());

            // Every drawn raster segment, through its end pixels' centres.
            std::vector<std::pair<QPointF, QPointF>> expected;
            std::vector<QRectF> circles;
            gdi::Point at;
            for (const gdi::TraceCall& call : trace) {
                if (call.op == "moveTo") at = {call.args[0], call.args[1]};
                if (call.op == "lineTo") {
                    const gdi::Point to{call.args[0], call.args[1]};
                    if (to.x != at.x || to.y != at.y) {
                        expected.emplace_back(QPointF(at.x + 300.5, at.y + 300.5),
                                              QPointF(to.x + 300.5, to.y + 300.5));
                    }
                    at = to;
                }
                if (call.op == "ellipse" && call.succeeded) {
                    circles.emplace_back(call.args[0] + 300, call.args[1] + 300,
                                         call.args[2] - call.args[0], call.args[3] - call.args[1]);
                }
            }
            EXPECT_EQ(capture.lines, expected);
            EXPECT_EQ(capture.ellipses.size(), circles.size());
            for (std::size_t k = 0; k < std::min(circles.size(), capture.ellipses.size()); ++k) {
                EXPECT_EQ(capture.ellipses[k], circles[k].normalized());
            }
            EXPECT_FALSE(expected.empty() && circles.empty());
        }
    }
}

TEST_F(VectorOutputTest, PrintingGoesToAPdfPageKeepingTheChartsShape) {
    if (!dataFilesPresent()) GTEST_SKIP() << "data files not present";
    auto app = std::make_unique<AppState>();
    std::string error;
    ASSERT_TRUE(loadDataFiles(*app, error)) << error;
    initialiseAppState(*app);
    CommandLine line = parseCommandLine(with(kChart, {"--constellations", "names"}));
    ViewSettings settings;
    ASSERT_TRUE(buildViewSettings(line, app->cities, settings, error)) << error;
    const QFont font = skyFont();
    const FontUnits units = measureFontUnits(font);
    app->charWidth = units.charWidth;
    app->lineHeight = units.lineHeight;
    settings.clientWidth = 1280;
    settings.clientHeight = 800;
    adoptSettings(*app, settings);
    app->currentSettings.clientWidth = 1280;
    app->currentSettings.clientHeight = 800;
    for (long k = 0; k < 1000000 && !driverIdle(*app); ++k) runUntilIdle(*app, 1);
    ASSERT_TRUE(driverIdle(*app));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path("printed.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QTransform fit = fitToPage(QSizeF(1280, 800), QRectF(0, 0, page.width(), page.height()));
    // The chart fills the page's width or height and keeps its shape.
    const QRectF placed = fit.mapRect(QRectF(0, 0, 1280, 800));
    EXPECT_NEAR(placed.width() / placed.height(), 1.6, 1e-9);
    EXPECT_TRUE(std::abs(placed.width() - page.width()) < 1e-6 ||
                std::abs(placed.height() - page.height()) < 1e-6);

    ShellTexts texts;
    const SkyBitmaps bitmaps = loadSkyBitmaps(app->planets);
    std::int16_t frame = 0;
    SkyPicture picture(*app, texts, bitmaps, frame, font);
    picture.palette = &printPalette();
    ASSERT_TRUE(printPicture(printer, picture));  // the window's own print path
    ASSERT_TRUE(fs::exists(path("printed.pdf")));
    if (!toolPresent("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) not installed";
    const std::string text = commandOutput("pdftotext '" + path("printed.pdf") + "' -");
    EXPECT_NE(text.find("Orion"), std::string::npos) << text;
    EXPECT_NE(commandOutput("pdfinfo '" + path("printed.pdf") + "'").find("Pages:           1"),
              std::string::npos);
}

}  // namespace
}  // namespace nocturo
