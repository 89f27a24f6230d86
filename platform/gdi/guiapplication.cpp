// The Qt application the drawing layer needs for fonts, made on demand.
#include "platform/gdi/gdi.h"

#include <QGuiApplication>

namespace nocturo::gdi {

void ensureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "nocturo";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // lives as long as the program
}

}  // namespace nocturo::gdi
