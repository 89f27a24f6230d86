// View > Tonight...: the almanac of the place and night shown, as a table and
// an altitude chart, in a window of its own beside the sky. Clicking an event
// (or a moment of the chart) sets the instant to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "catalog/planets.h"
#include "render/palette.h"
#include "sky/almanac.h"
#include "sky/settings.h"

class QDoubleSpinBox;
class QPrinter;
class QLabel;
class QTableWidget;

namespace nocturo {

class TonightChartView;

class TonightWindow : public QWidget {
public:
    TonightWindow(const PlanetTable& planets, QWidget* parent = nullptr);

    // The place and the night of the settings: the almanac from local noon
    // at or before the instant, and the chart of the same 24 hours.
    void showFor(const ViewSettings& settings);
    // The same, but only when the place or the night has changed: the sky
    // calls it with every finished picture.
    void follow(const ViewSettings& settings);

    // Called with the Greenwich instant of a clicked event or chart moment.
    std::function<void(const DateTime& gmt)> onPick;

    double horizonDegrees() const;
    void setHorizonDegrees(double degrees);
    const std::vector<AlmanacRow>& rows() const { return rows_; }
    const NightChart& chart() const { return chart_; }
    QTableWidget* table() const { return table_; }
    // Clicks the row, as the user would.
    void pickRow(int row);
    // Clicks the chart at x of a chart width wide.
    void pickChart(int x, int width);

    // The chart drawn through the drawing layer into a picture of that size.
    QImage chartImage(int width, int height, const Palette& palette) const;
    // Writes the chart through the file writer: a .png picture, an .svg
    // drawing or a .pdf page (by the name's ending, any case), in the given
    // colours.
    bool saveChart(const std::string& path, int width, int height, const Palette& palette,
                   std::string& error) const;
    // Prints the chart in the print colours, fitted to the page.
    bool printChart(QPrinter& printer) const;
    // The colours the chart is shown and saved in (the main window's: night
    // colours reach this window too).
    void setChartPalette(const Palette& palette);
    const Palette& chartPalette() const { return *palette_; }

private:
    void refresh();
    void askSaveChart();
    void askPrintChart();

    PlanetTable planets_;
    ViewSettings settings_;
    std::vector<AlmanacRow> rows_;
    NightChart chart_;
    QTableWidget* table_ = nullptr;
    QDoubleSpinBox* horizon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* age_ = nullptr;
    TonightChartView* chartView_ = nullptr;
    const Palette* palette_ = &screenPalette();
};

}  // namespace nocturo
