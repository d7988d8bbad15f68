/*
 * Turns the positioner's journal into short strings that tests compare as lists, and runs the main
 * window against the positioner. requests(), writes() and exchanges() share two formatters, and
 * downloadReads() builds its expected list in the form requests() gives. Fixture::start() resets
 * global state, starts the positioner, maps the port and only then loads the window.
 */
#include "mainroad_fixture.h"

#include "model/dsmodule_catalogue.h"
#include "console/startup_seams.h"
#include "link/interlock.h"
#include "model/program_state.h"

#include <QSettings>
#include <QTimer>
#include <bit>
#include <optional>

namespace MainRoad {

namespace {

// A negative parameter number means the request has none: "131/7" with one, "12" without.
QString requestText(const VpRequest& r) {
    return r.parameterNumber >= 0 ? QStringLiteral("%1/%2").arg(r.command).arg(r.parameterNumber)
                                  : QString::number(r.command);
}

// "cmd/par=value" of a parameter write; none for any other request.
std::optional<QString> writeText(const VpRequest& r) {
    // The value starts at data byte 2, so anything shorter than three bytes is not reported as a
    // write.
    if ((r.command != 128 && r.command != 130 && r.command != 132) || r.data.size() < 3) return std::nullopt;
    const QByteArray& d = r.data;
    QString value;
    if (r.command == 132) {
        value = QString::number(uint8_t(d.at(2)));
    } else if (d.size() >= 6) {
        // Four bytes, highest first. The uint8_t casts stop bytes above 0x7F from being
        // sign-extended. For command 128 the bytes 41 20 00 00 are the float 10; for 130, FF FF FF
        // FE is -2.
        const uint32_t raw = (uint32_t(uint8_t(d.at(2))) << 24) | (uint32_t(uint8_t(d.at(3))) << 16) |
                             (uint32_t(uint8_t(d.at(4))) << 8) | uint32_t(uint8_t(d.at(5)));
        value = r.command == 128 ? QString::number(std::bit_cast<float>(raw)) : QString::number(int32_t(raw));
    }
    // A 128 or 130 write with fewer than four value bytes still appears, with nothing after the
    // equals sign.
    return QStringLiteral("%1/%2=%3").arg(r.command).arg(r.parameterNumber).arg(value);
}

} // namespace

QStringList requests(const QList<VpRequest>& journal) {
    QStringList out;
    for (const VpRequest& r : journal)
        out << requestText(r);
    return out;
}

QStringList requests(const VirtualPositioner& vp) {
    return requests(vp.journal());
}

QStringList writes(const QList<VpRequest>& journal) {
    QStringList out;
    for (const VpRequest& r : journal)
        if (const std::optional<QString> w = writeText(r)) out << *w;
    return out;
}

QStringList exchanges(const QList<VpRequest>& journal) {
    QStringList out;
    for (const VpRequest& r : journal)
        out << writeText(r).value_or(requestText(r));
    return out;
}

// Walks indexes 0 to 91 in order, as the list order matters in a comparison. Command 0 marks an
// index that is not read. Indexes 0 to 85 are read for every minor, which with 12 and 13 makes 88
// entries; minor 2 adds 86 to 89 for 92, and minor 3 adds 90 and 91 for 94.
QStringList downloadReads(int minor) {
    const auto in = [](int i, std::initializer_list<std::pair<int, int>> ranges) {
        for (const auto& [a, b] : ranges)
            if (i >= a && i <= b) return true;
        return false;
    };
    QStringList out{QStringLiteral("12"), QStringLiteral("13")};
    for (int i = 0; i < 92; ++i) {
        int command = 0;
        if (i <= 5)
            command = 129;
        else if (in(i, {{6, 17},
                        {27, 38},
                        {40, 41},
                        {43, 43},
                        {47, 47},
                        {49, 66},
                        {68, 69},
                        {72, 73},
                        {75, 78}}))
            command = 131;
        else if (in(i, {{18, 26},
                        {39, 39},
                        {42, 42},
                        {44, 46},
                        {48, 48},
                        {67, 67},
                        {70, 71},
                        {74, 74},
                        {79, 82},
                        {84, 85}}))
            command = 133;
        else if (i == 83)
            command = 135;
        else if (i >= 86 && i <= 89)
            command = minor >= 2 ? 131 : 0;
        else if (i == 90)
            command = minor >= 3 ? 131 : 0;
        else if (i == 91)
            command = minor >= 3 ? 133 : 0;
        // The index is the place in the table, not the number sent, so it is translated first.
        if (command) out << QStringLiteral("%1/%2").arg(command).arg(DSModule::GetHARTParNum(int16_t(i)));
    }
    return out;
}

// The tool path is read after the start has succeeded; a failed start leaves the setting
// untouched.
bool startOnCom(VirtualPositioner& vp, int com, QString* error) {
    if (!vp.start(error)) return false;
    QSettings().setValue(QStringLiteral("Ports/COM%1").arg(com), vp.toolPath());
    return true;
}

Fixture::Fixture() = default;

// The window goes first, while the positioner at the other end of its port still runs.
Fixture::~Fixture() {
    m_window.reset(); // the window releases the link objects
    General::SetInterlockHost(nullptr);
    vp.stop();
}

// The variable belongs to the whole process, so it stays set for later tests until a call with 0
// or less removes it.
void Fixture::useReplyTimeout(int ms) {
    if (ms > 0)
        qputenv("TARLIX_REPLY_TIMEOUT_MS", QByteArray::number(ms));
    else
        qunsetenv("TARLIX_REPLY_TIMEOUT_MS");
}

bool Fixture::start(bool autoComm, QString* error) {
    // Program state and start-up seams are global and would otherwise carry over from an earlier
    // fixture.
    resetProgramState();
    StartupSeams::reset();
    if (!m_dir.isValid()) {
        if (error) *error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!startOnCom(vp, VpCom, error)) return false;

    m_window = std::make_unique<frmMain>();
    frmMain::StartupEnvironment env = frmMain::DefaultStartupEnvironment();
    const QString log = m_dir.filePath(QStringLiteral("Tarlix.log"));
    env.logFilePath = [log] { return log; };
    // Takes the dialog's place by writing the choices straight into the program state, as if the
    // user had confirmed them.
    env.showCommDialog = [this, autoComm](QWidget*) {
        ProgramState& s = programState();
        s.CommSetupCancelled = false;
        s.ComMode = comMode;
        s.ComPortNumber = VpCom;
        s.AutoCommEnabled = autoComm;
    };
    env.showWarning = [error](QWidget*, const QString&, const QString& text) {
        if (error) *error = text;
    };
    // Does nothing, so that start-up asking to end the process does not end the test program; the
    // port handle below decides the result.
    env.endProcess = [] {};
    m_window->setStartupEnvironment(env);
    m_window->Form_Load();
    m_window->TimerRefresh->stop();
    if (programState().ComPortHandle < 0) {
        // A warning already stored in error says more than this general text, so it is kept. The
        // caller's string should be empty at the start.
        if (error && error->isEmpty()) *error = QStringLiteral("port did not open");
        return false;
    }
    return true;
}

} // namespace MainRoad
