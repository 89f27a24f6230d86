#include "app/savedialog.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace nocturo {

namespace {

// The picture format a typed name asks for by its ending.
bool hasPictureEnding(const QString& name) {
    for (const char* ending : {".png", ".svg", ".pdf"}) {
        if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive)) return true;
    }
    return false;
}

QString tr(const char* text) { return QCoreApplication::translate("nocturo::SaveDialog", text); }

}  // namespace

QString askPictureFileName(QWidget* parent, const QString& title, const QString& folder,
                           const QString& proposed, const QList<PictureFileType>& types,
                           int& chosen) {
    chosen = 0;
    if (types.isEmpty()) return QString();
    QStringList labels;
    for (const PictureFileType& type : types) labels << type.label;
    const auto indexOf = [&labels](const QString& label) {
        return std::max<int>(0, static_cast<int>(labels.indexOf(label)));
    };
    // Qt's own dialog: it adds the type's ending to a bare name before it
    // asks about replacing a file, so the question is about the real name.
    QFileDialog dialog(parent, title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(labels);
    dialog.selectNameFilter(labels.constFirst());
    dialog.setDefaultSuffix(types.constFirst().suffix);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& label) {
        dialog.setDefaultSuffix(types.at(indexOf(label)).suffix);
    });
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    chosen = indexOf(dialog.selectedNameFilter());
    QString name = dialog.selectedFiles().constFirst();
    if (!hasPictureEnding(name)) {
        // Another ending (the dialog added none): the type's follows it, and
        // the question the dialog asked was not about this name.
        name += QLatin1Char('.') + types.at(chosen).suffix;
        if (QFileInfo::exists(name) &&
            QMessageBox::question(parent, title,
                                  tr("%1 already exists.\nDo you want to replace it?")
                                      .arg(QFileInfo(name).fileName())) != QMessageBox::Yes) {
            return QString();
        }
    }
    return name;
}

}  // namespace nocturo
