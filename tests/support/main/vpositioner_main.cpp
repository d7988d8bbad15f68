// vpositioner: the virtual positioner as a program, for trying the tool without
// a device. It opens a pseudo-terminal, prints the path the tool opens and, with
// --com N, points the tool's port COM N at it (settings group "Ports") until it
// ends (Ctrl+C or SIGTERM), when the previous setting is put back.
#include "virtual_positioner.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char** argv) {
    // SIGINT and SIGTERM are taken by sigwait() below; they are blocked before
    // any thread starts (Qt's or the positioner's), so every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QuorvinPelvo"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorvinPelvo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Virtual Pelvo positioner on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption com(
        QStringLiteral("com"),
        QStringLiteral("Point the tool's port COM<n> at the positioner while it runs."), QStringLiteral("n"));
    const QCommandLineOption polling(QStringLiteral("polling-address"),
                                     QStringLiteral("Polling address 0..63 (default 0)."),
                                     QStringLiteral("a"), QStringLiteral("0"));
    const QCommandLineOption echo(
        QStringLiteral("echo"),
        QStringLiteral("Send each request back before the reply, as a HART modem does."));
    const QCommandLineOption baud(
        QStringLiteral("baud"),
        QStringLiteral("Send replies at this line speed (e.g. 1200 as through a HART "
                       "modem); default: at once."),
        QStringLiteral("rate"), QStringLiteral("0"));
    parser.addOptions({com, polling, echo, baud});
    parser.process(app);

    bool ok = true;
    const int comNumber = parser.isSet(com) ? parser.value(com).toInt(&ok) : 0;
    if (!ok || comNumber < 0 || comNumber > 255) {
        std::fprintf(stderr, "vpositioner: --com needs a port number 1..255\n");
        return 2;
    }
    const int pollingAddress = parser.value(polling).toInt(&ok);
    if (!ok || pollingAddress < 0 || pollingAddress > 63) {
        std::fprintf(stderr, "vpositioner: --polling-address needs 0..63\n");
        return 2;
    }

    VirtualPositioner vp;
    VirtualPositioner::Identity identity = vp.identity();
    identity.pollingAddress = uint8_t(pollingAddress);
    vp.setIdentity(identity);
    const int lineBaud = parser.value(baud).toInt(&ok);
    if (!ok || lineBaud < 0) {
        std::fprintf(stderr, "vpositioner: --baud needs a positive rate\n");
        return 2;
    }
    vp.setLineBaud(lineBaud);
    if (parser.isSet(echo)) vp.setFault(VpFault::Echo);
    QString error;
    if (!vp.start(&error)) {
        std::fprintf(stderr, "vpositioner: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(vp.toolPath()));

    const QString key = QStringLiteral("Ports/COM%1").arg(comNumber);
    QVariant previous;
    if (comNumber > 0) {
        QSettings settings;
        previous = settings.value(key);
        settings.setValue(key, vp.toolPath());
        settings.sync();
        std::printf("COM%d -> %s (in %s)\n", comNumber, qPrintable(vp.toolPath()),
                    qPrintable(settings.fileName()));
    }
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    std::printf("%lld requests received\n", static_cast<long long>(vp.journalCount()));
    std::fflush(stdout);
    vp.stop();
    if (comNumber > 0) {
        QSettings settings;
        if (previous.isValid())
            settings.setValue(key, previous);
        else
            settings.remove(key);
    }
    return 0;
}
