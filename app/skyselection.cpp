// Asking the sky from the window: the name under the pointer, a click that
// selects, the object card, Edit > Copy and Edit > Find.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>

#include <cmath>

#include "app/finddialog.h"
#include "app/mainwindow.h"
#include "app/cardwindow.h"
#include "sky/driver.h"
#include "sky/events.h"
#include "sky/hittest.h"

namespace nocturo {

namespace {

// How far the ring stands from the object's point.
int ringRadiusFor(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::moon: return kMoonRadius + 4;
        case ObjectKind::sun:
        case ObjectKind::planet: return 8;
        default: return 6;
    }
}

// The card refreshes at most this often while time runs.
constexpr int kCardIntervalMs = 250;

}  // namespace

const NameResolver& MainWindow::resolver() {
    if (!resolver_) {
        std::vector<std::string> planetNames;
        for (const PlanetRecord& p : app_.planets) planetNames.emplace_back(p.name);
        resolver_ = std::make_unique<NameResolver>(app_.starNames, planetNames);
    }
    return *resolver_;
}

void MainWindow::buildEditMenu() {
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    holdWhileOpen(edit);
    QAction* copy = edit->addAction(tr("&Copy"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] { copyCard(); });
    QAction* find = edit->addAction(tr("&Find..."));
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] { findObject(); });
    edit->addSeparator();
    QAction* clear = edit->addAction(tr("C&lear Selection"));
    clear->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(clear, &QAction::triggered, this, [this] { clearSelection(); });
    cardTimer_.setSingleShot(true);
    connect(&cardTimer_, &QTimer::timeout, this, [this] { refreshCard(false); });
}

QString MainWindow::toolTipAt(const QPoint& at) const {
    const SkyHit hit = hitTest(app_, at.x(), at.y());
    if (!hit.object) return QString();
    return QString::fromStdString(objectTitle(app_, hit.kind, hit.index));
}

void MainWindow::skyClicked(const QPoint& at) {
    const SkyHit hit = hitTest(app_, at.x(), at.y());
    SkySelection s;
    s.active = true;
    if (hit.object) {
        s.picked = pickedFromHit(hit.kind, hit.index);
    } else if (hit.sky) {
        s.picked = pickPointAt(app_.drawnSettings, hit.altitude, hit.azimuth);
        s.placeKnown = true;
        s.rightAscensionOfDate = hit.rightAscension;
        s.declinationOfDate = hit.declination;
    } else {
        // Outside the sky: nothing there to ask about.
        QApplication::beep();
        return;
    }
    select(s);
}

void MainWindow::goToObject(const SkyObject& object) {
    SkySelection s;
    s.active = true;
    s.picked = pickedFromSkyObject(object);
    select(s);
    // Turn the view towards it; the card goes beside it in the new picture.
    const CardView view = makeCardView(app_, selection_, false);
    if (selection_.placeKnown) {
        app_.currentSettings.viewAzimuth.setRadians(view.azimuth);
        placeCardAfterPicture_ = true;
        wake();
    }
}

bool MainWindow::selectionRing(QPoint& centre, int& radius) const {
    if (!selection_.active) return false;
    int x = 0, y = 0;
    ObjectKind kind = ObjectKind::star;
    if (drawnKind(selection_.picked, kind) && drawnPoint(app_, kind, selection_.picked.index, x, y)) {
        radius = ringRadiusFor(kind);
    } else if (selection_.placeKnown &&
               drawnPointOfPlace(app_, selection_.rightAscensionOfDate,
                                 selection_.declinationOfDate, x, y)) {
        // A point, a constellation, or an object not drawn (a star fainter
        // than the limit, a body switched off): where it stands.
        radius = selection_.picked.kind == PickKind::constellation ? 14 : 5;
    } else {
        return false;
    }
    centre = QPoint(x, y);
    return true;
}

void MainWindow::select(const SkySelection& selection) {
    selection_ = selection;
    placeCardAfterPicture_ = false;
    sky_->selectionChanged();
    refreshCard(true);
}

void MainWindow::clearSelection() {
    if (!selection_.active) return;
    selection_ = SkySelection();
    sky_->selectionChanged();
    cardTimer_.stop();
    placeCardAfterPicture_ = false;
    cardWithoutEvents_ = false;
    if (card_ != nullptr && card_->isVisible()) card_->close();
}

QString MainWindow::cardText() const {
    return card_ != nullptr && selection_.active ? card_->text() : QString();
}

void MainWindow::copyCard() {
    if (!selection_.active) {
        QApplication::beep();
        return;
    }
    refreshCard(false);
    QApplication::clipboard()->setText(cardText());
}

void MainWindow::findObject() {
    if (find_ == nullptr) {
        find_ = new FindDialog(resolver(), this);
        find_->onChosen = [this](const SkyObject& object) { goToObject(object); };
    }
    find_->start();
}

void MainWindow::refreshCard(bool place) {
    if (!selection_.active) return;
    if (!place) {
        // While time runs, a few times a second is enough for the eye.
        if (card_ == nullptr || !card_->isVisible()) return;
        if (cardClock_.isValid() && cardClock_.elapsed() < kCardIntervalMs) {
            if (!cardTimer_.isActive()) cardTimer_.start(kCardIntervalMs - static_cast<int>(cardClock_.elapsed()));
            return;
        }
    }
    cardClock_.start();
    if (card_ == nullptr) {
        card_ = new ObjectCardWindow(this);
        card_->onCopy = [this] { copyCard(); };
        card_->onClosed = [this] { clearSelection(); };
        card_->onSetRise = [this] {
            const CardView view = makeCardView(app_, selection_);
            if (!view.riseOffered) return;
            ViewSettings& s = app_.currentSettings;
            s.gmtInstant = dateTimeFromJulian(view.riseJulianDate);
            s.gmtPrimary = 1;
            s.instantFromClock = 0;
            deriveFromGmtInstant(s);
            wake();
        };
    }
    // While time runs the card leaves out the rise, transit and set, which
    // take tens of milliseconds to find; they come back when time stops.
    const bool withEvents = app_.currentSettings.animationMode == kAnimateStopped;
    cardWithoutEvents_ = !withEvents;
    const CardView view = makeCardView(app_, selection_, withEvents);
    sky_->selectionChanged();  // a place of date may have come with the card
    card_->setCard(QString::fromStdString(view.title), QString::fromStdString(view.text),
                   view.riseOffered ? tr("&Set Time to Rise (%1)").arg(QString::fromStdString(view.riseWhen))
                                    : QString());
    if (placeCardAfterPicture_ && driverIdle(app_) && app_.skyDirty == 0) {
        placeCardAfterPicture_ = false;
        place = true;
    }
    if (!place && card_->isVisible()) {
        // Time moves the object: the card moves out of its way.
        QPoint centre;
        int radius = 0;
        if (!sky_->ringShown(centre, radius)) return;
        const QPoint at = sky_->mapToGlobal(centre);
        const QRect clear(at.x() - radius, at.y() - radius, 2 * radius + 1, 2 * radius + 1);
        if (!card_->frameGeometry().intersects(clear)) return;
    }
    // Beside the object's ring when it is drawn, else beside the sky's centre
    // line, clear of the view's middle.
    QPoint centre;
    int radius = 0;
    QPoint anchor;
    if (sky_->ringShown(centre, radius)) {
        anchor = sky_->mapToGlobal(centre);
    } else {
        anchor = sky_->mapToGlobal(QPoint(app_.skyCentreX, app_.skyCentreY - app_.skyRadius / 2));
        radius = app_.skyRadius / 4;
    }
    card_->showBeside(anchor, radius + 12);
}

}  // namespace nocturo
