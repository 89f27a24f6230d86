// The Save As question for a picture file, as the main window and the Tonight
// window ask it.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace nocturo {

// One entry of the dialog's type list: its label ("PNG picture (*.png)") and
// the ending a bare name takes with it ("png").
struct PictureFileType {
    QString label;
    QString suffix;
};

// Qt's own dialog, opened in the folder with the file name proposed and the
// first type chosen. A name typed with .png, .svg or .pdf (any case) keeps
// it whatever the type; a bare name takes the chosen type's ending before the
// dialog asks about replacing a file; a name with another ending takes it
// after, and the question is asked again about the real name. Returns the
// name, or an empty string when the user cancels; chosen is the index of the
// type chosen.
QString askPictureFileName(QWidget* parent, const QString& title, const QString& folder,
                           const QString& proposed, const QList<PictureFileType>& types,
                           int& chosen);

}  // namespace nocturo
