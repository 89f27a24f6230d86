// The busy pointer appears only for work that keeps the user waiting, never
// for the steps of an animation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>

#include "app/busypointer.h"

namespace nocturo {
namespace {

class BusyPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "busypointer_test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            GTEST_SKIP() << "needs a widget application";
        }
    }
    static bool waitCursorShown() {
        return QApplication::overrideCursor() != nullptr &&
               QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
};

TEST_F(BusyPointerTest, AnimationFramesNeverShowIt) {
    BusyPointer busy;
    // Frame after frame, each longer than the delay in all: no pointer change.
    for (int frame = 0; frame < 3; ++frame) {
        busy.workStarted(true);
        EXPECT_FALSE(busy.pending());
        QTest::qWait(BusyPointer::kDelayMs / 2 + 20);
        busy.workEnded();
    }
    EXPECT_FALSE(busy.shown());
    EXPECT_FALSE(waitCursorShown());
}

TEST_F(BusyPointerTest, ShortWorkLeavesThePointerAlone) {
    BusyPointer busy;
    for (int i = 0; i < 3; ++i) {
        busy.workStarted(false);
        busy.workStarted(false);  // later slices of the same work change nothing
        QTest::qWait(BusyPointer::kDelayMs / 4);
        busy.workEnded();
    }
    QTest::qWait(BusyPointer::kDelayMs + 50);
    EXPECT_FALSE(busy.shown());
    EXPECT_FALSE(waitCursorShown());
}

TEST_F(BusyPointerTest, LongWorkShowsItOnceUntilItEnds) {
    BusyPointer busy;
    busy.workStarted(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return busy.shown(); }, 5 * BusyPointer::kDelayMs));
    EXPECT_TRUE(waitCursorShown());
    busy.workStarted(false);  // more slices: still one override, not a stack
    busy.workEnded();
    EXPECT_FALSE(busy.shown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace nocturo
