#include "app/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/dialogs.h"
#include "app/dialogtemplates.h"
#include "app/picturesinks.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/qtdialog.h"
#include "render/heading.h"
#include "render/skypainter.h"
#include "sky/driver.h"
#include "sky/layout.h"

namespace nocturo {

namespace {

QPixmap iconPixmap() {
    // The icon with its transparent corners, so that it sits on the dialog's
    // grey; the bitmap (black where the icon is clear) only when that is missing.
    QPixmap icon(QStringLiteral(":/nocturo.png"));
    if (!icon.isNull()) return icon;
    const gdi::Bitmap bitmap = gdi::loadBitmap("NOCTURO");
    if (bitmap.isNull()) return QPixmap();
    QPixmap fallback = QPixmap::fromImage(bitmap.image());
    fallback.setMask(fallback.createMaskFromColor(Qt::black));
    return fallback;
}

}  // namespace

qint64 displayFrameInterval(const QWidget* widget) {
    double hz = 60.0;
    if (widget && widget->screen()) hz = widget->screen()->refreshRate();
    if (!(hz >= 10.0 && hz <= 500.0)) hz = 60.0;
    return static_cast<qint64>(std::llround(1e9 / hz));
}

// ---- MainWindow ----------------------------------------------------------

MainWindow::MainWindow(AppState& app, const SkyBitmaps& bitmaps, const QFont& font)
    : app_(app), bitmaps_(bitmaps), font_(font) {
    setWindowTitle(QStringLiteral("Nocturo!"));
    sky_ = new ClientView(this, app_, earthFrameCounter_);
    setCentralWidget(sky_);
    buildMenu();

    idleTimer_.setInterval(0);
    connect(&idleTimer_, &QTimer::timeout, this, [this] { runSlice(); });
    frameTimer_.setSingleShot(true);
    // A coarse timer may fire a millisecond or more early or late, which costs
    // frames at the display's rate.
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { wake(); });
    animationClock_.start();
    resize(900, 640);
}

MainWindow::~MainWindow() = default;

void MainWindow::holdWhileOpen(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this] { holdAnimation(); });
    connect(menu, &QMenu::aboutToHide, this, [this] { releaseAnimation(); });
}

void MainWindow::holdAnimation() { ++animationHeld_; }

void MainWindow::releaseAnimation() {
    if (animationHeld_ > 0) --animationHeld_;
    wake();
}

void MainWindow::finishPicture() {
    for (long i = 0; i < 1000000 && !driverIdle(app_); ++i) {
        if (!started_ || modalDepth_ > 0 || windowHidden(app_)) return;
        runSlice();
    }
}

void MainWindow::buildMenu() {
    QMenuBar* bar = menuBar();
    buildFileMenu();
    for (const MenuBarItem& item : mainMenu(app_.currentSettings)) {
        if (item.command >= 0) {
            // A command straight from the menu bar.
            QAction* a = bar->addAction(QString::fromStdString(item.text));
            const int id = item.command;
            connect(a, &QAction::triggered, this, [this, id] { command(id); });
            actions_.insert(id, a);
            continue;
        }
        QMenu* popup = bar->addMenu(QString::fromStdString(item.text));
        holdWhileOpen(popup);
        for (const MenuEntry& e : item.entries) {
            if (e.separator) {
                popup->addSeparator();
                continue;
            }
            QAction* a = popup->addAction(QString::fromStdString(e.text));
            const int id = e.command;
            a->setCheckable(e.isSwitch);
            a->setChecked(e.checked);
            a->setEnabled(!e.greyed);
            connect(a, &QAction::triggered, this, [this, id] { command(id); });
            actions_.insert(id, a);
        }
    }
    // This desktop has no window-manager hook for the system menu: the About
    // command goes where desktop users look for it, under Help.
    QMenu* help = bar->addMenu(tr("&Help"));
    holdWhileOpen(help);
    QAction* about = help->addAction(QString::fromUtf8(kAboutMenuText));
    connect(about, &QAction::triggered, this, [this] {
        handleSystemCommand(app_, kCmdAbout, *this);
        wake();
    });
    actions_.insert(kCmdAbout, about);
}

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
    PictureSource source{app_, texts_, bitmaps_, frame, font_};
    source.palette = printColours ? &printPalette() : &screenPalette();
    return sink->open(error) && sink->addPicture(source, error) && sink->commit(error);
}

bool MainWindow::printPicture(QPrinter& printer) {
    if (app_.skyDirty != 0) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF chart(std::max<int>(app_.drawnSettings.clientWidth, 1),
                       std::max<int>(app_.drawnSettings.clientHeight, 1));
    painter.setTransform(fitToPage(chart, QRectF(0, 0, page.width(), page.height())));
    std::int16_t frame = earthFrameCounter_;
    PictureSource source{app_, texts_, bitmaps_, frame, font_};
    source.palette = &printPalette();
    paintClientVector(painter, source);
    return painter.end();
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
    if (saveFolder_.isEmpty()) saveFolder_ = QDir::currentPath();
    // Qt's own dialog: it adds the filter's ending to a bare name before it
    // asks about replacing a file, so the question is about the real name.
    QFileDialog dialog(this, tr("Save Picture As"), saveFolder_);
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

void MainWindow::command(int id) {
    handleMenuCommand(app_, id, *this);
    wake();
}

void MainWindow::setCheck(int command, bool checked) {
    if (QAction* a = actions_.value(command)) a->setChecked(checked);
}

int MainWindow::runDialog(const std::string& templateName, ui::DialogProcedure procedure) {
    // No slice runs while a modal dialog has the loop.
    ++modalDepth_;
    idleTimer_.stop();
    busy_.workEnded();
    dialogApp = &app_;
    ui::TemplateDialog dialog(this, dialogTemplate(templateName), procedure, iconPixmap());
    // The start-up dialogs leave the place and time panels in view, beside them.
    if (!started_) dialog.setPlacementShift(QPoint(leftColumnWidth(app_), 0));
    const int result = dialog.run();
    --modalDepth_;
    wake();
    return result;
}

void MainWindow::runStartupDialogs(bool placeGiven, bool instantGiven) {
    if (!placeGiven) handleMenuCommand(app_, kCmdViewFrom, *this);
    if (!instantGiven) {
        handleMenuCommand(app_, kCmdViewAt, *this);
    } else {
        // The instant came from the command line as if from View At.
        app_.currentSettings.gmtPrimary = 1;
    }
    // The first picture is of the place and instant the user confirmed.
    started_ = true;
    wake();
}

void MainWindow::wake() {
    if (!started_ || modalDepth_ > 0 || windowHidden(app_)) return;
    if (!idleTimer_.isActive()) idleTimer_.start();
}

void MainWindow::pictureShown() {
    pictureShown_ = true;
    if (app_.currentSettings.animationMode != kAnimateStopped) wake();
}

void MainWindow::reportPicture() {
    // For tests that drive the real window from outside: where the client
    // area is on the screen and what the finished picture shows.
    static const bool report = qEnvironmentVariableIsSet("NOCTURO_REPORT_PAINTS");
    if (!report) return;
    const QPoint topLeft = sky_->mapToGlobal(QPoint(0, 0));
    // The two panels' texts, each on one line: "45° 0.0' N|75° 0.0' W".
    const auto oneLine = [](std::string text) {
        for (char& c : text) {
            if (c == '\n') c = '|';
        }
        return text;
    };
    std::fprintf(stderr,
                 "nocturo: picture client=%d,%d,%d,%d projection=%s centre=%d,%d radius=%d "
                 "slices=%lld place=%s time=%s\n",
                 topLeft.x(), topLeft.y(), sky_->width(), sky_->height(),
                 app_.drawnSettings.horizonProjection ? "horizon" : "zenith", app_.skyCentreX,
                 app_.skyCentreY, app_.skyRadius, static_cast<long long>(slices_),
                 oneLine(texts_.placeText).c_str(), oneLine(texts_.timeText).c_str());
    std::fflush(stderr);
}

void MainWindow::applyShellTexts() {
    const QString title = QString::fromStdString(texts_.windowTitle);
    if (!title.isEmpty() && windowTitle() != title) setWindowTitle(title);
    sky_->showPanelTexts(texts_.placeText, texts_.timeText);
}

void MainWindow::runSlice() {
    if (!started_ || modalDepth_ > 0 || windowHidden(app_)) {
        idleTimer_.stop();
        return;
    }
    const bool idleBefore = driverIdle(app_);
    if (idleBefore) {
        // Everything is up to date: either sleep, or take the next animation
        // step once the last picture is on the screen and a frame has passed.
        const auto mode = app_.currentSettings.animationMode;
        const bool animating = mode == kAnimateByHour || mode == kAnimateBySiderealDay ||
                               mode == kAnimateByCivilDay;
        idleTimer_.stop();
        if (!animating || !pictureShown_ || animationHeld_ > 0) return;
        const qint64 now = animationClock_.nsecsElapsed();
        if (now < nextStepDue_) {
            // Rounded up: a step never comes before its frame.
            frameTimer_.start(static_cast<int>((nextStepDue_ - now + 999999) / 1000000));
            return;
        }
        // Steps keep to the display's frames: the next is due one frame after
        // this one was, so that timer delays do not add up; never sooner than
        // half a frame from now, and a step more than a frame late starts the
        // count afresh.
        const qint64 period = displayFrameInterval(this);
        nextStepDue_ = now - nextStepDue_ > period
                           ? now + period
                           : std::max(nextStepDue_ + period, now + period / 2);
        pictureShown_ = false;
    }
    // From an up-to-date sky only an animation step starts work.
    if (idleBefore) workIsAnimation_ = true;
    busy_.workStarted(workIsAnimation_);
    const SliceReport r = runRecomputeSlice(app_);
    ++slices_;
    if (driverIdle(app_)) {
        busy_.workEnded();
        workIsAnimation_ = false;
    }
    // A new layout always comes with the erase, which paints every part at
    // its new place.
    if (r.invalidateMainErase) {
        sky_->requestErase();
        sky_->update();
    }
    if (r.invalidateMainNoErase) {
        // Without erasing only the sky changes (the frames stand where the
        // last layout put them): repaint and send to the screen just its box.
        const int radius = app_.skyRadius;
        const int height = app_.skyRegion == SkyShape::Disc ? 2 * radius : radius;
        sky_->updateSky(app_.skyRegion == SkyShape::None
                            ? QRect()
                            : QRect(app_.skyCentreX - radius, app_.skyCentreY - radius,
                                    2 * radius, height));
    }
    if (r.invalidateHeading) sky_->invalidateHeading();
    if (r.invalidateEarth) sky_->invalidateEarth(app_.earthFrameTarget);
    if (driverIdle(app_) && app_.currentSettings.animationMode == kAnimateStopped) {
        idleTimer_.stop();
    } else if (!idleTimer_.isActive()) {
        idleTimer_.start();
    }
}

void MainWindow::clientResized() {
    const QSize s = sky_->size();
    app_.sizeType = kSizeRestored;
    app_.currentSettings.clientWidth = static_cast<std::int16_t>(std::min(s.width(), 32767));
    app_.currentSettings.clientHeight = static_cast<std::int16_t>(std::min(s.height(), 32767));
    sky_->requestErase();
    sky_->update();
    app_.headingDirty = 1;
    app_.skyDirty = 1;
    wake();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    if (isMinimized()) {
        // Nothing is computed while minimised; the drawn width is cleared so
        // that the restore redoes layout, projection and picture.
        app_.sizeType = kSizeMinimised;
        app_.drawnSettings.clientWidth = 0;
        idleTimer_.stop();
        frameTimer_.stop();
        busy_.workEnded();
    } else if (windowHidden(app_)) {
        clientResized();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    idleTimer_.stop();
    frameTimer_.stop();
    QMainWindow::closeEvent(event);
}

}  // namespace nocturo
