// The main window: the sky client area with its four child windows, the menu,
// and the idle-time driving of the recompute driver.
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <string>

#include "app/busypointer.h"
#include "app/menu.h"
#include "render/client.h"
#include "render/skypainter.h"
#include "render/objects.h"
#include "sky/appstate.h"

class QAction;
class QPrinter;

namespace nocturo {

class MainWindow;

// The client area: frames and the sky, painted from drawnSettings only.
class SkyView : public QWidget {
public:
    SkyView(MainWindow* owner, AppState& app);
    void requestErase() { eraseRequested_ = true; }
    // A new sky at the same layout: only the sky's box need reach the screen,
    // once a whole finished picture (with its frames) has been shown.
    void updateSky(const QRect& skyBox);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    MainWindow* owner_;
    AppState& app_;
    QImage image_;
    SkyPaintCache cache_;
    bool eraseRequested_ = true;
    bool wholePictureShown_ = false;  // since the last erase
    bool wholeRequested_ = false;     // updateSky asked for the whole widget
};

// A "static" text panel, black on grey.
class TextPanel : public QWidget {
public:
    explicit TextPanel(QWidget* parent, const QFont& font);
    void setPanelText(const std::string& text);
    const std::string& panelText() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string text_;
    QFont font_;
};

class HeadingStrip : public QWidget {
public:
    HeadingStrip(QWidget* parent, AppState& app, const QFont& font);
    void requestErase() { eraseRequested_ = true; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppState& app_;
    QFont font_;
    QImage image_;
    bool eraseRequested_ = true;
};

class EarthIndicator : public QWidget {
public:
    EarthIndicator(QWidget* parent, AppState& app, const SkyBitmaps& bitmaps,
                   std::int16_t& frameCounter);
    // The driver asks for the next picture of the globe; target is the
    // driver's earthFrameTarget at that moment (-1 while it is still working).
    void invalidateFrame(std::int16_t target) {
        advance_ = true;
        target_ = target;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppState& app_;
    const SkyBitmaps& bitmaps_;
    std::int16_t& frameCounter_;
    QImage image_;
    bool advance_ = true;
    std::int16_t target_ = -1;
};

class MainWindow : public QMainWindow, public MenuShell {
public:
    MainWindow(AppState& app, const SkyBitmaps& bitmaps, const QFont& font);
    ~MainWindow() override;

    // Work may be pending: make sure a slice runs when the loop is idle.
    void wake();
    // The start-up dialogs, unless the command line gave their values.
    void runStartupDialogs(bool placeGiven, bool instantGiven);

    // MenuShell
    void setCheck(int command, bool checked) override;
    int runDialog(const std::string& templateName, ui::DialogProcedure procedure) override;

    // The sky view reports a finished picture (for animation pacing).
    void pictureShown();
    void applyShellTexts();
    void reportPicture();

    AppState& app() { return app_; }
    const QFont& skyFont() const { return font_; }
    const SkyBitmaps& bitmaps() const { return bitmaps_; }
    ShellTexts& texts() { return texts_; }
    const QHash<int, QAction*>& actions() const { return actions_; }
    std::int64_t slicesRun() const { return slices_; }
    // The client area has a new size (or came back from being minimised).
    void clientResized();

    // The client area as shown, at its size, into a PNG, SVG or PDF file
    // (by the name's ending); false with the reason in error.
    bool savePicture(const std::string& path, bool printColours, std::string& error);
    // The client area on the printer's page in the print colours, scaled to
    // the page keeping its shape.
    bool printPicture(QPrinter& printer);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void buildFileMenu();
    void askSavePicture();
    void askPrint();
    // Holds animation steps while a File dialog, the print dialog or a menu
    // is open, so that what is saved or printed is what was on screen.
    void holdWhileOpen(QMenu* menu);
    void holdAnimation();
    void releaseAnimation();
    // Completes a picture under way, as the screen is about to show it.
    void finishPicture();
    void command(int id);
    void showTonight();
    void runSlice();
    void applyLayout();

    AppState& app_;
    const SkyBitmaps& bitmaps_;
    QFont font_;
    ShellTexts texts_;
    std::int16_t earthFrameCounter_ = 0;

    SkyView* sky_ = nullptr;
    TextPanel* timeText_ = nullptr;
    TextPanel* placeText_ = nullptr;
    HeadingStrip* heading_ = nullptr;
    EarthIndicator* earth_ = nullptr;
    QHash<int, QAction*> actions_;

    QTimer idleTimer_;   // zero interval, armed only while work is pending
    QTimer frameTimer_;  // paces animation steps to the display
    QElapsedTimer animationClock_;
    qint64 nextStepDue_ = 0;  // animationClock_ nanoseconds at which the next step may run
    bool pictureShown_ = true;
    int modalDepth_ = 0;
    int animationHeld_ = 0;  // open menus and File dialogs
    QString saveFolder_;     // where Save Picture As last saved
    class TonightWindow* tonight_ = nullptr;  // View > Tonight..., made when first asked for
    bool started_ = false;  // no slice before the start-up dialogs
    std::int64_t slices_ = 0;
    BusyPointer busy_;
    bool workIsAnimation_ = false;  // the work under way began with an animation step
};

// Frame interval of the screen the window is on, in nanoseconds.
qint64 displayFrameInterval(const QWidget* widget);

}  // namespace nocturo
