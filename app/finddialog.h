// Edit > Find...: type a name, see every object whose name starts so (case
// and accents ignored, exact matches first), Enter picks one.
#pragma once

#include <functional>
#include <vector>

#include <QDialog>

#include "catalog/resolver.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace nocturo {

class FindDialog : public QDialog {
public:
    FindDialog(const NameResolver& resolver, QWidget* parent);

    // Called with the object chosen; the dialog has closed by then.
    std::function<void(const SkyObject&)> onChosen;

    // Empties the field for the next search and shows the dialog.
    void start();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void typed();
    void choose();

    const NameResolver& resolver_;
    QLineEdit* field_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* message_ = nullptr;
    std::vector<SkyObject> shown_;
};

}  // namespace nocturo
