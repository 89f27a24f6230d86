// View > Tonight...: the table, the horizon setting, clicks that set the
// instant, and the chart through the drawing layer.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>
#include <string>
#include <vector>

#include <QApplication>
#include <QPrinter>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "app/tonightwindow.h"
#include "platform/gdi/gdi.h"
#include "render/altitudechart.h"
#include "sky/events.h"

namespace nocturo {
namespace {

// Tests the Tonight window against a fixed evening in London: its almanac table, the horizon
// setting, clicks on rows and on the chart, the chart's drawing in screen, night and print
// colours, and saving and printing. Each test builds a fresh window from the planet catalogue and
// the view settings that the fixture fills in. The window reports chosen instants through its
// onPick callback, and the tests compare the Julian dates it records.
constexpr double kDeg = kPi / 180.0;

class TonightTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One QApplication is made for the whole process and never deleted; argc and argv are
        // static because Qt keeps referring to them after construction.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "tonight_test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        // Another test in the same binary may already have made a plain QCoreApplication, under
        // which widgets cannot be built, so the test is skipped rather than failed.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            GTEST_SKIP() << "needs a widget application";
        }
        // A failed assertion here stops the test before any window is built.
        ASSERT_TRUE(loadPlanetCatalogue(std::string(NOCTURO_SOURCE_DATADIR) + "/planets.dat", planets_).ok);
        // London, 2026/12/13 21:00 GMT.
        s_.location.first.setRadians(51.5 * kDeg);
        s_.location.second.setRadians(-0.12 * kDeg);
        s_.location.foldOverPole();
        s_.gmtInstant.dayNumber = dayNumberFromDate(2026, 12, 13);
        // 54000 arcseconds make one hour of time (15 degrees per hour × 3600), so this sets 21:00.
        s_.gmtInstant.timeOfDay.setArcSeconds(21.0 * 54000.0);
        // The derived fields must be filled in before a window reads the settings.
        deriveDeclinationCutoff(s_);
        deriveFromGmtInstant(s_);
    }
    PlanetTable planets_{};
    ViewSettings s_;
};

TEST_F(TonightTest, TheTableIsTheAlmanacOfTheNightAndAClickSetsTheInstant) {
    TonightWindow window(planets_);
    std::vector<double> picked;
    // Every pick is stored as a Julian date so that it can be compared with the almanac's event
    // dates.
    window.onPick = [&](const DateTime& gmt) { picked.push_back(julianFromDateTime(gmt)); };
    window.showFor(s_);
    const NightChart& chart = window.chart();
    // The night from local noon (12:00 GMT in London) to the next.
    EXPECT_NEAR(chart.from, dayNumberFromDate(2026, 12, 13) + 0.5, 1e-9);
    ASSERT_FALSE(window.rows().empty());
    EXPECT_EQ(window.table()->rowCount(), static_cast<int>(window.rows().size()));
    int sunset = -1;
    // If the table lists more than one Sun set, the last such row is kept.
    for (int r = 0; r < window.table()->rowCount(); ++r) {
        if (window.table()->item(r, 0)->text() == "SUN" && window.table()->item(r, 1)->text() == "set") sunset = r;
    }
    ASSERT_GE(sunset, 0);
    // The time column shows the same local-time text the almanac formatter gives for that row's
    // event.
    EXPECT_EQ(window.table()->item(sunset, 2)->text().toStdString(),
              almanacLocalTime(window.rows()[sunset].event.julianDate, s_));
    window.pickRow(sunset);
    ASSERT_EQ(picked.size(), 1u);
    // The tolerance is one second, expressed as a fraction of a day.
    EXPECT_NEAR(picked[0], window.rows()[sunset].event.julianDate, 1.0 / 86400.0);
    // Row indexes below zero or past the end must not call onPick.
    window.pickRow(-1);
    window.pickRow(100000);
    EXPECT_EQ(picked.size(), 1u);

    // The chart's left edge is the night's start, its right edge the end.
    window.pickChart(0, 400);
    // An x far past the right edge still lands on the night's end rather than beyond it.
    window.pickChart(10000, 400);
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_NEAR(picked[1], chart.from, 1.0 / 86400.0);
    EXPECT_NEAR(picked[2], chart.to, 1.0 / 86400.0);

    // The sky moved within the night: the table stays; into the next night: it follows.
    const double from = window.chart().from;
    ViewSettings later = s_;
    later.gmtInstant.timeOfDay.setArcSeconds(23.0 * 54000.0);
    // 23:00 lies in the same noon-to-noon night, so follow keeps the chart, and its start is
    // compared exactly.
    deriveFromGmtInstant(later);
    window.follow(later);
    EXPECT_EQ(window.chart().from, from);
    later.gmtInstant.dayNumber += 1.0;
    deriveFromGmtInstant(later);
    window.follow(later);
    // One day later the chart start moves by exactly one day.
    EXPECT_NEAR(window.chart().from, from + 1.0, 1e-9);
}

TEST_F(TonightTest, TheHorizonSettingMovesRisesAndSets) {
    TonightWindow window(planets_);
    window.showFor(s_);
    // Returns 0.0 when the Sun has no such event, which would make the comparisons below fail.
    const auto sunEvent = [&](const char* name) {
        for (const AlmanacRow& r : window.rows()) {
            if (r.body == "SUN" && std::string(eventName(r.event.kind)) == name) return r.event.julianDate;
        }
        return 0.0;
    };
    const double set = sunEvent("set");
    const double rise = sunEvent("rise");
    window.setHorizonDegrees(8.0);
    // Raising the horizon to 8 degrees makes the Sun set earlier and rise later; each must shift
    // by more than 20 minutes (20/1440 of a day).
    EXPECT_LT(sunEvent("set"), set - 20.0 / 1440.0);
    EXPECT_GT(sunEvent("rise"), rise + 20.0 / 1440.0);
    // The chart keeps the horizon in radians.
    EXPECT_NEAR(window.chart().horizon, 8.0 * kDeg, 1e-12);
}

TEST_F(TonightTest, TheChartShadesTheTwilightsAndDrawsTheTracks) {
    TonightWindow window(planets_);
    window.showFor(s_);
    const QImage image = window.chartImage(480, 240, screenPalette());
    ASSERT_EQ(image.size(), QSize(480, 240));
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        // Only every second pixel in each direction is sampled, and the alpha byte is masked off
        // so that only the colour is compared.
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y) & 0xFFFFFF);
    }
    // Day, the three twilights and the night at London in December.
    for (QRgb band : {0x2E4678u, 0x1E2C58u, 0x121A38u, 0x090D1Eu}) {
        EXPECT_TRUE(colours.count(band)) << std::hex << band;
    }
    EXPECT_TRUE(colours.count(0xFFDC00u));  // the Sun's track
    EXPECT_GT(colours.size(), 10u);

    // In night colours every pixel is red or black, the bands and tracks still apart.
    const QImage night = window.chartImage(480, 240, nightPalette());
    std::set<QRgb> reds;
    for (int y = 0; y < night.height(); ++y) {
        for (int x = 0; x < night.width(); ++x) {
            const QRgb c = night.pixel(x, y);
            // A pixel with any green or blue reports its position and colour.
            ASSERT_EQ(qGreen(c) | qBlue(c), 0) << x << "," << y << " " << std::hex << c;
            reds.insert(c & 0xFFFFFF);
        }
    }
    // More than eight distinct reds show that the bands and tracks remain distinguishable.
    EXPECT_GT(reds.size(), 8u);

    // The same chart on a vector device: shapes, no pixels.
    std::vector<gdi::TraceCall> trace;
    QImage traced(480, 240, QImage::Format_RGB32);
    gdi::DeviceContext dc(&traced);
    // The trace records each drawing call made on the device context, so the test can count shapes
    // instead of inspecting pixels.
    dc.setTrace(&trace);
    paintAltitudeChart(dc, window.chart(), 480, 240, printPalette());
    int lines = 0;
    bool named = false;
    for (const gdi::TraceCall& call : trace) {
        lines += call.op == "lineTo" ? 1 : 0;
        named = named || (call.op == "textOut" && call.text == "Moon");
    }
    // The bound of 1800 lineTo calls lies well below ten tracks of 289 samples each, so small
    // changes to the grid do not break it.
    EXPECT_GT(lines, 9 * 200);  // ten tracks of 289 samples, and the grid
    EXPECT_TRUE(named);
}

TEST_F(TonightTest, TheChartIsSavedAsAPictureOrADrawingThroughTheFileWriter) {
    TonightWindow window(planets_);
    window.showFor(s_);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nocturo-tonight-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string error;
    // The upper-case extension is accepted, so the extension check ignores case.
    ASSERT_TRUE(window.saveChart((dir / "night.PNG").string(), 300, 160, screenPalette(), error)) << error;
    QImage png((dir / "night.PNG").c_str());
    EXPECT_EQ(png.size(), QSize(300, 160));
    // The file holds the very pixels the window shows.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), window.chartImage(300, 160, screenPalette()));
    ASSERT_TRUE(window.saveChart((dir / "night.svg").string(), 300, 160, printPalette(), error)) << error;
    std::ifstream in(dir / "night.svg");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Moon"), std::string::npos);
    EXPECT_NE(svg.find("<title>Tonight</title>"), std::string::npos);

    ASSERT_TRUE(window.saveChart((dir / "night.pdf").string(), 300, 160, printPalette(), error)) << error;
    std::ifstream pdf(dir / "night.pdf", std::ios::binary);
    std::string head(4, '\0');
    pdf.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");

    EXPECT_FALSE(window.saveChart((dir / "night.gif").string(), 300, 160, screenPalette(), error));
    // An unsupported extension fails, and the error lists the accepted formats.
    EXPECT_NE(error.find(".png, .svg or .pdf"), std::string::npos) << error;
    EXPECT_FALSE(window.saveChart((dir / "none" / "night.png").string(), 300, 160, screenPalette(), error));
    // Saving into a directory that does not exist fails, and the error names the path.
    EXPECT_NE(error.find("none"), std::string::npos) << error;
    // Printing: the print colours fitted to the printer's page (here a PDF printer).
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / "printed.pdf").string()));
    EXPECT_TRUE(window.printChart(printer));
    EXPECT_GT(std::filesystem::file_size(dir / "printed.pdf"), 1000u);
    // The printed file is removed first so that the count below covers only the saved charts.
    std::filesystem::remove(dir / "printed.pdf");

    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3u);  // the three charts, no temporary left
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nocturo
