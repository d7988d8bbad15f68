/*
 * Lets tests drive the link code without a window and read back what it did. FakeLinkHost answers
 * from plain fields and records questions and mode choices, while RecordingLink notes the port
 * handle and passes the exchange on to the real link. useFreshLogFile() points the program state
 * at a new file, and logEntries() reads whichever file that state names at the time.
 */
#include "link_fixture.h"

#include "link/eventlist.h"
#include "model/program_state.h"
#include "link/util.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

void FakeLinkHost::SetLongAddressText(const QString& text) {
    RecordingPacketHost::SetLongAddressText(text);
    // An empty text leaves the hook armed for the next real address.
    if (!text.isEmpty() && onLongAddressStored) {
        const auto run = std::move(onLongAddressStored);
        // Cleared before the call, so that an address stored from inside the hook does not run it
        // again and the hook may arm a successor. The move alone does not promise an empty
        // function.
        onLongAddressStored = nullptr;
        run();
    }
}

QString FakeLinkHost::HARTModeText() const {
    return modeIndex == 0 ? QStringLiteral("Time Management")
                          : QStringLiteral("Time Management (Performance)");
}

void FakeLinkHost::SelectHARTMode(int index) {
    modeIndex = index;
    selectedModes.append(index);
}

bool FakeLinkHost::AskYesNoCancel(const QString& title, const QString& text) {
    questions.append({title, text});
    return answerYes;
}

// The handle is noted before the exchange, so failed exchanges are listed too.
// StaleInputDiscarded() adds nothing, which keeps the list at one entry per exchange.
int RecordingLink::SendReceive(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply,
                               int32_t& replyLen, int32_t capacity, int16_t timingMode) {
    handles.append(handle);
    return real_.SendReceive(handle, request, requestLen, reply, replyLen, capacity, timingMode);
}

int RecordingLink::SendReceiveCom(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply,
                                  int32_t& replyLen, int32_t capacity) {
    handles.append(handle);
    return real_.SendReceiveCom(handle, request, requestLen, reply, replyLen, capacity);
}

int32_t RecordingLink::StaleInputDiscarded(int32_t handle, uint8_t* bytes, int32_t capacity) {
    return real_.StaleInputDiscarded(handle, bytes, capacity);
}

namespace LinkFixture {

namespace {
QTemporaryDir* g_logDir = nullptr;
int g_logCount = 0;

// The log file's date and time follow the locale: as many blank-separated words as
// the locale's short form has.
int dateWords() {
    return int(Util::DateTimeText(QDateTime::currentDateTime()).split(u' ', Qt::SkipEmptyParts).size());
}

// The text of a log line that starts an entry, or a null string for a line that
// continues the entry before it (a text that holds a line end of its own).
QString entryText(const QString& line, int words) {
    static const QRegularExpression dateLike(QStringLiteral("^\\S*\\d\\S*\\s"));
    if (!dateLike.match(line).hasMatch()) return QString();
    // Drops the leading date and time words. With two of them, "14/03/24 09:05 War: text" becomes
    // "War: text".
    return line.section(u' ', words);
}
} // namespace

void useFreshLogFile() {
    if (!g_logDir) g_logDir = new QTemporaryDir(); // lives until the test process ends
    programState().LogFilePath = g_logDir->filePath(QStringLiteral("Tarlix-%1.log").arg(++g_logCount));
}

QStringList logEntries() {
    QFile file(programState().LogFilePath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString all = QString::fromUtf8(file.readAll());
    const int words = dateWords();
    QStringList entries;
    for (const QString& line : all.split(QStringLiteral("\r\n"))) {
        // Splitting leaves an empty piece after the final line end; it is no entry.
        if (line.isEmpty()) continue;
        const QString text = entryText(line, words);
        // Null, not empty, marks a continuation: a dated line with no text still starts an entry.
        // The isEmpty() test keeps last() from being called on an empty list.
        if (!text.isNull() || entries.isEmpty())
            entries.append(text);
        else
            entries.last() += QStringLiteral("\r\n") + line;
    }
    return entries;
}

QStringList eventTexts() {
    QStringList texts;
    const EventList& list = eventList();
    for (int row = 0; row < list.count(); ++row) {
        // "War: yyyy-mm-dd hh:mm:ss text"
        const QString line = list.line(row);
        // Keeps the five characters of "War: " and skips 20: ten of date, a blank, eight of time,
        // a blank.
        texts.append(line.left(5) + line.mid(5 + 20));
    }
    return texts;
}

// The exchange runs only if Prepare() accepts the command; the error class is read either way.
int16_t identifyOnce(clsPacket& packet, const QString& pollingAddress) {
    if (packet.Prepare(0, 0, QString())) {
        packet.Complete(0, pollingAddress, false);
        packet.SendRec(0, pollingAddress, false);
    }
    return packet.GetError();
}

void configurePort(int n, const QString& path) {
    QSettings settings;
    const QString key = QStringLiteral("Ports/COM%1").arg(n);
    if (path.isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, path);
    settings.sync();
}

} // namespace LinkFixture
