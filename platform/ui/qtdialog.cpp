#include "platform/ui/qtdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace nocturo::ui {

namespace {

// A small scroll bar used only for its two arrows: each press (and each
// auto-repeat) reports one line step, then the end of scrolling.
class ScrollArrows : public QWidget {
public:
    ScrollArrows(QWidget* parent, bool vertical, std::function<void(int)> report)
        : QWidget(parent), vertical_(vertical), report_(std::move(report)) {
        auto* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this))
                                : static_cast<QBoxLayout*>(new QHBoxLayout(this));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // Up and left lower the scroll position: SB_LINEUP; down and right: SB_LINEDOWN.
        first_ = makeButton(vertical ? Qt::UpArrow : Qt::LeftArrow, SB_LINEUP);
        second_ = makeButton(vertical ? Qt::DownArrow : Qt::RightArrow, SB_LINEDOWN);
        layout->addWidget(first_);
        layout->addWidget(second_);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const int k = e->key();
        if ((vertical_ && k == Qt::Key_Up) || (!vertical_ && k == Qt::Key_Left)) {
            step(SB_LINEUP);
        } else if ((vertical_ && k == Qt::Key_Down) || (!vertical_ && k == Qt::Key_Right)) {
            step(SB_LINEDOWN);
        } else {
            QWidget::keyPressEvent(e);
        }
    }

private:
    QToolButton* makeButton(Qt::ArrowType arrow, int code) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(b, &QToolButton::clicked, this, [this, code] { step(code); });
        return b;
    }
    void step(int code) {
        report_(code);
        report_(SB_ENDSCROLL);
    }

    bool vertical_;
    std::function<void(int)> report_;
    QToolButton* first_ = nullptr;
    QToolButton* second_ = nullptr;
};

// Combo entries sort by name without regard to case, as the list box would.
int sortedInsertPosition(QComboBox* combo, const QString& text) {
    int pos = 0;
    while (pos < combo->count() &&
           QString::compare(combo->itemText(pos), text, Qt::CaseInsensitive) <= 0) {
        ++pos;
    }
    return pos;
}

}  // namespace

DialogUnits dialogUnitsFor(const QFont& font) {
    const QFontMetrics fm(font);
    DialogUnits u;
    // The classic base units: the mean width of the letters and the line height.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The classic average letter width, widened by a quarter: today's widgets
    // put more room round their text (radio marks, edit frames) than the
    // classic ones the templates were laid out for.
    u.baseX = ((fm.horizontalAdvance(letters) / 26 + 1) / 2 * 5 + 2) / 4;
    if (u.baseX < 1) u.baseX = 1;
    u.baseY = fm.height();
    if (u.baseY < 1) u.baseY = 1;
    return u;
}

TemplateDialog::TemplateDialog(QWidget* owner, const DialogTemplate& t, DialogProcedure procedure,
                               const QPixmap& icon)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      procedure_(procedure) {
    setModal(true);
    setObjectName(QString::fromStdString(t.name));
    build(t, icon);
}

TemplateDialog::~TemplateDialog() = default;

void TemplateDialog::build(const DialogTemplate& t, const QPixmap& icon) {
    const DialogUnits du = dialogUnitsFor(font());
    QWidget* firstFocus = nullptr;
    QWidget* previousTab = nullptr;
    // The heading of the template doubles as the window title.
    for (const ControlTemplate& c : t.controls) {
        const QRect r(du.x(c.x), du.y(c.y), du.x(c.width), du.y(c.height));
        QWidget* w = nullptr;
        // Labels and buttons through the translator (the texts are their own
        // keys); what an edit field starts with is a value.
        const QString text = c.kind == ControlKind::Edit
                                 ? QString::fromStdString(c.text)
                                 : QCoreApplication::translate("nocturo::Dialog", c.text.c_str());
        switch (c.kind) {
            case ControlKind::CentredText:
            case ControlKind::LeftText: {
                auto* l = new QLabel(text, this);
                l->setTextFormat(Qt::PlainText);
                l->setAlignment(c.kind == ControlKind::CentredText ? Qt::AlignHCenter | Qt::AlignTop
                                                                   : Qt::AlignLeft | Qt::AlignTop);
                if (c.kind == ControlKind::CentredText && windowTitle().isEmpty() && c.y == 0) {
                    setWindowTitle(text);
                }
                w = l;
                break;
            }
            case ControlKind::GroupBox: {
                auto* g = new QGroupBox(text, this);
                g->setFocusPolicy(Qt::NoFocus);
                w = g;
                break;
            }
            case ControlKind::RadioButton: {
                auto* b = new QRadioButton(text, this);
                b->setAutoExclusive(false);
                const int id = c.id;
                // Plain radio buttons: the click is reported, the procedure checks.
                connect(b, &QRadioButton::clicked, this, [this, b, id](bool checked) {
                    b->setChecked(!checked);
                    buttonPressed(id);
                });
                w = b;
                break;
            }
            case ControlKind::AutoCheckBox: {
                auto* b = new QCheckBox(text, this);
                const int id = c.id;
                connect(b, &QCheckBox::clicked, this, [this, id] { buttonPressed(id); });
                w = b;
                break;
            }
            case ControlKind::Edit: {
                auto* e = new QLineEdit(text, this);
                e->setMaxLength(1000);
                e->installEventFilter(this);
                editIds_.insert(e, c.id);
                w = e;
                break;
            }
            case ControlKind::VScrollArrows:
            case ControlKind::HScrollArrows: {
                const bool vertical = c.kind == ControlKind::VScrollArrows;
                const int id = c.id;
                w = new ScrollArrows(this, vertical, [this, vertical, id](int code) {
                    send(vertical ? WM_VSCROLL : WM_HSCROLL, id, code);
                });
                break;
            }
            case ControlKind::DropDownList:
            case ControlKind::DropDown: {
                auto* combo = new QComboBox(this);
                combo->setEditable(c.kind == ControlKind::DropDown);
                if (combo->isEditable()) {
                    // What is typed stays as typed: no completion jumps to
                    // another name, Enter adds nothing to the list, and a
                    // space is a space.
                    combo->setInsertPolicy(QComboBox::NoInsert);
                    combo->setCompleter(nullptr);
                    combo->lineEdit()->setMaxLength(1000);
                    combo->installEventFilter(this);
                    combo->lineEdit()->installEventFilter(this);
                    comboIds_.insert(combo, c.id);
                }
                combo->setMaxVisibleItems(12);
                // A list of about a dozen rows with a scroll bar, in every style
                // (some would otherwise drop a list as tall as the screen).
                combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
                const int id = c.id;
                connect(combo, qOverload<int>(&QComboBox::activated), this,
                        [this, id](int) { send(WM_COMMAND, id, CBN_SELCHANGE); });
                // The template's height includes the dropped list; the closed box is one line.
                w = combo;
                break;
            }
            case ControlKind::DefPushButton:
            case ControlKind::PushButton: {
                auto* b = new QPushButton(text, this);
                // Enter presses the button that has the focus, and the default
                // frame moves to it, so the user sees which button Enter presses.
                b->setAutoDefault(true);
                b->setDefault(c.kind == ControlKind::DefPushButton);
                const int id = c.id;
                connect(b, &QPushButton::clicked, this, [this, id] { buttonPressed(id); });
                w = b;
                break;
            }
            case ControlKind::Icon: {
                auto* l = new QLabel(this);
                l->setPixmap(icon);
                w = l;
                break;
            }
        }
        if (c.kind == ControlKind::DropDownList || c.kind == ControlKind::DropDown) {
            w->setGeometry(r.x(), r.y(), r.width(), std::max(w->sizeHint().height(), du.y(12)));
        } else if (c.kind == ControlKind::Icon) {
            // The icon is shown whole, whatever the dialog font makes of its box.
            w->setGeometry(QRect(r.topLeft(), r.size().expandedTo(icon.deviceIndependentSize().toSize())));
        } else {
            w->setGeometry(r);
        }
        if (c.kind == ControlKind::GroupBox) w->lower();
        if (c.id >= 0) controls_.insert(c.id, w);
        {
            Entry entry;
            entry.widget = w;
            entry.kind = c.kind;
            entry.tabStop = c.tabStop;
            entry.box = QRect(c.x, c.y, c.width, c.height);
            if (c.kind == ControlKind::RadioButton) {
                const bool continues = !entries_.isEmpty() &&
                                       entries_.back().kind == ControlKind::RadioButton;
                entry.group = continues ? entries_.back().group : static_cast<int>(entries_.size());
                w->installEventFilter(this);
            }
            // What is not a control is where the dialog can be dragged.
            if (c.kind == ControlKind::GroupBox || c.kind == ControlKind::CentredText ||
                c.kind == ControlKind::LeftText || c.kind == ControlKind::Icon) {
                w->installEventFilter(this);
            }
            if (c.kind == ControlKind::GroupBox) groupBoxes_.insert(w, static_cast<int>(entries_.size()));
            entryIndex_.insert(w, static_cast<int>(entries_.size()));
            entries_.push_back(entry);
        }
        const bool focusable = c.kind != ControlKind::CentredText && c.kind != ControlKind::LeftText &&
                               c.kind != ControlKind::GroupBox && c.kind != ControlKind::Icon &&
                               c.kind != ControlKind::VScrollArrows &&
                               c.kind != ControlKind::HScrollArrows;
        if (focusable) {
            w->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            if (c.tabStop) {
                if (previousTab) setTabOrder(previousTab, w);
                previousTab = w;
                if (!firstFocus) firstFocus = w;
            }
        }
    }
    // The arrows beside an edit also answer Up and Down typed in the edit.
    for (std::size_t i = 0; i + 1 < t.controls.size(); ++i) {
        const ControlTemplate& next = t.controls[i + 1];
        if (t.controls[i].kind != ControlKind::Edit ||
            (next.kind != ControlKind::VScrollArrows && next.kind != ControlKind::HScrollArrows)) {
            continue;
        }
        if (auto* e = qobject_cast<QLineEdit*>(controls_.value(t.controls[i].id))) {
            editArrows_.insert(e, ArrowLink{next.id, next.kind == ControlKind::VScrollArrows});
        }
    }
    resize(du.x(t.width), du.y(t.height));
    origin_ = QPoint(du.x(t.x), du.y(t.y));
    if (firstFocus) firstFocus->setFocus(Qt::OtherFocusReason);
}

QWidget* TemplateDialog::entryFocus(int index) const {
    // A radio group is entered at its checked button.
    const Entry& e = entries_[index];
    if (e.group < 0) return e.widget;
    QWidget* first = nullptr;
    for (const Entry& m : entries_) {
        if (m.group != e.group || !m.widget->isEnabled()) continue;
        if (!first) first = m.widget;
        if (auto* b = qobject_cast<QAbstractButton*>(m.widget); b && b->isChecked()) return b;
    }
    return first;
}

bool TemplateDialog::focusNextPrevChild(bool next) {
    // Tab goes from tab stop to tab stop in template order; a radio group with
    // a tab stop is one stop, entered at its checked button.
    const int n = static_cast<int>(entries_.size());
    if (n == 0) return QDialog::focusNextPrevChild(next);
    const int current = entryIndex_.value(focusWidget(), -1);
    const int currentGroup = current >= 0 ? entries_[current].group : -1;
    QVector<bool> groupHasStop(n, false);
    for (const Entry& e : entries_) {
        if (e.group >= 0 && e.tabStop) groupHasStop[e.group] = true;
    }
    int i = current < 0 ? (next ? -1 : n) : current;
    for (int step = 0; step < n; ++step) {
        i = ((next ? i + 1 : i - 1) % n + n) % n;
        const Entry& e = entries_[i];
        if (!e.widget->isEnabled() || !e.widget->isVisibleTo(this)) continue;
        if (e.group >= 0) {
            if (e.group == currentGroup || !groupHasStop[e.group]) continue;
        } else if (!e.tabStop) {
            continue;
        }
        if (QWidget* target = entryFocus(i)) {
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void TemplateDialog::focusFirstStop() {
    const int current = entryIndex_.value(focusWidget(), -1);
    if (current < 0) return;
    if (QWidget* target = entryFocus(current); target && target != focusWidget()) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

bool TemplateDialog::moveInRadioGroup(QAbstractButton* button, bool forward) {
    // The arrows move the check within the group: the next button takes the
    // focus and is pressed, as the procedure expects of a click.
    const int at = entryIndex_.value(button, -1);
    if (at < 0 || entries_[at].group < 0) return false;
    const int group = entries_[at].group;
    QVector<int> members;
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_[i].group == group) members.push_back(i);
    }
    const int count = static_cast<int>(members.size());
    const int pos = static_cast<int>(members.indexOf(at));
    for (int step = 1; step < count; ++step) {
        const int i = members[((forward ? pos + step : pos - step) % count + count) % count];
        QWidget* w = entries_[i].widget;
        if (!w->isEnabled()) continue;
        w->setFocus(Qt::OtherFocusReason);
        const int id = controls_.key(w, -1);
        if (id >= 0) buttonPressed(id);
        return true;
    }
    return true;  // a group of one: the focus stays
}

QWidget* TemplateDialog::mnemonicTarget(int boxIndex) const {
    // The field the user types into in that box; else its radio group at the
    // checked button; else the first control in it.
    const QRect box = entries_[boxIndex].box;
    int firstRadio = -1;
    int firstControl = -1;
    for (int i = boxIndex + 1; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // A drop-down list's box holds its dropped list too: where it starts counts.
        if (!box.contains(e.box.topLeft()) || !e.widget->isEnabled()) continue;
        if (e.kind == ControlKind::Edit || e.kind == ControlKind::DropDownList ||
            e.kind == ControlKind::DropDown) {
            return e.widget;
        }
        if (e.kind == ControlKind::RadioButton && firstRadio < 0) firstRadio = i;
        if (firstControl < 0 && e.widget->focusPolicy() != Qt::NoFocus &&
            (e.kind == ControlKind::AutoCheckBox || e.kind == ControlKind::PushButton ||
             e.kind == ControlKind::DefPushButton)) {
            firstControl = i;
        }
    }
    if (firstRadio >= 0) return entryFocus(firstRadio);
    if (firstControl >= 0) return entries_[firstControl].widget;
    return nullptr;
}

bool TemplateDialog::dragEvent(QEvent* event) {
    auto* e = static_cast<QMouseEvent*>(event);
    const QPoint global = e->globalPosition().toPoint();
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (e->button() != Qt::LeftButton) return false;
            // The window manager moves the window where it can (it keeps to
            // its own rules of screen edges); elsewhere the dialog follows the
            // pointer itself.
            if (windowHandle() && windowHandle()->startSystemMove()) return true;
            dragging_ = true;
            dragOffset_ = global - pos();
            return true;
        case QEvent::MouseMove:
            if (!dragging_) return false;
            move(global - dragOffset_);
            return true;
        case QEvent::MouseButtonRelease:
            if (!dragging_ || e->button() != Qt::LeftButton) return false;
            dragging_ = false;
            return true;
        default:
            return false;
    }
}

void TemplateDialog::mousePressEvent(QMouseEvent* event) {
    if (!dragEvent(event)) QDialog::mousePressEvent(event);
}

void TemplateDialog::mouseMoveEvent(QMouseEvent* event) {
    if (!dragEvent(event)) QDialog::mouseMoveEvent(event);
}

void TemplateDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragEvent(event)) QDialog::mouseReleaseEvent(event);
}

void TemplateDialog::showEvent(QShowEvent* event) {
    // The template's position is relative to the owner's client area.
    if (QWidget* owner = parentWidget()) {
        QWidget* client = owner;
        if (auto* main = qobject_cast<QMainWindow*>(owner); main && main->centralWidget()) {
            client = main->centralWidget();
        }
        move(client->mapToGlobal(origin_ + shift_));
    }
    QDialog::showEvent(event);
}

void TemplateDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // A dialog frame and no title bar: a raised double border.
    QPainter p(this);
    const QRect r = rect();
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(palette().color(QPalette::Shadow));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(r.adjusted(2, 2, -3, -3));
}

int TemplateDialog::run() {
    send(WM_INITDIALOG, 0, 0);
    if (ended_) return result_;
    // The procedure has checked the radio buttons: a group that has the first
    // focus has it at its checked button.
    focusFirstStop();
    // A name shown in a combo box that has the first focus is replaced by
    // what is typed, not added to.
    if (auto* combo = qobject_cast<QComboBox*>(focusWidget()); combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
    }
    exec();
    return result_;
}

void TemplateDialog::send(int message, int id, int code) {
    if (ended_ || sending_) return;
    sending_ = true;
    DialogMessage m{message, id, code};
    procedure_(*this, m);
    sending_ = false;
    if (ended_) done(result_);
}

void TemplateDialog::commitEdit(QLineEdit* edit) {
    // Only a text the user changed is read back: leaving an untouched field
    // must not nudge its value through the rounding of its text form.
    if (!edit || !edit->isModified()) return;
    edit->setModified(false);
    send(WM_COMMAND, editIds_.value(edit), EN_KILLFOCUS);
}

void TemplateDialog::commitCombo(QComboBox* combo) {
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!edit || !edit->isModified()) return;
    edit->setModified(false);
    send(WM_COMMAND, comboIds_.value(combo), CBN_KILLFOCUS);
}

void TemplateDialog::commitFocusedEdit() {
    // Only the field being typed in can hold an unread change: every other
    // one was read when it lost the focus.
    const QList<QLineEdit*> edits = editIds_.keys();
    for (QLineEdit* e : edits) commitEdit(e);
    const QList<QComboBox*> combos = comboIds_.keys();
    for (QComboBox* c : combos) commitCombo(c);
}

void TemplateDialog::buttonPressed(int id) {
    // A value still being typed counts when a button is pressed (Enter included).
    commitFocusedEdit();
    send(WM_COMMAND, id, BN_CLICKED);
}

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* e = qobject_cast<QLineEdit*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (e && editArrows_.contains(e) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            // Up raises the value: the up arrow of a vertical bar, the right
            // arrow of a horizontal one. What was typed counts first.
            const ArrowLink link = editArrows_.value(e);
            commitEdit(e);
            const bool up = key == Qt::Key_Up;
            const int code = link.vertical ? (up ? SB_LINEUP : SB_LINEDOWN)
                                           : (up ? SB_LINERIGHT : SB_LINELEFT);
            send(link.vertical ? WM_VSCROLL : WM_HSCROLL, link.scrollId, code);
            send(link.vertical ? WM_VSCROLL : WM_HSCROLL, link.scrollId, SB_ENDSCROLL);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* b = qobject_cast<QRadioButton*>(watched);
        const auto* k = static_cast<QKeyEvent*>(event);
        const int key = k->key();
        if (b && (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == 0 &&
            (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left ||
             key == Qt::Key_Right)) {
            return moveInRadioGroup(b, key == Qt::Key_Down || key == Qt::Key_Right);
        }
    }
    if (event->type() == QEvent::Shortcut) {
        auto* w = static_cast<QWidget*>(watched);
        if (groupBoxes_.contains(w)) {
            if (QWidget* target = mnemonicTarget(groupBoxes_.value(w))) {
                target->setFocus(Qt::ShortcutFocusReason);
            }
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
        event->type() == QEvent::MouseButtonRelease) {
        auto* w = static_cast<QWidget*>(watched);
        const int at = entryIndex_.value(w, -1);
        if (at >= 0) {
            const ControlKind kind = entries_[at].kind;
            const bool bare = kind == ControlKind::GroupBox || kind == ControlKind::CentredText ||
                              kind == ControlKind::LeftText || kind == ControlKind::Icon;
            if (bare && dragEvent(event)) return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // Only a real move of the focus reads the field: a context menu or
        // another window taking the keyboard for a while leaves it as typed.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            auto* e = qobject_cast<QLineEdit*>(watched);
            if (e && editIds_.contains(e)) commitEdit(e);
            auto* combo = qobject_cast<QComboBox*>(watched);
            if (!combo && e) combo = qobject_cast<QComboBox*>(e->parentWidget());
            if (combo && comboIds_.contains(combo)) commitCombo(combo);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter presses the default button.
        for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
            auto* b = qobject_cast<QPushButton*>(it.value());
            if (b && b->isDefault() && b->isEnabled()) {
                buttonPressed(it.key());
                return;
            }
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void TemplateDialog::reject() {
    // Escape and the window's close button report Cancel; the procedure
    // decides whether that ends the dialog.
    commitFocusedEdit();
    send(WM_COMMAND, IDCANCEL, BN_CLICKED);
}

void TemplateDialog::setItemText(int id, const std::string& text) {
    QWidget* w = controls_.value(id);
    const QString t = QString::fromStdString(text);
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) {
        combo->setEditText(t);
        combo->lineEdit()->setModified(false);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(t);
        e->setModified(false);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(t);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(t);
    }
}

std::string TemplateDialog::itemText(int id, int maxCount) {
    QWidget* w = controls_.value(id);
    QString t;
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        t = combo->currentText();
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        t = e->text();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        t = l->text();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        t = b->text();
    }
    std::string s = t.toStdString();
    if (maxCount < 1) return {};
    if (s.size() > static_cast<std::size_t>(maxCount - 1)) s.resize(static_cast<std::size_t>(maxCount - 1));
    return s;
}

void TemplateDialog::checkRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        if (auto* b = qobject_cast<QAbstractButton*>(controls_.value(id))) b->setChecked(id == checkId);
    }
}

void TemplateDialog::checkDlgButton(int id, bool checked) {
    if (auto* b = qobject_cast<QAbstractButton*>(controls_.value(id))) b->setChecked(checked);
}

bool TemplateDialog::isDlgButtonChecked(int id) {
    auto* b = qobject_cast<QAbstractButton*>(controls_.value(id));
    return b && b->isChecked();
}

void TemplateDialog::enableItem(int id, bool enabled) {
    if (QWidget* w = controls_.value(id)) w->setEnabled(enabled);
}

void TemplateDialog::comboAddString(int id, const std::string& text, int data) {
    if (auto* combo = qobject_cast<QComboBox*>(controls_.value(id))) {
        const QString t = QString::fromStdString(text);
        combo->insertItem(sortedInsertPosition(combo, t), t, data);
        combo->setCurrentIndex(-1);
    }
}

void TemplateDialog::comboSelectData(int id, int data) {
    if (auto* combo = qobject_cast<QComboBox*>(controls_.value(id))) {
        const int index = data < 0 ? -1 : combo->findData(data);
        combo->setCurrentIndex(index);
        // The text field shows the choice, or nothing.
        if (QLineEdit* edit = combo->lineEdit()) {
            edit->setText(index < 0 ? QString() : combo->itemText(index));
            edit->setModified(false);
        }
    }
}

int TemplateDialog::comboSelectedData(int id) {
    auto* combo = qobject_cast<QComboBox*>(controls_.value(id));
    if (!combo || combo->currentIndex() < 0) return -1;
    bool ok = false;
    const int v = combo->currentData().toInt(&ok);
    return ok ? v : -1;
}

void TemplateDialog::messageBox(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TemplateDialog::endDialog(int result) {
    result_ = result;
    ended_ = true;
}

int runTemplateDialog(QWidget* owner, const DialogTemplate& t, DialogProcedure procedure,
                      const QPixmap& icon) {
    TemplateDialog dialog(owner, t, procedure, icon);
    return dialog.run();
}

}  // namespace nocturo::ui
