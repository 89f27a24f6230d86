// Nocturo: the desktop planetarium, or with --render / --positions, the same
// sky painted to a file without a window.
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <clocale>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "app/renderer.h"

namespace {

// Qt's note that it picked a runtime folder of its own says nothing a user
// of this program can act on; everything else goes through as usual.
QtMessageHandler defaultHandler = nullptr;
void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (defaultHandler) defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    defaultHandler = qInstallMessageHandler(filterMessages);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (nocturo::wantsRenderer(args)) {
        // No window: the offscreen platform needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return nocturo::runRenderer(args);
    }
    return nocturo::runDesktop(argc, argv, args);
}
