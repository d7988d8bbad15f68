// Tarlix: the main window is the start object. Form Load does the whole start-up,
// "Select Communication" included; from then on the program ends only through the
// exit tick of the main window, which ends the event loop.
#include "console/frmmain.h"
#include "console/general_versions.h"
#include "console/window_fit.h"
#include "console/window_hosts.h"
#include "link/interlock.h"

#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <cstdio>

namespace {

const char* const kUsage =
    "Usage: tarlix [--help | --version]\n"
    "\n"
    "Service tool for the Pelvo valve positioner (HART over a serial port: RS232 or a\n"
    "HART modem). Without an option it opens \"Select Communication\".\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and end\n"
    "      --version  print the tool version and end\n"
    "\n"
    "Qt's own options (for example -platform, -style) are passed on to Qt.\n";

} // namespace

int main(int argc, char** argv) {
    // --help and --version answer before any window system is needed (a terminal, a
    // script); the first of them on the command line decides.
    for (int i = 1; i < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == "--version") {
            std::printf("tarlix %s\n", qPrintable(General::ToolVersionText()));
            return 0;
        }
    }
    QApplication app(argc, argv);
    // The per-user settings: ~/.config/QuorvinPelvo/QuorvinPelvo.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("QuorvinPelvo"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorvinPelvo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARLIX_VERSION));
    // Closing windows never ends the program by itself: the exit tick does.
    app.setQuitOnLastWindowClosed(false);

    Console::InstallWindowHosts();
    frmMain window;
    window.Form_Load();
    if (window.ProcessEnded()) return 0;
    // After a start-up failure the exit tick follows shortly; the window stays hidden.
    if (!General::ExitBegun()) {
        // A screen too small for the window (or a large scale factor) gets a smaller
        // window whose content scrolls.
        WindowFit::FitToScreen(window);
        window.show();
        window.activateWindow();
    }
    return app.exec();
}
