/*
 * Builds the Tonight window: for one set of view settings it computes an altitude chart of the
 * night and an almanac of rises, transits and sets, and shows the chart above a table of the
 * almanac rows. chart_, rows_ and settings_ are shared by every method; refresh rebuilds the chart
 * and rows from settings_ and the horizon spin box, and the chart view, table, save and print all
 * read what it left. A click on the chart or on a table row becomes a GMT instant handed to
 * onPick. Saving goes through the picture sink chosen by the file name, printing through the
 * printer, both painting the same ChartPicture.
 */
#include "app/tonightwindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <QDoubleSpinBox>
#include <QDir>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/commandline.h"
#include "app/picturesinks.h"
#include "app/savedialog.h"
#include "platform/gdi/gdi.h"
#include "render/altitudechart.h"

namespace nocturo {

namespace {
// 289 samples make 288 intervals, so a five-minute step fills 24 hours.
constexpr int kChartSamples = 289;  // every 5 minutes

// The altitude chart as the picture sinks write it and the printer prints it.
class ChartPicture final : public Picture {
public:
    // Width and height are clamped to at least 1, so a collapsed view still gives a valid picture;
    // chart and palette are held by reference and must outlive the picture.
    ChartPicture(const NightChart& chart, QFont font, int width, int height, const Palette& palette)
        : chart_(chart), font_(std::move(font)), width_(std::max(1, width)),
          height_(std::max(1, height)), palette_(palette) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    const char* title() const override { return "Tonight"; }
    // Saved and shown at the window's own pixels: the scale is always 1.
    void paint(QImage& image, int) override {
        // Only a null image is created here; a non-null image is painted at its own size, not at
        // width_ and height_.
        if (image.isNull()) image = QImage(width_, height_, QImage::Format_RGB32);
        gdi::DeviceContext dc(&image);
        dc.setFont(font_);
        paintAltitudeChart(dc, chart_, image.width(), image.height(), palette_);
    }
    // Onto a device context given from outside, at the picture's own size.
    void paint(gdi::DeviceContext& dc) override {
        dc.setFont(font_);
        paintAltitudeChart(dc, chart_, width_, height_, palette_);
    }

private:
    const NightChart& chart_;
    QFont font_;
    int width_;
    int height_;
    const Palette& palette_;
};
}  // namespace

// The chart on screen: painted through the drawing layer like the sky.
class TonightChartView : public QWidget {
public:
    explicit TonightChartView(TonightWindow* owner) : QWidget(owner), owner_(owner) {
        setMinimumSize(360, 180);
    }

protected:
    // A fresh image is painted at the widget's current size on every paint event, so resizing
    // needs no cached picture.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, owner_->chartImage(width(), height(), owner_->chartPalette()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Only the x position matters: the chart maps it to a time sample across the full width.
        if (event->button() == Qt::LeftButton) owner_->pickChart(event->position().toPoint().x(), width());
    }

private:
    TonightWindow* owner_;
};

// The chart and table stay empty until showFor gives settings; changing the horizon recomputes
// both.
TonightWindow::TonightWindow(const PlanetTable& planets, QWidget* parent)
    : QWidget(parent, Qt::Window), planets_(planets) {
    setWindowTitle(tr("Tonight"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    title_ = new QLabel(this);
    top->addWidget(title_, 1);
    top->addWidget(new QLabel(tr("&Horizon:"), this));
    horizon_ = new QDoubleSpinBox(this);
    // Degrees on screen; refresh turns them into radians.
    horizon_->setRange(0.0, kMaxHorizonDegrees);
    horizon_->setDecimals(1);
    horizon_->setSuffix(QStringLiteral("\u00b0"));
    horizon_->setToolTip(tr("Your horizon's height (trees, roofs) for rising and setting"));
    top->addWidget(horizon_);
    auto* save = new QPushButton(tr("&Save Chart..."), this);
    top->addWidget(save);
    connect(save, &QPushButton::clicked, this, [this] { askSaveChart(); });
    auto* print = new QPushButton(tr("&Print Chart..."), this);
    top->addWidget(print);
    connect(print, &QPushButton::clicked, this, [this] { askPrintChart(); });
    layout->addLayout(top);
    age_ = new QLabel(this);
    layout->addWidget(age_);
    chartView_ = new TonightChartView(this);
    layout->addWidget(chartView_, 1);
    table_ = new QTableWidget(this);
    table_->setColumnCount(6);
    table_->setHorizontalHeaderLabels({QStringLiteral("body"), QStringLiteral("event"),
                                       QStringLiteral("local"), QStringLiteral("gmt"),
                                       QStringLiteral("azimuth_deg"), QStringLiteral("altitude_deg")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(table_, 1);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) { pickRow(row); });
    // Qt emits valueChanged only on a real change, so setHorizonDegrees with the current value
    // does not recompute.
    connect(horizon_, &QDoubleSpinBox::valueChanged, this, [this](double) { refresh(); });
    resize(640, 640);
}

double TonightWindow::horizonDegrees() const { return horizon_->value(); }

void TonightWindow::setHorizonDegrees(double degrees) { horizon_->setValue(degrees); }

void TonightWindow::showFor(const ViewSettings& settings) {
    settings_ = settings;
    refresh();
}

void TonightWindow::follow(const ViewSettings& settings) {
    // Adding the zone turns the GMT Julian date into a local one; Julian days begin at noon, so
    // its floor is the local noon before, shifted back to GMT. For zone +2 and GMT 2460000.7:
    // local 2460000.783, floor 2460000, minus 0.083 gives 2459999.917, and a chart starting there
    // is taken as the same night.
    const double zone = settings.timeZone + (settings.daylightSaving != 0 ? 1.0 : 0.0);
    const double local = julianFromDateTime(settings.gmtInstant) + zone / 24.0;
    const bool sameNight = std::floor(local) - zone / 24.0 == chart_.from;
    if (sameNight && settings.location == settings_.location &&
        settings.timeZone == settings_.timeZone && settings.daylightSaving == settings_.daylightSaving) {
        return;
    }
    showFor(settings);
}

void TonightWindow::refresh() {
    // The spin box's degrees become radians for both computations.
    const double horizon = horizon_->value() * (kPi / 180.0);
    chart_ = computeNightChart(planets_, settings_, horizon, kChartSamples);
    ViewSettings night = settings_;
    // The almanac is asked from the chart's start instant, with the derived fields recomputed from
    // it.
    night.gmtInstant = dateTimeFromJulian(chart_.from);
    deriveFromGmtInstant(night);
    rows_ = computeAlmanac(planets_, night, horizon);

    // cityName is a fixed array that may fill all kCityNameSize bytes without a terminator, so its
    // length is bounded; an empty name shows as "This place".
    const std::string place(settings_.cityName, strnlen(settings_.cityName, kCityNameSize));
    title_->setText(tr("%1, the night from %2")
                        .arg(place.empty() ? tr("This place") : QString::fromStdString(place),
                             QString::fromStdString(almanacLocalTime(chart_.from, settings_))));
    const double age =
        moonAge(moonElongation(planets_, settings_), julianFromDateTime(settings_.gmtInstant));
    age_->setText(tr("The Moon's age: %1 days").arg(age, 0, 'f', 1));

    table_->setRowCount(static_cast<int>(rows_.size()));
    const std::string csv = formatAlmanacCsv(rows_, settings_);
    // The table takes its cells from the almanac CSV text, one line per row, so both show the same
    // formatting.
    std::size_t at = csv.find('\n') + 1;  // past the header
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const std::size_t end = csv.find('\n', at);
        const QString line = QString::fromStdString(csv.substr(at, end - at));
        at = end + 1;
        // The body may be quoted when it holds a comma; the other cells never are.
        QStringList cells = line.split(QLatin1Char(','));
        while (cells.size() > 6) cells[0] += QLatin1Char(',') + cells.takeAt(1);
        for (int c = 0; c < 6 && c < cells.size(); ++c) {
            // Column 0 takes the body straight from rows_, so the quotes of a CSV cell holding a
            // comma never show.
            auto* item = new QTableWidgetItem(c == 0 ? QString::fromStdString(rows_[r].body) : cells[c]);
            // Azimuth and altitude are numbers and line up on the right.
            if (c >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, c, item);
        }
    }
    chartView_->update();
}

void TonightWindow::pickRow(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    if (onPick) onPick(dateTimeFromJulian(rows_[static_cast<std::size_t>(row)].event.julianDate));
}

void TonightWindow::pickChart(int x, int width) {
    if (chart_.tracks.empty()) return;
    // Every track is assumed to hold the same number of samples as the first.
    const int n = static_cast<int>(chart_.tracks[0].altitude.size());
    const int i = chartSampleAt(chart_, x, width);
    // The sample index maps linearly onto the night: with 289 samples, index 144 lands halfway
    // between from and to; max(1, n - 1) keeps a one-sample chart from dividing by zero.
    const double t = chart_.from + (chart_.to - chart_.from) * i / std::max(1, n - 1);
    if (onPick) onPick(dateTimeFromJulian(t));
}

void TonightWindow::setChartPalette(const Palette& palette) {
    // Kept by address, so the palette must outlive the window.
    palette_ = &palette;
    chartView_->update();
}

QImage TonightWindow::chartImage(int width, int height, const Palette& palette) const {
    QImage image;
    // A null image lets ChartPicture create it at the clamped size; the scale is always 1.
    ChartPicture(chart_, font(), width, height, palette).paint(image, 1);
    return image;
}

bool TonightWindow::saveChart(const std::string& path, int width, int height,
                              const Palette& palette, std::string& error) const {
    // The sink is picked by the name's ending; an unknown ending fails before any file is checked
    // or written.
    const std::unique_ptr<PictureSink> sink = pictureSinkFor(path);
    if (!sink) {
        error = "cannot tell the chart's format of " + path + ": name it " + pictureFormats();
        return false;
    }
    if (!checkOutputPath(path, error)) return false;
    ChartPicture picture(chart_, font(), width, height, palette);
    // Each step runs only when the one before it succeeded, and the first failure's message is
    // left in error.
    return sink->open(error) && sink->addPicture(picture, error) && sink->commit(error);
}

bool TonightWindow::printChart(QPrinter& printer) const {
    // Printed at the view's current pixel size but with the print palette, not the screen's.
    ChartPicture picture(chart_, font(), chartView_->width(), chartView_->height(), printPalette());
    return printPicture(printer, picture);
}

void TonightWindow::askPrintChart() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!printChart(printer)) {
        QMessageBox::warning(this, tr("Print Chart"), tr("The chart could not be printed."));
    }
}

void TonightWindow::askSaveChart() {
    // The name's ending, not the type chosen in the dialog, picks the format in saveChart.
    const QList<PictureFileType> types = {
        {tr("PNG picture (*.png)"), QStringLiteral("png")},
        {tr("SVG drawing (*.svg)"), QStringLiteral("svg")},
        {tr("PDF document (*.pdf)"), QStringLiteral("pdf")},
    };
    int chosen = 0;
    const QString name = askPictureFileName(this, tr("Save Chart As"), QDir::currentPath(),
                                            QStringLiteral("tonight.png"), types, chosen);
    if (name.isEmpty()) return;
    std::string error;
    // Saved at the on-screen size and with the palette the view uses.
    if (!saveChart(name.toStdString(), chartView_->width(), chartView_->height(), *palette_,
                   error)) {
        QMessageBox::warning(this, tr("Save Chart As"), QString::fromStdString(error));
    }
}

}  // namespace nocturo
