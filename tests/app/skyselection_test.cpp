// Asking the sky in the window: the card's place beside the object, a click
// that selects (and a drag that does not), the ring over the picture only,
// Find turning the view, Copy and Escape.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/cardwindow.h"
#include "app/dataload.h"
#include "app/finddialog.h"
#include "app/mainwindow.h"
#include "app/renderer.h"
#include "render/client.h"
#include "sky/driver.h"
#include "sky/events.h"
#include "sky/hittest.h"

namespace nocturo {
namespace {

bool widgetApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "skyselection_test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// A window of any size goes beside any point of the screen, within the
// screen and clear of the point, wherever there is room.
TEST(PlaceBeside, WithinTheScreenAndNeverOverThePoint) {
    const QRect screen(0, 0, 1280, 1024);
    const int clearance = 20;
    for (const QSize size : {QSize(300, 400), QSize(600, 200), QSize(200, 900)}) {
        for (int y = 0; y < 1024; y += 73) {
            for (int x = 0; x < 1280; x += 61) {
                const QRect r = placeBeside(screen, size, QPoint(x, y), clearance);
                EXPECT_EQ(r.size(), size);
                EXPECT_TRUE(screen.contains(r)) << x << "," << y;
                const QRect keepClear(x - clearance, y - clearance, 2 * clearance + 1,
                                      2 * clearance + 1);
                EXPECT_FALSE(r.intersects(keepClear)) << x << "," << y << " size " << size.width();
            }
        }
    }
    // To the right where there is room; to the left near the right edge.
    EXPECT_EQ(placeBeside(screen, QSize(300, 200), QPoint(100, 500), 20).left(), 121);
    EXPECT_EQ(placeBeside(screen, QSize(300, 200), QPoint(1200, 500), 20).right(), 1179);
    // Larger than the screen: its top-left corner stays on it.
    const QRect huge = placeBeside(QRect(0, 0, 400, 300), QSize(500, 400), QPoint(200, 150), 10);
    EXPECT_EQ(huge.topLeft(), QPoint(0, 0));
}

class SkySelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!widgetApplication()) GTEST_SKIP() << "needs a widget application";
        ::setenv("NOCTURO_DATA_DIR", NOCTURO_SOURCE_DATADIR, 1);
        app_ = std::make_unique<AppState>();
        std::string error;
        ASSERT_TRUE(loadDataFiles(*app_, error)) << error;
        initialiseAppState(*app_);
        // London, 2026/12/13 21:00 GMT, looking east: Orion is up.
        ViewSettings& s = app_->currentSettings;
        s.location.first.setArcSeconds(51.5 * 3600.0);
        s.location.second.setArcSeconds(-0.12 * 3600.0);
        s.location.foldOverPole();
        s.timeZone = 0.0;
        s.daylightSaving = 0;
        s.gmtInstant.dayNumber = dayNumberFromDate(2026, 12, 13);
        s.gmtInstant.timeOfDay.setArcSeconds(21.0 * 54000.0);
        s.viewAzimuth.setArcSeconds(120.0 * 3600.0);
        deriveDeclinationCutoff(s);
        deriveFromGmtInstant(s);
        font_ = skyFont();
        const FontUnits units = measureFontUnits(font_);
        app_->charWidth = units.charWidth;
        app_->lineHeight = units.lineHeight;
        app_->panelWidth = measureTextPanelWidth(font_);
        bitmaps_ = loadSkyBitmaps(app_->planets);
        window_ = std::make_unique<MainWindow>(*app_, bitmaps_, font_);
        window_->resize(900, 640);
        window_->show();
        window_->runStartupDialogs(true, true);
        ASSERT_TRUE(waitForSky());
    }
    void TearDown() override {
        window_.reset();
        ::unsetenv("NOCTURO_DATA_DIR");
    }

    // Runs the loop until the sky is finished and on the screen.
    bool waitForSky() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (driverIdle(*app_) && app_->skyDirty == 0 && app_->skyRadius > 0 &&
                app_->drawnSettings.clientWidth > 0) {
                QApplication::processEvents();
                return true;
            }
        }
        return false;
    }
    QWidget* sky() { return window_->centralWidget(); }
    QAction* action(const QKeySequence& keys) {
        for (QAction* a : window_->findChildren<QAction*>()) {
            if (a->shortcut() == keys) return a;
        }
        return nullptr;
    }
    // A bright drawn star with no other object within 12 pixels.
    int isolatedStar(QPoint& at) {
        for (int i = 0; i < app_->visibleStarCount; ++i) {
            int x = 0, y = 0;
            if (!drawnPoint(*app_, ObjectKind::star, i, x, y)) continue;
            bool alone = true;
            for (int dy = -12; dy <= 12 && alone; dy += 3) {
                for (int dx = -12; dx <= 12 && alone; dx += 3) {
                    const SkyHit hit = hitTest(*app_, x + dx, y + dy, 0.0);
                    if (hit.object && !(hit.kind == ObjectKind::star && hit.index == i)) alone = false;
                }
            }
            if (!alone) continue;
            at = QPoint(x, y);
            return i;
        }
        return -1;
    }

    std::unique_ptr<AppState> app_;
    QFont font_;
    SkyBitmaps bitmaps_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(SkySelectionTest, AClickSelectsADragDoesNotAndTheRingIsOnlyOnTheScreen) {
    QPoint at;
    const int star = isolatedStar(at);
    ASSERT_GE(star, 0);
    const QImage before = sky()->grab().toImage();
    // The pointer resting on it names it; on empty sky nothing.
    EXPECT_EQ(window_->toolTipAt(at).toStdString(), objectTitle(*app_, ObjectKind::star, star));
    EXPECT_FALSE(window_->toolTipAt(at).isEmpty());
    EXPECT_TRUE(window_->toolTipAt(QPoint(app_->skyCentreX, app_->skyCentreY + 40)).isEmpty());

    // A press that moves further than a click does is a drag (up and down:
    // a sideways drag would turn the view).
    QTest::mousePress(sky(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(sky(), at + QPoint(0, 30));
    QTest::mouseRelease(sky(), Qt::LeftButton, Qt::NoModifier, at + QPoint(0, 30));
    EXPECT_FALSE(window_->selection().active);

    QTest::mouseClick(sky(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(window_->selection().active);
    EXPECT_EQ(window_->selection().picked, pickStar(star));
    QPoint centre;
    int radius = 0;
    ASSERT_TRUE(window_->selectionRing(centre, radius));
    EXPECT_EQ(centre, at);
    ASSERT_TRUE(window_->cardWindow() != nullptr);
    EXPECT_TRUE(window_->cardText().startsWith(QStringLiteral("Name: ")));

    // The ring is drawn over the picture and nowhere else.
    QApplication::processEvents();
    const QImage marked = sky()->grab().toImage();
    int changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) == marked.pixel(x, y)) continue;
            ++changed;
            EXPECT_LE(std::hypot(x - at.x(), y - at.y()), radius + 3.0) << x << "," << y;
        }
    }
    EXPECT_GT(changed, 10);

    // Escape clears it: the ring and the card go.
    QAction* escape = action(QKeySequence(Qt::Key_Escape));
    ASSERT_TRUE(escape != nullptr);
    escape->trigger();
    EXPECT_FALSE(window_->selection().active);
    EXPECT_FALSE(window_->cardWindow()->isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(sky()->grab().toImage() == before);
}

TEST_F(SkySelectionTest, FindTurnsTheViewCopyTakesTheCardAndEmptySkyGivesItsPlace) {
    std::vector<std::string> planetNames;
    for (const PlanetRecord& p : app_->planets) planetNames.emplace_back(p.name);
    const NameResolver resolver(app_->starNames, planetNames);
    const Resolution found = resolver.resolve("Sirius");
    ASSERT_EQ(found.matches.size(), 1u);
    window_->goToObject(found.matches.front());
    ASSERT_TRUE(waitForSky());
    QApplication::processEvents();

    // Looking at Sirius now, marked by the ring, the card beside it.
    const StarRecord& sirius = app_->starBlock[static_cast<std::size_t>(found.matches.front().index)];
    EXPECT_NEAR(app_->drawnSettings.viewAzimuth.radians(), sirius.azimuth, 1e-4);
    QPoint centre;
    int radius = 0;
    ASSERT_TRUE(window_->selectionRing(centre, radius));
    EXPECT_LE(std::abs(centre.x() - app_->skyCentreX), 1);
    const QPoint onScreen = sky()->mapToGlobal(centre);
    const QRect ring(onScreen.x() - radius, onScreen.y() - radius, 2 * radius + 1, 2 * radius + 1);
    ASSERT_TRUE(window_->cardWindow()->isVisible());
    EXPECT_FALSE(window_->cardWindow()->frameGeometry().intersects(ring));

    // Edit > Copy: the card's text, first line its name.
    QAction* copy = action(QKeySequence(QKeySequence::Copy));
    ASSERT_TRUE(copy != nullptr);
    copy->trigger();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Name: Sirius"))) << copied.toStdString();
    EXPECT_EQ(copied, window_->cardText());
    EXPECT_TRUE(copied.contains(QStringLiteral("Altitude: ")));

    // Below the horizon: the card says when it rises, and its button sets
    // the instant to then.
    const Resolution antares = resolver.resolve("Antares");
    ASSERT_EQ(antares.matches.size(), 1u);
    window_->goToObject(antares.matches.front());
    ASSERT_TRUE(waitForSky());
    EXPECT_TRUE(window_->cardText().contains(QStringLiteral("below the horizon; rises")));
    QPushButton* rise = nullptr;
    for (QPushButton* b : window_->cardWindow()->findChildren<QPushButton*>()) {
        if (b->text().contains(QStringLiteral("Rise"))) rise = b;
    }
    ASSERT_TRUE(rise != nullptr && rise->isVisible());
    const double before = julianFromDateTime(app_->currentSettings.gmtInstant);
    rise->click();
    ASSERT_TRUE(waitForSky());
    const double after = julianFromDateTime(app_->drawnSettings.gmtInstant);
    EXPECT_GT(after, before);
    EXPECT_LT(after, before + 1.0);
    // The card follows the new instant.
    QElapsedTimer clock;
    clock.start();
    while (!window_->cardText().contains(QStringLiteral("Instant: 2026/12/14")) && clock.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(window_->cardText().contains(QStringLiteral("Instant: 2026/12/14"))) << window_->cardText().toStdString();

    // Empty sky: a point with its coordinates and constellation.
    const int x = app_->skyCentreX - app_->skyRadius / 2;
    int y = app_->skyCentreY - app_->skyRadius / 3;
    while (hitTest(*app_, x, y).object) ++y;
    window_->skyClicked(QPoint(x, y));
    ASSERT_TRUE(window_->selection().active);
    EXPECT_EQ(window_->selection().picked.kind, PickKind::point);
    EXPECT_TRUE(window_->cardText().contains(QStringLiteral("Constellation: ")));
    ASSERT_TRUE(window_->selectionRing(centre, radius));
    EXPECT_LE(std::abs(centre.x() - x), 1);
    EXPECT_LE(std::abs(centre.y() - y), 1);
}

}  // namespace
}  // namespace nocturo

namespace nocturo {
namespace {

class FindDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!widgetApplication()) GTEST_SKIP() << "needs a widget application";
        std::string error;
        ASSERT_TRUE(loadStarNames(std::string(NOCTURO_SOURCE_DATADIR) + "/starnames.dat", names_, error))
            << error;
        resolver_ = std::make_unique<NameResolver>(
            names_, std::vector<std::string>{"Mercury", "Venus", "Earth", "Mars", "Jupiter",
                                             "Saturn", "Uranus", "Neptune", "Pluto"});
    }
    std::vector<StarName> names_;
    std::unique_ptr<NameResolver> resolver_;
};

// What is typed is looked up as it is typed; Enter takes the first name
// offered (or the one moved to), an unknown name says what is near.
TEST_F(FindDialogTest, TypeAheadThenEnter) {
    struct Case {
        const char* typed;
        int downs;             // Down presses before Enter
        const char* expected;  // the name chosen; "" for none
    };
    const Case cases[] = {
        {"betelgeuse", 0, "Betelgeuse"},
        {"BÉTELGEUSE", 0, "Betelgeuse"},
        {"leo", 0, "Leo"},
        {"leo", 1, "Leo Minor"},
        {"alf ori", 0, "Betelgeuse"},
        {"hr 2061", 0, "Betelgeuse"},
        {"mars", 0, "Mars"},
        {"betelguese", 0, ""},
    };
    for (const Case& c : cases) {
        FindDialog dialog(*resolver_, nullptr);
        std::vector<SkyObject> chosen;
        dialog.onChosen = [&](const SkyObject& o) { chosen.push_back(o); };
        dialog.start();
        auto* field = dialog.findChild<QLineEdit*>();
        ASSERT_TRUE(field != nullptr);
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        for (int i = 0; i < c.downs; ++i) QTest::keyClick(&dialog, Qt::Key_Down);
        QTest::keyClick(&dialog, Qt::Key_Return);
        if (*c.expected == '\0') {
            EXPECT_TRUE(chosen.empty()) << c.typed;
            EXPECT_TRUE(dialog.isVisible()) << c.typed;
            continue;
        }
        ASSERT_EQ(chosen.size(), 1u) << c.typed;
        EXPECT_EQ(chosen.front().name.rfind(c.expected, 0), 0u)
            << c.typed << " gave " << chosen.front().name;
        EXPECT_FALSE(dialog.isVisible()) << c.typed;
    }
}

}  // namespace
}  // namespace nocturo
