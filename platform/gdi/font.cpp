#include "platform/gdi/font.h"

#include <algorithm>

#include <QFontMetrics>
#include <QString>

namespace nocturo::gdi {

int textAdvance(const Font& font, const std::string& text) {
    return QFontMetrics(font).horizontalAdvance(QString::fromStdString(text));
}

int textWidth(const Font& font, const std::string& text) {
    const QFontMetrics fm(font);
    const QString s = QString::fromStdString(text);
    return std::max(fm.horizontalAdvance(s), fm.boundingRect(s).right() + 1);
}

}  // namespace nocturo::gdi
