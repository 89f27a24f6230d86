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
#include "app/savedialog.h"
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

void MainWindow::askSavePicture() {
    holdAnimation();
    finishPicture();
    constexpr int kFirstPrintColours = 3;  // the types from here on
    const QList<PictureFileType> types = {
        {tr("PNG picture (*.png)"), QStringLiteral("png")},
        {tr("SVG drawing (*.svg)"), QStringLiteral("svg")},
        {tr("PDF document (*.pdf)"), QStringLiteral("pdf")},
        {tr("SVG drawing, print colours (*.svg)"), QStringLiteral("svg")},
        {tr("PDF document, print colours (*.pdf)"), QStringLiteral("pdf")},
    };
    int chosen = 0;
    const QString name =
        askPictureFileName(this, tr("Save Picture As"),
                           saveFolder_.isEmpty() ? QDir::currentPath() : saveFolder_,
                           QStringLiteral("sky.png"), types, chosen);
    if (name.isEmpty()) {
        releaseAnimation();
        return;
    }
    saveFolder_ = QFileInfo(name).absolutePath();
    std::string error;
    if (!savePicture(name.toStdString(), chosen >= kFirstPrintColours, error)) {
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
