// The template dialogs turn what the user does into the messages a dialog
// procedure expects.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

#include "platform/ui/qtdialog.h"

using namespace nocturo::ui;

namespace {

// Every message given to either procedure, in order; cleared in SetUp and before each step a test
// checks.
std::vector<DialogMessage> received;
// SetUp resets this to -1 for each test.
int endOnCommand = -1;  // the procedure ends the dialog on this command id

// Records each message and ends the dialog with the command's id when it matches endOnCommand;
// returns 1 for every message.
std::int16_t recordingProcedure(DialogItems& dialog, const DialogMessage& m) {
    received.push_back(m);
    if (m.message == WM_COMMAND && m.id == endOnCommand) dialog.endDialog(m.id);
    return 1;
}

// Each control: id, kind, text, x, y, width and height in dialog units, and whether it is a tab
// stop. Edit 11 sits beside the arrows with id 12, which receive its Up and Down. "&" marks a
// mnemonic letter.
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
            // Static because QApplication requires argc and argv to stay valid for its whole life;
            // the application is never deleted and is shared by every test in the process.
            static int argc = 1;
            static char name[] = "qtdialog_test";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        // An application created elsewhere without widgets cannot show dialogs, so the test is
        // skipped.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            GTEST_SKIP() << "needs a widget application";
        }
        received.clear();
        endOnCommand = -1;
    }

    // True when any recorded message matches message, id and code all three.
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
    // One Up and one Down give a line-up, a line-down and an end-scroll, all addressed to the
    // arrows, not to the edit.
    EXPECT_TRUE(sawMessage(WM_VSCROLL, 12, SB_LINEUP));
    EXPECT_TRUE(sawMessage(WM_VSCROLL, 12, SB_LINEDOWN));
    EXPECT_TRUE(sawMessage(WM_VSCROLL, 12, SB_ENDSCROLL));
}

TEST_F(TemplateDialogTest, TypedTextCountsBeforeTheButton) {
    // With OK as the end command, the click below closes the dialog.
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
    // Text set by the program, with the edit never focused: closing sends no kill-focus for it.
    dialog.setItemText(11, "45\xC2\xB0 0.1' N");
    qobject_cast<QPushButton*>(dialog.control(IDCANCEL))->click();
    EXPECT_FALSE(sawMessage(WM_COMMAND, 11, EN_KILLFOCUS));
}

TEST_F(TemplateDialogTest, PlainRadioButtonsWaitForTheProcedure) {
    TemplateDialog dialog(nullptr, sampleTemplate(), recordingProcedure);
    auto* radio = qobject_cast<QRadioButton*>(dialog.control(21));
    // A plain radio button only reports the click; it is checked when the procedure calls
    // checkRadioButton.
    radio->click();
    EXPECT_TRUE(sawMessage(WM_COMMAND, 21, BN_CLICKED));
    EXPECT_FALSE(radio->isChecked());  // the procedure did not check it
    dialog.checkRadioButton(21, 21, 21);
    EXPECT_TRUE(radio->isChecked());
}

TEST_F(TemplateDialogTest, EscapeAsksTheProcedureToCancel) {
    TemplateDialog dialog(nullptr, sampleTemplate(), recordingProcedure);
    // Escape comes to the procedure as a click on Cancel.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(sawMessage(WM_COMMAND, IDCANCEL, BN_CLICKED));
}

TEST_F(TemplateDialogTest, ComboEntriesKeepTheirRecordNumbers) {
    DialogTemplate t = sampleTemplate();
    t.controls.push_back({221, ControlKind::DropDownList, "", 8, 44, 80, 60, true});
    TemplateDialog dialog(nullptr, t, recordingProcedure);
    // Each entry carries a data value; selection goes by that value, not by position, and -1
    // clears the selection.
    dialog.comboAddString(221, "toronto", 0);
    dialog.comboAddString(221, "Athens", 1);
    dialog.comboAddString(221, "Zurich", 2);
    dialog.comboSelectData(221, 0);
    EXPECT_EQ(dialog.comboSelectedData(221), 0);
    dialog.comboSelectData(221, -1);
    EXPECT_EQ(dialog.comboSelectedData(221), -1);
}

// A procedure that checks radio buttons as the real ones do: a click on
// 31..33 checks that one of the three.
std::int16_t radioProcedure(DialogItems& dialog, const DialogMessage& m) {
    // Checks the last button of 31 to 33 at WM_INITDIALOG, checks whichever of the three is
    // clicked, and ends the dialog on OK or Cancel.
    received.push_back(m);
    if (m.message == WM_INITDIALOG) dialog.checkRadioButton(31, 33, 33);
    if (m.message == WM_COMMAND && m.id >= 31 && m.id <= 33) dialog.checkRadioButton(31, 33, m.id);
    if (m.message == WM_COMMAND && (m.id == IDOK || m.id == IDCANCEL)) dialog.endDialog(m.id);
    return 1;
}

// A group box with a radio group and an edit, as the place and time dialogs
// have them; a second radio group without a tab stop; a check box.
DialogTemplate groupsTemplate() {
    DialogTemplate t;
    t.name = "GROUPS";
    t.width = 160;
    t.height = 130;
    // By their rectangles, radios 31 to 33 and edit 34 lie inside the Latitude box, and radios 41
    // and 42, neither a tab stop, inside the Mode box.
    t.controls = {
        {-1, ControlKind::CentredText, "Groups", 4, 0, 152, 10, false},
        {11, ControlKind::Edit, "", 8, 14, 48, 12, true},
        {-1, ControlKind::GroupBox, "L&atitude", 4, 30, 72, 70, false},
        {31, ControlKind::RadioButton, "&North", 8, 40, 64, 12, true},
        {32, ControlKind::RadioButton, "&Equator", 8, 52, 64, 12, false},
        {33, ControlKind::RadioButton, "&South", 8, 64, 64, 12, false},
        {34, ControlKind::Edit, "", 8, 80, 48, 12, true},
        {-1, ControlKind::GroupBox, "&Mode", 84, 30, 72, 40, false},
        {41, ControlKind::RadioButton, "&One", 88, 40, 64, 12, false},
        {42, ControlKind::RadioButton, "T&wo", 88, 52, 64, 12, false},
        {51, ControlKind::AutoCheckBox, "&Check", 88, 80, 64, 10, true},
        {1, ControlKind::DefPushButton, "&OK", 4, 110, 32, 12, true},
        {2, ControlKind::PushButton, "&Cancel", 44, 110, 32, 12, true},
    };
    return t;
}

void showAndActivate(QWidget& w) {
    // Key events and the focus reach only an active window; the wait's result is ignored, and the
    // checks that follow would fail anyway.
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w);
}

QWidget* focused() { return QApplication::focusWidget(); }

TEST_F(TemplateDialogTest, EnterPressesTheFocusedButtonAndTheDefaultFrameFollows) {
    TemplateDialog dialog(nullptr, sampleTemplate(), recordingProcedure);
    showAndActivate(dialog);
    auto* ok = qobject_cast<QPushButton*>(dialog.control(IDOK));
    auto* cancel = qobject_cast<QPushButton*>(dialog.control(IDCANCEL));
    auto* edit = qobject_cast<QLineEdit*>(dialog.control(11));
    // A focused push button becomes the default; focus on anything else gives the default back to
    // OK.
    cancel->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), cancel);
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_FALSE(ok->isDefault());
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_TRUE(sawMessage(WM_COMMAND, IDCANCEL, BN_CLICKED));
    EXPECT_FALSE(sawMessage(WM_COMMAND, IDOK, BN_CLICKED));

    // Away from the buttons, Enter presses the default button again.
    received.clear();
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    QTest::keyClick(edit, Qt::Key_Enter);
    EXPECT_TRUE(sawMessage(WM_COMMAND, IDOK, BN_CLICKED));
    EXPECT_FALSE(sawMessage(WM_COMMAND, IDCANCEL, BN_CLICKED));
}

TEST_F(TemplateDialogTest, ArrowsMoveTheCheckWithinItsRadioGroup) {
    TemplateDialog dialog(nullptr, groupsTemplate(), radioProcedure);
    showAndActivate(dialog);
    dialog.checkRadioButton(31, 33, 33);
    QWidget* south = dialog.control(33);
    south->setFocus(Qt::TabFocusReason);
    struct Step {
        Qt::Key key;
        int focusAndCheck;
    };
    // Arrows wrap within 31 to 33: from 33, Down goes to 31, Down to 32, Right to 33, Up to 32,
    // Left to 31 and Up wraps back to 33. Each move clicks the button, and radioProcedure then
    // checks it.
    const Step steps[] = {{Qt::Key_Down, 31}, {Qt::Key_Down, 32}, {Qt::Key_Right, 33},
                          {Qt::Key_Up, 32},   {Qt::Key_Left, 31}, {Qt::Key_Up, 33}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.focusAndCheck);
        received.clear();
        QTest::keyClick(focused(), step.key);
        EXPECT_EQ(focused(), dialog.control(step.focusAndCheck));
        EXPECT_TRUE(dialog.isDlgButtonChecked(step.focusAndCheck));
        EXPECT_TRUE(sawMessage(WM_COMMAND, step.focusAndCheck, BN_CLICKED));
        for (int id = 31; id <= 33; ++id) {
            if (id != step.focusAndCheck) {
                EXPECT_FALSE(dialog.isDlgButtonChecked(id)) << id;
            }
        }
    }
}

TEST_F(TemplateDialogTest, TabEntersARadioGroupAtItsCheckedButtonAndLeavesIt) {
    TemplateDialog dialog(nullptr, groupsTemplate(), radioProcedure);
    showAndActivate(dialog);
    dialog.checkRadioButton(31, 33, 32);
    dialog.control(11)->setFocus(Qt::TabFocusReason);
    // The group 41-42 has no tab stop and is passed over.
    const int forward[] = {32, 34, 51, IDOK, IDCANCEL, 11, 32};
    for (const int id : forward) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        EXPECT_EQ(focused(), dialog.control(id)) << id;
    }
    const int backward[] = {11, IDCANCEL, IDOK, 51, 34, 32};
    for (const int id : backward) {
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), dialog.control(id)) << id;
    }
    // A disabled stop is passed over too; Tab presses nothing.
    dialog.enableItem(51, false);
    dialog.control(34)->setFocus(Qt::TabFocusReason);
    received.clear();
    // From 34 the disabled 51 is passed over, so focus lands on OK, and no stop is clicked on the
    // way.
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), dialog.control(IDOK));
    for (const DialogMessage& m : received) {
        EXPECT_NE(m.code, BN_CLICKED) << m.id;
    }
}

TEST_F(TemplateDialogTest, AGroupMnemonicReachesTheFieldTypedIntoThere) {
    TemplateDialog dialog(nullptr, groupsTemplate(), radioProcedure);
    showAndActivate(dialog);
    dialog.control(11)->setFocus(Qt::TabFocusReason);
    // Alt+A is the Latitude box's mnemonic; it goes to the box's edit 34, not to its radios.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(focused(), dialog.control(34));
    // A group with no field: its radio group, at the checked button or the first.
    received.clear();
    // Alt+M on Mode, which has no edit: with nothing checked it goes to 41, and only moves the
    // focus, without clicking it.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(focused(), dialog.control(41));
    EXPECT_FALSE(sawMessage(WM_COMMAND, 41, BN_CLICKED));
    dialog.checkRadioButton(41, 42, 42);
    dialog.control(11)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog.windowHandle(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(focused(), dialog.control(42));
}

TEST_F(TemplateDialogTest, OnlyARealMoveOfTheFocusReadsAField) {
    TemplateDialog dialog(nullptr, sampleTemplate(), recordingProcedure);
    showAndActivate(dialog);
    auto* edit = qobject_cast<QLineEdit*>(dialog.control(11));
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, "4.2");
    // A context menu opening, another window taking the keyboard for a while.
    for (const Qt::FocusReason passing : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, passing);
        QApplication::sendEvent(edit, &out);
        EXPECT_FALSE(sawMessage(WM_COMMAND, 11, EN_KILLFOCUS)) << passing;
    }
    EXPECT_EQ(edit->text(), "4.2");
    // A real move to another control does report it.
    dialog.control(IDCANCEL)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(sawMessage(WM_COMMAND, 11, EN_KILLFOCUS));
}

TEST_F(TemplateDialogTest, DraggedByWhatIsNotAControl) {
    TemplateDialog dialog(nullptr, groupsTemplate(), radioProcedure);
    dialog.move(100, 100);
    showAndActivate(dialog);
    const DialogUnits du = dialogUnitsFor(dialog.font());
    // The bare face of the dialog, the inside of a group box, the heading.
    const QPoint grips[] = {QPoint(dialog.width() - 3, dialog.height() / 2),
                            QPoint(du.x(120), du.y(64)), QPoint(du.x(20), du.y(4))};
    for (const QPoint& grip : grips) {
        SCOPED_TRACE(grip.x());
        QWidget* under = dialog.childAt(grip);
        // childAt is null over the bare face, so the press then goes to the dialog itself; mapFrom
        // gives the point in the target's own coordinates.
        QWidget* target = under ? under : &dialog;
        const QPoint at = target->mapFrom(&dialog, grip);
        const QPoint before = dialog.pos();
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseMove(target, at + QPoint(30, 20));
        QTest::mouseRelease(target, Qt::LeftButton, {}, at + QPoint(30, 20));
        // Each drag moves the dialog by exactly the mouse's 30 by 20 pixels.
        EXPECT_EQ(dialog.pos(), before + QPoint(30, 20));
    }
    // A control keeps its own use of the mouse.
    for (const int id : {int{IDOK}, 11, 31}) {
        QWidget* control = dialog.control(id);
        const QPoint before = dialog.pos();
        QTest::mousePress(control, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseMove(control, QPoint(33, 23));
        QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(33, 23));
        // Dragging on OK, edit 11 or radio 31 leaves the dialog where it was.
        EXPECT_EQ(dialog.pos(), before) << id;
    }
}

// A combo box with a text field: letters and spaces are typed as they come
// (no list opens, no completion jumps to another entry); leaving it, or
// Enter, reports the typed text.
TEST_F(TemplateDialogTest, ATypedComboNameStaysAsTyped) {
    DialogTemplate t = sampleTemplate();
    // An editable DropDown. "New York" matches an entry; "Boston" shares "Bo" with Bogota and
    // Boise but must stay as typed. Keys come 30 ms apart.
    t.controls.insert(t.controls.begin() + 1, {221, ControlKind::DropDown, "", 8, 44, 80, 60, true});
    TemplateDialog dialog(nullptr, t, recordingProcedure);
    const char* names[] = {"New York", "Newcastle", "Yangon", "Bogota", "Boise"};
    for (int i = 0; i < 5; ++i) dialog.comboAddString(221, names[i], i);
    showAndActivate(dialog);
    auto* combo = qobject_cast<QComboBox*>(dialog.control(221));
    ASSERT_TRUE(combo->isEditable());
    combo->setFocus();
    received.clear();
    for (const char* typed : {"New York", "Boston"}) {
        SCOPED_TRACE(typed);
        dialog.setItemText(221, "");
        QTest::keyClicks(combo, typed, Qt::NoModifier, 30);
        EXPECT_EQ(dialog.itemText(221, 256), typed);
        EXPECT_FALSE(combo->view()->isVisible());
        // Typing adds no entries: the count stays at the five added.
        EXPECT_EQ(combo->count(), 5);
    }
    EXPECT_FALSE(sawMessage(WM_COMMAND, 221, CBN_SELCHANGE));
    // Tab away: the procedure reads the typed name.
    QTest::keyClick(combo, Qt::Key_Tab);
    EXPECT_TRUE(sawMessage(WM_COMMAND, 221, CBN_KILLFOCUS));
    EXPECT_EQ(dialog.itemText(221, 256), "Boston");
    // Enter presses OK after the typed name has been reported.
    combo->setFocus();
    QTest::keyClicks(combo, "x");
    received.clear();
    // Return reports the combo's kill-focus first and then OK, so the procedure reads "Bostonx"
    // before OK.
    QTest::keyClick(combo, Qt::Key_Return);
    ASSERT_TRUE(sawMessage(WM_COMMAND, IDOK, BN_CLICKED));
    ASSERT_TRUE(sawMessage(WM_COMMAND, 221, CBN_KILLFOCUS));
    EXPECT_EQ(received.front().id, 221);
    EXPECT_EQ(dialog.itemText(221, 256), "Bostonx");
    EXPECT_EQ(combo->count(), 5);

    // A choice shows its name; no choice, an empty field.
    dialog.comboSelectData(221, 3);
    // Selecting by data 3 shows that entry's name; -1 empties the field.
    EXPECT_EQ(dialog.itemText(221, 256), "Bogota");
    dialog.comboSelectData(221, -1);
    EXPECT_EQ(dialog.itemText(221, 256), "");
}

TEST_F(TemplateDialogTest, TheCityListDropsAboutADozenRows) {
    DialogTemplate t = sampleTemplate();
    t.controls.push_back({221, ControlKind::DropDownList, "", 8, 44, 80, 60, true});
    TemplateDialog dialog(nullptr, t, recordingProcedure);
    // 82 entries, far more than the popup's height can show at once.
    for (int i = 0; i < 82; ++i) dialog.comboAddString(221, "City " + std::to_string(100 + i), i);
    showAndActivate(dialog);
    auto* combo = qobject_cast<QComboBox*>(dialog.control(221));
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const int row = view->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    // The dropped list is between 10 and 14 rows high.
    EXPECT_LE(view->window()->height(), 14 * row);
    EXPECT_GE(view->window()->height(), 10 * row);
    combo->hidePopup();
}

TEST_F(TemplateDialogTest, TheIconIsShownWhole) {
    DialogTemplate t = sampleTemplate();
    // The icon control is 16 by 16 dialog units, while its pixmap is 32 by 32 pixels.
    t.controls.push_back({-1, ControlKind::Icon, "NOCTURO", 8, 24, 16, 16, false});
    QPixmap icon(32, 32);
    icon.fill(Qt::transparent);
    TemplateDialog dialog(nullptr, t, recordingProcedure, icon);
    QLabel* label = nullptr;
    for (QLabel* l : dialog.findChildren<QLabel*>()) {
        // The label holding a non-null pixmap; if several do, the last one found is kept.
        if (!l->pixmap().isNull()) label = l;
    }
    ASSERT_NE(label, nullptr);
    // The label must be at least the pixmap's size, so the icon is not cropped.
    EXPECT_GE(label->width(), 32);
    EXPECT_GE(label->height(), 32);
}

TEST_F(TemplateDialogTest, APlacementShiftMovesTheDialogFromItsTemplatePlace) {
    QWidget owner;
    owner.setGeometry(50, 60, 600, 400);
    owner.show();
    DialogTemplate t = sampleTemplate();
    t.x = 16;
    t.y = 16;
    TemplateDialog plain(&owner, t, recordingProcedure);
    plain.show();
    const DialogUnits du = dialogUnitsFor(plain.font());
    // The template's 16 by 16 dialog units are measured from the owner's client origin and mapped
    // to screen coordinates.
    EXPECT_EQ(plain.pos(), owner.mapToGlobal(QPoint(du.x(16), du.y(16))));
    TemplateDialog shifted(&owner, t, recordingProcedure);
    // The shift adds 90 pixels to the template place; it is set before show here.
    shifted.setPlacementShift(QPoint(90, 0));
    shifted.show();
    EXPECT_EQ(shifted.pos(), owner.mapToGlobal(QPoint(du.x(16) + 90, du.y(16))));
}

}  // namespace
