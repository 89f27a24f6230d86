// The main window: the client area, the menu, and the idle-time driving of
// the recompute driver.
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QString>
#include <QPalette>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

#include "app/busypointer.h"
#include "app/cardview.h"
#include "app/clientview.h"
#include "app/menu.h"
#include "render/client.h"
#include "render/palette.h"
#include "render/skypainter.h"
#include "render/objects.h"
#include "sky/animation.h"
#include "catalog/resolver.h"
#include "sky/appstate.h"

class QAction;
class QPrinter;

namespace nocturo {

class FindDialog;
class ObjectCardWindow;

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
    // Red on black for dark-adapted eyes (View > Night Colours): the chart,
    // the window, its menus and its dialogs.
    void setNightColours(bool on);
    bool nightColours() const { return nightColours_; }
    // The colours the chart is shown in.
    const Palette& chartPalette() const;

    // Turns the direction of view (east positive); a drag of dx pixels on the sky.
    void turnView(double arcSeconds);
    void turnViewByPixels(int dx);

    // How the stepping animations run; the window keeps it between steps.
    const AnimationControl& animation() const { return animation_; }
    void setAnimationPace(int paceIndex);
    // The folder Save Picture As starts in (empty: the working folder).
    const QString& saveFolder() const { return saveFolder_; }
    void setSaveFolder(const QString& folder) { saveFolder_ = folder; }
    // The least client size at which the panels, the strip and the sky
    // never overlap.
    QSize leastClientSize() const;

    // Asking the sky (client coordinates): the name under the pointer, or
    // empty; a click picks the object or the sky point under it.
    QString toolTipAt(const QPoint& at) const;
    void skyClicked(const QPoint& at);
    // Where the selection's ring goes in the finished sky: false for none.
    bool selectionRing(QPoint& centre, int& radius) const;
    const SkySelection& selection() const { return selection_; }
    // Picks an object as Find does: selected, marked, the view turned to it.
    void goToObject(const SkyObject& object);
    void clearSelection();
    // The card's text as it stands (what Edit > Copy puts on the clipboard).
    QString cardText() const;
    ObjectCardWindow* cardWindow() const { return card_; }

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
    void buildAnimateMenu();
    void updateAnimateMenu();
    // A new mode, pace, direction or resume: the next step may come at once.
    void restartAnimation();
    void setAnimationMode(AnimationMode mode);
    void showContents();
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
    void buildEditMenu();
    void findObject();
    void copyCard();
    void select(const SkySelection& selection);
    // The card made again from the sky as it now stands; place: put it
    // beside the object again.
    void refreshCard(bool place);
    const NameResolver& resolver();
    void runSlice();

    AppState& app_;
    const SkyBitmaps& bitmaps_;
    QFont font_;
    ShellTexts texts_;
    std::int16_t earthFrameCounter_ = 0;

    ClientView* sky_ = nullptr;
    QHash<int, QAction*> actions_;

    bool nightColours_ = false;
    QAction* nightAction_ = nullptr;
    QPalette dayPalette_;  // the application's colours before Night Colours

    QTimer idleTimer_;   // zero interval, armed only while work is pending
    QTimer frameTimer_;  // paces animation steps to the display
    QElapsedTimer animationClock_;
    AnimationControl animation_;
    StepSchedule schedule_;  // on animationClock_ nanoseconds
    QAction* realTimeAction_ = nullptr;
    QAction* backwardsAction_ = nullptr;
    QAction* pauseAction_ = nullptr;
    QAction* paceAction_ = nullptr;  // shows the pace; never chosen
    QAction* fullScreenAction_ = nullptr;
    class QDialog* contents_ = nullptr;  // Help > Contents, made when first asked for
    bool pictureShown_ = true;
    int modalDepth_ = 0;
    int animationHeld_ = 0;  // open menus and File dialogs
    QString saveFolder_;     // where Save Picture As last saved
    class TonightWindow* tonight_ = nullptr;  // View > Tonight..., made when first asked for
    bool started_ = false;  // no slice before the start-up dialogs
    std::int64_t slices_ = 0;
    BusyPointer busy_;
    bool workIsAnimation_ = false;  // the work under way began with an animation step

    SkySelection selection_;
    ObjectCardWindow* card_ = nullptr;  // made when first needed
    FindDialog* find_ = nullptr;
    std::unique_ptr<NameResolver> resolver_;
    QElapsedTimer cardClock_;          // the card follows running time a few times a second
    QTimer cardTimer_;
    bool placeCardAfterPicture_ = false;
    bool cardWithoutEvents_ = false;  // made while time ran: complete it when time stops  // the view turns: the card goes beside the object then
};

// Frame interval of the screen the window is on, in nanoseconds.
qint64 displayFrameInterval(const QWidget* widget);

}  // namespace nocturo
