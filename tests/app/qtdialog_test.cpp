// The template dialogs turn what the user does into the messages a dialog
// procedure expects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <vector>

#include "platform/ui/qtdialog.h"

using namespace nocturo::ui;

namespace {

std::vector<DialogMessage> received;
int endOnCommand = -1;  // the procedure ends the dialog on this command id

std::int16_t recordingProcedure(DialogItems& dialog, const DialogMessage& m) {
    received.push_back(m);
    if (m.message == WM_COMMAND && m.id == endOnCommand) dialog.endDialog(m.id);
    return 1;
}

DialogTemplate sampleTemplate() {
    DialogTemplate t;
    t.name = "SAMPLE";
    t.width = 100;
    t.height = 80;
    t.controls = {
        {-1, ControlKind::CentredText, "Sample", 4, 0, 92, 10, false},
        {11, ControlKind::Edit, "", 8, 14, 48, 12, true},
        {12, ControlKind::VScrollArrows, "", 60, 12, 8, 16, false},
        {21, ControlKind::RadioButton, "&First", 8, 32, 60, 12, true},
        {1, ControlKind::DefPushButton, "&OK", 4, 60, 32, 12, true},
        {2, ControlKind::PushButton, "&Cancel", 44, 60, 32, 12, true},
    };
    return t;
}

class TemplateDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "qtdialog_test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            GTEST_SKIP() << "needs a widget application";
        }
        received.clear();
        endOnCommand = -1;
    }

    static bool sawMessage(int message, int id, int code) {
        for (const DialogMessage& m : received) {
            if (m.message == message && m.id == id && m.code == code) return true;
        }
        return false;
    }
};

TEST_F(TemplateDialogTest, UpAndDownInAnEditStepItsArrows) {
    TemplateDialog dialog(nullptr, sampleTemplate(), recordingProcedure);
    auto* edit = qobject_cast<QLineEdit*>(dialog.control(11));
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_TRUE(sawMessage(WM_VSCROLL, 12, SB_LINEUP));
    EXPECT_TRUE(sawMessage(WM_VSCROLL, 12, SB_LINEDOWN));
    EXPECT_TRUE(sawMessage(WM_VSCROLL, 12, SB_ENDSCROLL));
}

TEST_F(TemplateDialogTest, TypedTextCountsBeforeTheButton) {
    endOnCommand = IDOK;
    TemplateDialog dialog(nullptr, sampleTemplate(), recordingProcedure);
    auto* edit = qobject_cast<QLineEdit*>(dialog.control(11));
    QTest::keyClicks(edit, "42");
    qobject_cast<QPushButton*>(dialog.control(IDOK))->click();
    ASSERT_GE(received.size(), 2u);
    // The edit's loss of focus comes first, then OK.
    const DialogMessage& kill = received[received.size() - 2];
    EXPECT_EQ(kill.message, WM_COMMAND);
    EXPECT_EQ(kill.id, 11);
    EXPECT_EQ(kill.code, EN_KILLFOCUS);
    EXPECT_EQ(received.back().id, IDOK);
    EXPECT_EQ(dialog.itemText(11, 39), "42");
}

TEST_F(TemplateDialogTest, AnUntouchedFieldIsNotReadBack) {
    TemplateDialog dialog(nullptr, sampleTemplate(), recordingProcedure);
    dialog.setItemText(11, "45\xC2\xB0 0.1' N");
    qobject_cast<QPushButton*>(dialog.control(IDCANCEL))->click();
    EXPECT_FALSE(sawMessage(WM_COMMAND, 11, EN_KILLFOCUS));
}

TEST_F(TemplateDialogTest, PlainRadioButtonsWaitForTheProcedure) {
    TemplateDialog dialog(nullptr, sampleTemplate(), recordingProcedure);
    auto* radio = qobject_cast<QRadioButton*>(dialog.control(21));
    radio->click();
    EXPECT_TRUE(sawMessage(WM_COMMAND, 21, BN_CLICKED));
    EXPECT_FALSE(radio->isChecked());  // the procedure did not check it
    dialog.checkRadioButton(21, 21, 21);
    EXPECT_TRUE(radio->isChecked());
}

TEST_F(TemplateDialogTest, EscapeAsksTheProcedureToCancel) {
    TemplateDialog dialog(nullptr, sampleTemplate(), recordingProcedure);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(sawMessage(WM_COMMAND, IDCANCEL, BN_CLICKED));
}

TEST_F(TemplateDialogTest, ComboEntriesKeepTheirRecordNumbers) {
    DialogTemplate t = sampleTemplate();
    t.controls.push_back({221, ControlKind::DropDownList, "", 8, 44, 80, 60, true});
    TemplateDialog dialog(nullptr, t, recordingProcedure);
    dialog.comboAddString(221, "toronto", 0);
    dialog.comboAddString(221, "Athens", 1);
    dialog.comboAddString(221, "Zurich", 2);
    dialog.comboSelectData(221, 0);
    EXPECT_EQ(dialog.comboSelectedData(221), 0);
    dialog.comboSelectData(221, -1);
    EXPECT_EQ(dialog.comboSelectedData(221), -1);
}

}  // namespace
