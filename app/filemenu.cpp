// The File menu: Save Picture As and Print, outside the numbered commands of
// the classic menu. Both show the client area as it is on the screen, through
// the picture sinks and the client renderer --render uses.
#include "app/mainwindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <memory>

#include "app/picturesinks.h"
#include "render/palette.h"

namespace nocturo {

// Saving and printing: the first popup of the bar, outside the numbered commands.
void MainWindow::buildFileMenu() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    holdWhileOpen(file);
    QAction* save = file->addAction(tr("&Save Picture As..."));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this] { askSavePicture(); });
    QAction* print = file->addAction(tr("&Print..."));
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, [this] { askPrint(); });
    file->addSeparator();
    QAction* exit = file->addAction(tr("E&xit"));
    exit->setShortcut(QKeySequence::Quit);
    connect(exit, &QAction::triggered, this, [this] { close(); });
}

bool MainWindow::savePicture(const std::string& path, bool printColours, std::string& error) {
    const std::unique_ptr<PictureSink> sink = pictureSinkFor(path);
    if (!sink) {
        error = "cannot tell the picture format of " + path + ": name it " + pictureFormats();
        return false;
    }
    if (app_.skyDirty != 0) {
        error = "the sky is still being computed; try again in a moment";
        return false;
    }
    std::int16_t frame = earthFrameCounter_;  // the globe as shown; the window's stays
    SkyPicture picture(app_, texts_, bitmaps_, frame, font_);
    picture.palette = printColours ? &printPalette() : &chartPalette();
    return sink->open(error) && sink->addPicture(picture, error) && sink->commit(error);
}

bool MainWindow::printPicture(QPrinter& printer) {
    if (app_.skyDirty != 0) return false;
    std::int16_t frame = earthFrameCounter_;
    SkyPicture picture(app_, texts_, bitmaps_, frame, font_);
    picture.palette = &printPalette();
    return nocturo::printPicture(printer, picture);
}

namespace {

// The picture format a typed name asks for by its ending, or an empty string.
QString typedEnding(const QString& name) {
    for (const char* ending : {".png", ".svg", ".pdf"}) {
        if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive)) return QLatin1String(ending);
    }
    return QString();
}

}  // namespace

void MainWindow::askSavePicture() {
    holdAnimation();
    finishPicture();
    const QString png = tr("PNG picture (*.png)");
    const QString svg = tr("SVG drawing (*.svg)");
    const QString pdf = tr("PDF document (*.pdf)");
    const QString svgPrint = tr("SVG drawing, print colours (*.svg)");
    const QString pdfPrint = tr("PDF document, print colours (*.pdf)");
    const auto suffixOf = [&](const QString& filter) {
        return filter == png ? QStringLiteral("png")
               : (filter == svg || filter == svgPrint) ? QStringLiteral("svg")
                                                       : QStringLiteral("pdf");
    };
    // Qt's own dialog: it adds the filter's ending to a bare name before it
    // asks about replacing a file, so the question is about the real name.
    QFileDialog dialog(this, tr("Save Picture As"),
                       saveFolder_.isEmpty() ? QDir::currentPath() : saveFolder_);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({png, svg, pdf, svgPrint, pdfPrint});
    dialog.selectNameFilter(png);
    dialog.setDefaultSuffix(suffixOf(png));
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    dialog.selectFile(QStringLiteral("sky.png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        releaseAnimation();
        return;
    }
    const QString filter = dialog.selectedNameFilter();
    QString name = dialog.selectedFiles().constFirst();
    saveFolder_ = QFileInfo(name).absolutePath();
    // A typed .png, .svg or .pdf chooses the format, whatever the filter.
    if (typedEnding(name).isEmpty()) {
        // Another ending (the dialog added none): the filter's follows it,
        // and the question the dialog asked was not about this name.
        name += QLatin1Char('.') + suffixOf(filter);
        if (QFileInfo::exists(name) &&
            QMessageBox::question(this, tr("Save Picture As"),
                                  tr("%1 already exists.\nDo you want to replace it?")
                                      .arg(QFileInfo(name).fileName())) != QMessageBox::Yes) {
            releaseAnimation();
            return;
        }
    }
    std::string error;
    if (!savePicture(name.toStdString(), filter == svgPrint || filter == pdfPrint, error)) {
        QMessageBox::warning(this, tr("Save Picture"),
                             tr("The picture was not saved as %1.\n%2")
                                 .arg(name, QString::fromStdString(error)));
    }
    releaseAnimation();
}

void MainWindow::askPrint() {
    holdAnimation();
    finishPicture();
    QPrinter printer(QPrinter::HighResolution);
    const bool wide = app_.drawnSettings.clientWidth > app_.drawnSettings.clientHeight;
    printer.setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted && !printPicture(printer)) {
        QMessageBox::warning(this, tr("Print"),
                             tr("The picture could not be printed."));
    }
    releaseAnimation();
}

}  // namespace nocturo
