#include "app/tonightwindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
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
#include "app/filewriter.h"
#include "app/picturesinks.h"
#include "kernel/textforms.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/svgsurface.h"
#include "render/altitudechart.h"

namespace nocturo {

namespace {
constexpr int kChartSamples = 289;  // every 5 minutes
}

// The chart on screen: painted through the drawing layer like the sky.
class TonightChartView : public QWidget {
public:
    explicit TonightChartView(TonightWindow* owner) : QWidget(owner), owner_(owner) {
        setMinimumSize(360, 180);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, owner_->chartImage(width(), height(), owner_->chartPalette()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) owner_->pickChart(event->position().toPoint().x(), width());
    }

private:
    TonightWindow* owner_;
};

TonightWindow::TonightWindow(const PlanetTable& planets, QWidget* parent)
    : QWidget(parent, Qt::Window), planets_(planets) {
    setWindowTitle(QStringLiteral("Tonight"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    title_ = new QLabel(this);
    top->addWidget(title_, 1);
    top->addWidget(new QLabel(QStringLiteral("&Horizon:"), this));
    horizon_ = new QDoubleSpinBox(this);
    horizon_->setRange(0.0, kMaxHorizonDegrees);
    horizon_->setDecimals(1);
    horizon_->setSuffix(QStringLiteral("\u00b0"));
    horizon_->setToolTip(QStringLiteral("Your horizon's height (trees, roofs) for rising and setting"));
    top->addWidget(horizon_);
    auto* save = new QPushButton(QStringLiteral("&Save Chart..."), this);
    top->addWidget(save);
    connect(save, &QPushButton::clicked, this, [this] { askSaveChart(); });
    auto* print = new QPushButton(QStringLiteral("&Print Chart..."), this);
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
    const double horizon = horizon_->value() * (kPi / 180.0);
    chart_ = computeNightChart(planets_, settings_, horizon, kChartSamples);
    ViewSettings night = settings_;
    night.gmtInstant = dateTimeFromJulian(chart_.from);
    deriveFromGmtInstant(night);
    rows_ = computeAlmanac(planets_, night, horizon);

    const std::string place(settings_.cityName, strnlen(settings_.cityName, kCityNameSize));
    title_->setText(QString::fromStdString(
        (place.empty() ? std::string("This place") : place) + ", the night from " +
        almanacLocalTime(chart_.from, settings_)));
    char age[96];
    std::snprintf(age, sizeof age, "The Moon's age: %.1f days",
                  moonAge(moonElongation(planets_, settings_), julianFromDateTime(settings_.gmtInstant)));
    age_->setText(QString::fromLatin1(age));

    table_->setRowCount(static_cast<int>(rows_.size()));
    const std::string csv = formatAlmanacCsv(rows_, settings_);
    std::size_t at = csv.find('\n') + 1;  // past the header
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const std::size_t end = csv.find('\n', at);
        const QString line = QString::fromStdString(csv.substr(at, end - at));
        at = end + 1;
        // The body may be quoted when it holds a comma; the other cells never are.
        QStringList cells = line.split(QLatin1Char(','));
        while (cells.size() > 6) cells[0] += QLatin1Char(',') + cells.takeAt(1);
        for (int c = 0; c < 6 && c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(c == 0 ? QString::fromStdString(rows_[r].body) : cells[c]);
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
    const int n = static_cast<int>(chart_.tracks[0].altitude.size());
    const int i = chartSampleAt(chart_, x, width);
    const double t = chart_.from + (chart_.to - chart_.from) * i / std::max(1, n - 1);
    if (onPick) onPick(dateTimeFromJulian(t));
}

void TonightWindow::setChartPalette(const Palette& palette) {
    palette_ = &palette;
    chartView_->update();
}

QImage TonightWindow::chartImage(int width, int height, const Palette& palette) const {
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    gdi::DeviceContext dc(&image);
    QFont font = this->font();
    dc.setFont(font);
    paintAltitudeChart(dc, chart_, image.width(), image.height(), palette);
    return image;
}

bool TonightWindow::saveChart(const std::string& path, int width, int height,
                              const Palette& palette, std::string& error) const {
    const auto endsWith = [&path](const char* ending) { return endsWithNoCase(path, ending); };
    const bool svg = endsWith(".svg");
    const bool pdf = endsWith(".pdf");
    if (!svg && !pdf && !endsWith(".png")) {
        error = "cannot tell the chart's format of " + path + ": name it .png, .svg or .pdf";
        return false;
    }
    if (!checkOutputPath(path, error)) return false;
    const int w = std::max(1, width);
    const int h = std::max(1, height);
    std::string bytes;
    if (svg) {
        gdi::SvgSurface surface(w, h, "Tonight");
        {
            gdi::DeviceContext dc(&surface, w, h);
            dc.setFont(font());
            paintAltitudeChart(dc, chart_, w, h, palette);
        }
        bytes = surface.finish();
    } else if (pdf) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Nocturo"));
        writer.setTitle(QStringLiteral("Tonight"));
        writer.setResolution(96);
        // One device pixel is 1/96 inch: the page is the chart.
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(w * 0.75, h * 0.75), QPageSize::Point),
                                         QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = "cannot write " + path + ": the PDF could not be started";
            return false;
        }
        paintChartOn(painter, QRectF(0, 0, w, h), w, h, palette);
        if (!painter.end()) {
            error = "cannot write " + path + ": the PDF could not be finished";
            return false;
        }
        bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
    } else {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!chartImage(w, h, palette).save(&buffer, "PNG")) {
            error = "cannot write " + path + ": the PNG could not be made";
            return false;
        }
        bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
    }
    FileWriter file;
    return file.open(path, error) && file.write(bytes, error) && file.commit(error);
}

void TonightWindow::paintChartOn(QPainter& painter, const QRectF& page, int width, int height,
                                 const Palette& palette) const {
    painter.setTransform(fitToPage(QSizeF(width, height), page));
    painter.setRenderHint(QPainter::Antialiasing, true);
    gdi::PainterSurface surface(painter);
    gdi::DeviceContext dc(&surface, width, height);
    dc.setFont(font());
    paintAltitudeChart(dc, chart_, width, height, palette);
}

bool TonightWindow::printChart(QPrinter& printer) const {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const int w = std::max(1, chartView_->width());
    const int h = std::max(1, chartView_->height());
    paintChartOn(painter, QRectF(0, 0, area.width(), area.height()), w, h, printPalette());
    return painter.end();
}

void TonightWindow::askPrintChart() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!printChart(printer)) {
        QMessageBox::warning(this, QStringLiteral("Print Chart"),
                             QStringLiteral("The chart could not be printed."));
    }
}

void TonightWindow::askSaveChart() {
    const QString name = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Chart As"), QStringLiteral("tonight.png"),
        QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"));
    if (name.isEmpty()) return;
    std::string error;
    if (!saveChart(name.toStdString(), chartView_->width(), chartView_->height(), *palette_,
                   error)) {
        QMessageBox::warning(this, QStringLiteral("Save Chart As"), QString::fromStdString(error));
    }
}

}  // namespace nocturo
