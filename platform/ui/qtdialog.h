// Modal dialogs built from templates, turning what the user does into the
// messages a dialog procedure expects.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QVector>

#include "platform/ui/dialogitems.h"
#include "platform/ui/dialogtemplate.h"

class QLineEdit;
class QAbstractButton;
class QComboBox;

namespace nocturo::ui {

// Dialog units to pixels through the dialog font's base units.
struct DialogUnits {
    int baseX = 6;   // average character width
    int baseY = 13;  // character height
    int x(int du) const { return (du * baseX + 2) / 4; }
    int y(int du) const { return (du * baseY + 4) / 8; }
};
DialogUnits dialogUnitsFor(const QFont& font);

class TemplateDialog : public QDialog, public DialogItems {
public:
    TemplateDialog(QWidget* owner, const DialogTemplate& dialogTemplate, DialogProcedure procedure,
                   const QPixmap& icon = QPixmap());
    ~TemplateDialog() override;

    // Runs modally; returns the value the procedure ended the dialog with
    // (IDCANCEL if the dialog went away without one).
    int run();

    // DialogItems
    void setItemText(int id, const std::string& text) override;
    std::string itemText(int id, int maxCount) override;
    void checkRadioButton(int firstId, int lastId, int checkId) override;
    void checkDlgButton(int id, bool checked) override;
    bool isDlgButtonChecked(int id) override;
    void enableItem(int id, bool enabled) override;
    void comboAddString(int id, const std::string& text, int data) override;
    void comboSelectData(int id, int data) override;
    int comboSelectedData(int id) override;
    void messageBox(const std::string& title, const std::string& text) override;
    void endDialog(int result) override;

    QWidget* control(int id) const { return controls_.value(id); }

    // Moves the dialog's place by this many pixels from the template's, for
    // a dialog that must leave part of the owner's client area in view.
    void setPlacementShift(const QPoint& shift) { shift_ = shift; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void send(int message, int id, int code);
    void commitEdit(QLineEdit* edit);
    void commitCombo(QComboBox* combo);
    void commitFocusedEdit();
    void buttonPressed(int id);
    void build(const DialogTemplate& t, const QPixmap& icon);
    QWidget* entryFocus(int index) const;
    void focusFirstStop();
    bool moveInRadioGroup(QAbstractButton* button, bool forward);
    QWidget* mnemonicTarget(int boxIndex) const;
    bool dragEvent(QEvent* event);

    // The controls in template order, with what keyboard navigation needs.
    struct Entry {
        QWidget* widget = nullptr;
        ControlKind kind = ControlKind::LeftText;
        bool tabStop = false;
        int group = -1;  // radio buttons in an unbroken run share a group
        QRect box;       // dialog units
    };
    QVector<Entry> entries_;
    QHash<QWidget*, int> entryIndex_;
    QHash<QWidget*, int> groupBoxes_;  // group box -> its entry index

    DialogProcedure procedure_;
    QHash<int, QWidget*> controls_;
    QHash<QLineEdit*, int> editIds_;
    QHash<QComboBox*, int> comboIds_;  // combo boxes with a text field
    struct ArrowLink {
        int scrollId = -1;
        bool vertical = true;
    };
    QHash<QLineEdit*, ArrowLink> editArrows_;
    QPoint origin_;
    QPoint shift_;
    bool dragging_ = false;
    QPoint dragOffset_;
    int result_ = IDCANCEL;
    bool ended_ = false;
    bool sending_ = false;
};

int runTemplateDialog(QWidget* owner, const DialogTemplate& dialogTemplate,
                      DialogProcedure procedure, const QPixmap& icon = QPixmap());

}  // namespace nocturo::ui
