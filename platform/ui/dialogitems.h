// What a dialog procedure sees of its dialog: the items it reads and writes,
// in the terms of the classic dialog interface. The Qt dialogs implement it;
// tests use a small fake, so no procedure needs a display.
#pragma once

#include <cstdint>
#include <string>

namespace nocturo::ui {

// Messages and notification codes (the classic values).
enum : int {
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
};
enum : int {
    EN_KILLFOCUS = 0x0200,
    CBN_SELCHANGE = 1,
    CBN_KILLFOCUS = 4,  // a combo box whose text was typed in loses the focus
    BN_CLICKED = 0,
};
enum : int {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_ENDSCROLL = 8,
};
enum : int { IDOK = 1, IDCANCEL = 2 };

// One message to a dialog procedure. For WM_COMMAND: id is the control and
// code its notification. For WM_HSCROLL/WM_VSCROLL: code is the scroll code
// and id the scroll bar's control id.
struct DialogMessage {
    int message = 0;
    int id = 0;
    int code = 0;
};

class DialogItems {
public:
    virtual ~DialogItems() = default;

    // For a combo box with a text field, its text.
    virtual void setItemText(int id, const std::string& text) = 0;          // SetDlgItemText
    virtual std::string itemText(int id, int maxCount = 39) = 0;          // GetDlgItemText: at most maxCount-1 chars
    virtual void checkRadioButton(int firstId, int lastId, int checkId) = 0;  // checkId outside the range clears all
    virtual void checkDlgButton(int id, bool checked) = 0;                 // CheckDlgButton
    virtual bool isDlgButtonChecked(int id) = 0;
    virtual void enableItem(int id, bool enabled) = 0;                      // EnableWindow(GetDlgItem)

    // Combo box: entries carry a number (the record they stand for), so the
    // choice stays right whatever order the list shows them in.
    virtual void comboAddString(int id, const std::string& text, int data) = 0;
    virtual void comboSelectData(int id, int data) = 0;  // -1 clears the selection
    virtual int comboSelectedData(int id) = 0;           // -1 when nothing is selected

    // A modal message over the dialog, with an OK button (MessageBox).
    virtual void messageBox(const std::string& title, const std::string& text) = 0;

    virtual void endDialog(int result) = 0;               // EndDialog
};

// A dialog procedure: 1 when it handled the message, 0 otherwise.
using DialogProcedure = std::int16_t (*)(DialogItems& dialog, const DialogMessage& message);

}  // namespace nocturo::ui
