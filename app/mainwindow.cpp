#include "app/mainwindow.h"
#include "app/tonightwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/dialogs.h"
#include "app/dialogtemplates.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/qtdialog.h"
#include "render/heading.h"
#include "render/skypainter.h"
#include "sky/driver.h"
#include "sky/settings.h"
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

// A menu's text through the translator (the menu table's texts are their own keys).
QString menuText(const std::string& text) {
    return QCoreApplication::translate("nocturo::Menu", text.c_str());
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
    const ClientSize least = nocturo::leastClientSize(app_);
    sky_->setMinimumSize(static_cast<int>(least.width), static_cast<int>(least.height));
    sky_->setFocus();
    resize(900, 640);
}

QSize MainWindow::leastClientSize() const { return sky_->minimumSize(); }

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
        if (item.command == kCmdAnimate) {
            buildAnimateMenu();
            continue;
        }
        if (item.command >= 0) {
            // A command straight from the menu bar.
            QAction* a = bar->addAction(menuText(item.text));
            const int id = item.command;
            connect(a, &QAction::triggered, this, [this, id] { command(id); });
            actions_.insert(id, a);
            continue;
        }
        QMenu* popup = bar->addMenu(menuText(item.text));
        holdWhileOpen(popup);
        for (const MenuEntry& e : item.entries) {
            if (e.separator) {
                popup->addSeparator();
                continue;
            }
            QAction* a = popup->addAction(menuText(e.text));
            const int id = e.command;
            a->setCheckable(e.isSwitch);
            a->setChecked(e.checked);
            a->setEnabled(!e.greyed);
            connect(a, &QAction::triggered, this, [this, id] { command(id); });
            actions_.insert(id, a);
        }
        if (item.text == "&View") {
            QAction* now = popup->addAction(tr("&Now"));
            now->setShortcut(QKeySequence(tr("Ctrl+N")));
            connect(now, &QAction::triggered, this, [this] {
                if (app_.currentSettings.animationMode == AnimationMode::realTime) return;
                setToClockInstant(app_.currentSettings);
                app_.currentSettings.instantFromClock = 0;
                wake();
            });
            QAction* full = popup->addAction(tr("Full &Screen"));
            // F11 everywhere, and the desktop's own key where it has another.
            QList<QKeySequence> keys{QKeySequence(Qt::Key_F11)};
            for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::FullScreen)) {
                if (!keys.contains(k)) keys.append(k);
            }
            full->setShortcuts(keys);
            full->setCheckable(true);
            connect(full, &QAction::triggered, this, [this](bool on) {
                setWindowState(on ? (windowState() | Qt::WindowFullScreen)
                                  : (windowState() & ~Qt::WindowFullScreen));
            });
            fullScreenAction_ = full;
            popup->addSeparator();
            QAction* tonight = popup->addAction(tr("T&onight..."));
            tonight->setShortcut(QKeySequence(tr("Ctrl+T")));
            connect(tonight, &QAction::triggered, this, [this] { showTonight(); });
            QAction* night = popup->addAction(tr("Ni&ght Colours"));
            night->setCheckable(true);
            night->setChecked(nightColours_);
            night->setObjectName(QStringLiteral("nightColours"));
            connect(night, &QAction::toggled, this, [this](bool on) { setNightColours(on); });
            nightAction_ = night;
        }
    }
    // This desktop has no window-manager hook for the system menu: the About
    // command goes where desktop users look for it, under Help.
    QMenu* help = bar->addMenu(tr("&Help"));
    holdWhileOpen(help);
    QAction* contents = help->addAction(tr("&Contents"));
    contents->setShortcut(QKeySequence::HelpContents);  // F1
    connect(contents, &QAction::triggered, this, [this] { showContents(); });
    QAction* about = help->addAction(QString::fromUtf8(kAboutMenuText));
    connect(about, &QAction::triggered, this, [this] {
        handleSystemCommand(app_, kCmdAbout, *this);
        wake();
    });
    actions_.insert(kCmdAbout, about);
}

// Animate: the classic dialog, then real time and the controls of the
// stepping modes. The keys work whenever the main window has the focus.
void MainWindow::buildAnimateMenu() {
    QMenu* menu = menuBar()->addMenu(tr("&Animate"));
    holdWhileOpen(menu);
    QAction* dialog = menu->addAction(tr("&Animate..."));
    connect(dialog, &QAction::triggered, this, [this] { command(kCmdAnimate); });
    actions_.insert(kCmdAnimate, dialog);

    realTimeAction_ = menu->addAction(tr("&Real Time"));
    realTimeAction_->setCheckable(true);
    connect(realTimeAction_, &QAction::triggered, this, [this](bool on) {
        setAnimationMode(on ? AnimationMode::realTime : AnimationMode::stopped);
    });
    menu->addSeparator();

    QAction* faster = menu->addAction(tr("&Faster"));
    faster->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)});
    connect(faster, &QAction::triggered, this,
            [this] { setAnimationPace(animation_.paceIndex + 1); });
    QAction* slower = menu->addAction(tr("&Slower"));
    slower->setShortcuts({QKeySequence(Qt::Key_Minus)});
    connect(slower, &QAction::triggered, this,
            [this] { setAnimationPace(animation_.paceIndex - 1); });
    paceAction_ = menu->addAction(QString());
    paceAction_->setEnabled(false);

    backwardsAction_ = menu->addAction(tr("&Backwards"));
    backwardsAction_->setCheckable(true);
    connect(backwardsAction_, &QAction::triggered, this, [this](bool on) {
        animation_.backwards = on;
        app_.animationBackwards = on ? 1 : 0;
        restartAnimation();
    });
    pauseAction_ = menu->addAction(tr("&Pause"));
    pauseAction_->setCheckable(true);
    pauseAction_->setShortcut(QKeySequence(Qt::Key_Space));
    connect(pauseAction_, &QAction::triggered, this, [this](bool on) {
        animation_.paused = on;
        restartAnimation();
    });
    updateAnimateMenu();
}

void MainWindow::updateAnimateMenu() {
    if (realTimeAction_ == nullptr) return;
    realTimeAction_->setChecked(app_.currentSettings.animationMode == AnimationMode::realTime);
    backwardsAction_->setChecked(animation_.backwards);
    pauseAction_->setChecked(animation_.paused);
    const double pace = animation_.stepsPerSecond();
    paceAction_->setText(pace == 1.0 ? tr("1 step a second")
                                     : tr("%1 steps a second").arg(pace));
}

void MainWindow::setAnimationPace(int paceIndex) {
    animation_.paceIndex = std::clamp(paceIndex, 0, kAnimationPaceCount - 1);
    restartAnimation();
}

void MainWindow::setAnimationMode(AnimationMode mode) {
    app_.currentSettings.animationMode = mode;
    restartAnimation();
}

void MainWindow::restartAnimation() {
    schedule_.restart();
    frameTimer_.stop();
    updateAnimateMenu();
    wake();
}

void MainWindow::turnView(double arcSeconds) {
    nocturo::turnView(app_.currentSettings, arcSeconds);
    wake();
}

void MainWindow::turnViewByPixels(int dx) {
    turnView(dragTurnArcSeconds(dx, app_.skyRadius));
}

// The manual, as shipped with the program, in a window of its own.
void MainWindow::showContents() {
    if (contents_ == nullptr) {
        contents_ = new QDialog(this);
        contents_->setWindowTitle(tr("Nocturo! Contents"));
        auto* layout = new QVBoxLayout(contents_);
        auto* text = new QTextBrowser(contents_);
        text->setOpenExternalLinks(true);
        QFile manual(QStringLiteral(":/README.md"));
        if (manual.open(QIODevice::ReadOnly)) {
            text->setMarkdown(QString::fromUtf8(manual.readAll()));
        } else {
            text->setPlainText(tr("The manual is missing from this build."));
        }
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, contents_);
        connect(buttons, &QDialogButtonBox::rejected, contents_, &QDialog::close);
        layout->addWidget(buttons);
        contents_->resize(720, 560);
    }
    contents_->show();
    contents_->raise();
    contents_->activateWindow();
}

// The almanac window stays open beside the sky; a click on an event moves
// the instant there, as View At would.
void MainWindow::showTonight() {
    if (tonight_ == nullptr) {
        tonight_ = new TonightWindow(app_.planets, this);
        tonight_->setChartPalette(chartPalette());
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
    const AnimationMode before = app_.currentSettings.animationMode;
    const DateTime instant = app_.currentSettings.gmtInstant;
    handleMenuCommand(app_, id, *this);
    ViewSettings& s = app_.currentSettings;
    // An instant set by hand ends real time, which would take it back.
    if (id == kCmdViewAt && s.animationMode == AnimationMode::realTime &&
        (s.gmtInstant.dayNumber != instant.dayNumber ||
         s.gmtInstant.timeOfDay != instant.timeOfDay)) {
        s.animationMode = AnimationMode::stopped;
    }
    if (s.animationMode != before) {
        // A newly chosen mode starts from where it is, not paused.
        animation_.paused = false;
        restartAnimation();
    }
    wake();
}

namespace {

// The window's own colours (menus, panels, dialogs) in red and black only.
QPalette redOnBlack() {
    const QColor black(0, 0, 0), dim(60, 0, 0), mid(120, 0, 0), bright(200, 0, 0);
    QPalette p;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, black);
        p.setColor(group, QPalette::WindowText, bright);
        p.setColor(group, QPalette::Base, black);
        p.setColor(group, QPalette::AlternateBase, dim);
        p.setColor(group, QPalette::ToolTipBase, black);
        p.setColor(group, QPalette::ToolTipText, bright);
        p.setColor(group, QPalette::PlaceholderText, mid);
        p.setColor(group, QPalette::Text, bright);
        p.setColor(group, QPalette::Button, black);
        p.setColor(group, QPalette::ButtonText, bright);
        p.setColor(group, QPalette::BrightText, bright);
        p.setColor(group, QPalette::Light, mid);
        p.setColor(group, QPalette::Midlight, dim);
        p.setColor(group, QPalette::Mid, dim);
        p.setColor(group, QPalette::Dark, dim);
        p.setColor(group, QPalette::Shadow, black);
        p.setColor(group, QPalette::Highlight, mid);
        p.setColor(group, QPalette::HighlightedText, black);
        p.setColor(group, QPalette::Link, bright);
        p.setColor(group, QPalette::LinkVisited, mid);
    }
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text,
                                           QPalette::ButtonText, QPalette::Light}) {
        p.setColor(QPalette::Disabled, role, dim);
    }
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button,
                                           QPalette::Shadow}) {
        p.setColor(QPalette::Disabled, role, black);
    }
    return p;
}

}  // namespace

const Palette& MainWindow::chartPalette() const {
    return nightColours_ ? nightPalette() : screenPalette();
}

void MainWindow::setNightColours(bool on) {
    if (on == nightColours_) return;
    nightColours_ = on;
    if (nightAction_ != nullptr && nightAction_->isChecked() != on) nightAction_->setChecked(on);
    // The application's palette reaches the menus and dialogs too.
    if (on) {
        dayPalette_ = QApplication::palette();
        QApplication::setPalette(redOnBlack());
    } else {
        QApplication::setPalette(dayPalette_);
    }
    sky_->setChartPalette(chartPalette());
    if (tonight_ != nullptr) tonight_->setChartPalette(chartPalette());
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
                 "towards=%d slices=%lld place=%s time=%s dpr=%g\n",
                 topLeft.x(), topLeft.y(), sky_->width(), sky_->height(),
                 app_.drawnSettings.horizonProjection ? "horizon" : "zenith", app_.skyCentreX,
                 app_.skyCentreY, app_.skyRadius,
                 static_cast<int>(app_.drawnSettings.viewAzimuth.arcSeconds),
                 static_cast<long long>(slices_),
                 oneLine(texts_.placeText).c_str(), oneLine(texts_.timeText).c_str(),
                 sky_->devicePixelRatioF());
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
        // step once the last picture is on the screen and its time has come.
        // Between steps nothing runs but one single-shot timer.
        idleTimer_.stop();
        if (!pictureShown_ || animationHeld_ > 0) return;
        const PaceDecision next =
            paceAnimation(schedule_, app_.currentSettings.animationMode, animation_,
                          animationClock_.nsecsElapsed(), displayFrameInterval(this),
                          app_.skyRadius);
        if (!next.step) {
            // Rounded up: a step never comes before its time.
            if (next.waitNs > 0) {
                frameTimer_.start(static_cast<int>(std::min<qint64>(
                    (next.waitNs + 999999) / 1000000, std::numeric_limits<int>::max())));
            }
            return;
        }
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
    if (driverIdle(app_) && app_.currentSettings.animationMode == AnimationMode::stopped) {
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
    if (fullScreenAction_ != nullptr) fullScreenAction_->setChecked(isFullScreen());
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
