#include "app/mainwindow.h"
#include "app/tonightwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/dialogs.h"
#include "app/dialogtemplates.h"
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
    buildEditMenu();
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
        if (item.text == "&View") {
            popup->addSeparator();
            QAction* tonight = popup->addAction(tr("T&onight..."));
            tonight->setShortcut(QKeySequence(tr("Ctrl+T")));
            connect(tonight, &QAction::triggered, this, [this] { showTonight(); });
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

// The almanac window stays open beside the sky; a click on an event moves
// the instant there, as View At would.
void MainWindow::showTonight() {
    if (tonight_ == nullptr) {
        tonight_ = new TonightWindow(app_.planets, this);
        tonight_->onPick = [this](const DateTime& gmt) {
            ViewSettings& s = app_.currentSettings;
            s.gmtInstant = gmt;
            s.gmtPrimary = 1;
            deriveFromGmtInstant(s);
            wake();
        };
    }
    tonight_->showFor(app_.currentSettings);
    tonight_->show();
    tonight_->raise();
    tonight_->activateWindow();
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
    // Time has stopped: the card gets its rise, transit and set again.
    if (cardWithoutEvents_ && app_.currentSettings.animationMode == kAnimateStopped &&
        !cardTimer_.isActive()) {
        cardTimer_.start(0);
    }
    if (!idleTimer_.isActive()) idleTimer_.start();
}

void MainWindow::pictureShown() {
    pictureShown_ = true;
    if (tonight_ != nullptr && tonight_->isVisible()) tonight_->follow(app_.drawnSettings);
    if (selection_.active) refreshCard(false);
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
