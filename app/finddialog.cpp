#include "app/finddialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace nocturo {

namespace {
constexpr std::size_t kShownNames = 40;
}

FindDialog::FindDialog(const NameResolver& resolver, QWidget* parent)
    : QDialog(parent), resolver_(resolver) {
    setWindowTitle(tr("Find"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("&Name (a star, a planet, the Sun, the Moon, a constellation):"), this);
    layout->addWidget(label);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(tr("Betelgeuse, alpha Ori, 58 Ori, HR 2061, Mars, Leo"));
    label->setBuddy(field_);
    layout->addWidget(field_);
    list_ = new QListWidget(this);
    list_->setMinimumHeight(180);
    layout->addWidget(list_, 1);
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    layout->addWidget(message_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Go To"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { choose(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(field_, &QLineEdit::textEdited, this, [this] { typed(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { choose(); });
    resize(380, 320);
}

void FindDialog::start() {
    field_->clear();
    list_->clear();
    shown_.clear();
    message_->clear();
    show();
    raise();
    activateWindow();
    field_->setFocus();
}

void FindDialog::typed() {
    const std::string text = field_->text().toStdString();
    shown_ = resolver_.complete(text, kShownNames);
    list_->clear();
    message_->clear();
    for (const SkyObject& o : shown_) list_->addItem(QString::fromStdString(o.name));
    if (!shown_.empty()) list_->setCurrentRow(0);
}

void FindDialog::choose() {
    const std::string text = field_->text().toStdString();
    SkyObject chosen;
    bool found = false;
    const int row = list_->currentRow();
    if (row >= 0 && static_cast<std::size_t>(row) < shown_.size()) {
        chosen = shown_[static_cast<std::size_t>(row)];
        found = true;
    } else if (!text.empty()) {
        const Resolution r = resolver_.resolve(text);
        if (r.matches.size() == 1) {
            chosen = r.matches.front();
            found = true;
        } else if (r.matches.size() > 1) {
            // Several objects have this name: let the user pick one.
            shown_ = r.matches;
            list_->clear();
            for (const SkyObject& o : shown_) list_->addItem(QString::fromStdString(o.name));
            list_->setCurrentRow(0);
            message_->setText(tr("Several objects have this name: choose one."));
            return;
        } else {
            QStringList near;
            for (const std::string& s : r.suggestions) near << QString::fromStdString(s);
            message_->setText(near.isEmpty() ? tr("Nothing is called \"%1\".").arg(field_->text())
                                             : tr("Nothing is called \"%1\". Did you mean: %2?")
                                                   .arg(field_->text(), near.join(tr(", "))));
            return;
        }
    }
    if (!found) return;
    accept();
    if (onChosen) onChosen(chosen);
}

void FindDialog::keyPressEvent(QKeyEvent* event) {
    // Up and down move through the names while typing goes on in the field.
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && list_->count() > 0) {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        list_->setCurrentRow(std::clamp(list_->currentRow() + step, 0, list_->count() - 1));
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace nocturo
