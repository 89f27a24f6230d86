// Nocturo: the desktop planetarium, or with --render / --positions, the same
// sky painted to a file without a window.
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "app/renderer.h"

int main(int argc, char** argv) {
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
