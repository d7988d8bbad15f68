/*
 * Turns the bits of four status words into text lines and gathers them in one shared buffer until
 * the last word publishes them through the registered host. Decoding is kept apart from that
 * state: the table lookup and the lamp colours depend only on their arguments, while the
 * ShowStatus functions own the buffer and the remembered word 2. The words must arrive in the
 * order 1 to 4, because word 3 is filtered by the word 2 stored just before it and word 4 ends the
 * round.
 */
#include "model/dsmodule_status.h"

namespace DSModule {

namespace {

// Ends each buffered line, the last one included, so the published text closes with a line break.
const QString kLineEnd = QStringLiteral("\r\n");

// Lines of the named bits of each word; the bits after them are spares.
const char* const kWord1Bits[] = {
    "Error [latched] - user configuration has been reset",
    "Error [latched] - user configuration data failed recovery",
    "Error [latched] - factory settings have been reset",
    "Error [latched] - factory settings were corrupt at power on",
    "Error [latched] - a watchog timeout caused the last system reset",
    "Error [latched] - system has not been configured (perhaps first power on?)",
    "Error [latched] - system is uncalibrated",
    "Error [latched] - the pot has not been linearised",
};

// A string's position is its bit number, here and in the other tables, so a new line may only go
// at the end, where it replaces the first spare bit.
const char* const kWord2Bits[] = {
    "Error [instantaneous] - too close physical limits",
    "Error [instantaneous] - position encoder out of range",
    "Error [instantaneous] - DP sensor out of range",
    "Error [instantaneous] - supply pres sensor out of range",
    "Error [instantaneous] - portA sensor out of range",
    "Error [instantaneous] - supply pressure < min pressure",
    "Error [instantaneous] - |error|=>5% for =>10seconds",
};

const char* const kWord3Bits[] = {
    "Error [latched] - too close physical limits",   "Error [latched] - position encoder out of range",
    "Error [latched] - DP sensor out of range",      "Error [latched] - supply pressure sensor out of range",
    "Error [latched] - portA sensor out of range",   "Error [latched] - supply pressure < min pressure",
    "Error [latched] - |error|=>5% for =>10seconds",
};

const char* const kWord4Bits[] = {
    "Status - setpoint is being clamped (lower clamp)",
    "Status - setpoint is being clamped (upper clamp)",
    "Status - cut off is active",
    "Status - cut off is active",
    "Status - the DP clamp is active",
    "Status - system not in service",
    "Status - position <= limit 1",
    "Status - position => limit 2",
    "Status - Digital In 1 is on",
    "Status - Digital In 2 is on",
    "Status - Digital Out 1 is on",
    "Status - Digital Out 2 is on",
    "Status - digital input has activated system override",
};

// View of one bit table; it points at the static arrays above and owns nothing.
struct WordTable {
    const char* const* named;
    int namedCount;
    // One less than the word number: word 2 has spare lines starting with "Spare1_".
    int spareWord; // n of "Spare<n>_<bit>"
    bool filterByInstErrors;
};

// N comes from the array itself, so the count follows when a table grows.
template <std::size_t N>
constexpr WordTable wordTable(const char* const (&named)[N], int spareWord, bool filter) {
    return {named, int(N), spareWord, filter};
}

// Bits past the named ones get a generated line with a two-digit bit number: bit 7 of word 2 gives
// "Spare1_07 - available for future expansion".
QString bitLine(const WordTable& table, int bit) {
    if (bit < table.namedCount) return QString::fromLatin1(table.named[bit]);
    return QStringLiteral("Spare%1_%2 - available for future expansion")
        .arg(table.spareWord)
        .arg(bit, 2, 10, QLatin1Char('0'));
}

QString g_buffer;
int32_t g_lastInstErrors = 0;
// Not owned: the host must outlive its registration, or be replaced with nullptr first.
StatusHost* g_host = nullptr;

void appendLines(const QStringList& lines) {
    for (const QString& line : lines)
        AddStatusInfo(line);
}

} // namespace

QStringList StatusWordLines(int16_t word, int32_t value, int16_t nbytes, int32_t lastInstErrors) {
    WordTable table{};
    switch (word) {
    case 1:
        table = wordTable(kWord1Bits, 0, false);
        break;
    case 2:
        table = wordTable(kWord2Bits, 1, false);
        break;
    case 3:
        table = wordTable(kWord3Bits, 2, true);
        break;
    case 4:
        table = wordTable(kWord4Bits, 3, false);
        break;
    default:
        return {};
    }
    // Any width other than 2 is read as one byte, so higher bits of the value yield no lines.
    const int bits = nbytes == 2 ? 16 : 8;
    QStringList lines;
    for (int bit = 0; bit < bits; ++bit) {
        const int32_t mask = int32_t(1) << bit;
        if ((value & mask) == 0) continue;
        // Word 3 value 5 (bits 0 and 2) with last word 2 value 4 (bit 2) leaves only the line of
        // bit 0. Bits 8 and up are never filtered.
        if (table.filterByInstErrors && bit < 8 && (lastInstErrors & mask) != 0) continue;
        lines.append(bitLine(table, bit));
    }
    return lines;
}

// The order of the result must match DigitalLamp, which indexes it. Example: 0x0500 has bits 8 and
// 10 set, so In1 is green, Out1 yellow and the other two black.
std::array<LampColour, kDigitalLampCount> DigitalLampColours(int32_t word4) {
    auto lamp = [word4](int bit, LampColour on) { return (word4 & (int32_t(1) << bit)) ? on : kLampOff; };
    return {lamp(8, kLampInputOn), lamp(9, kLampInputOn), lamp(10, kLampOutputOn), lamp(11, kLampOutputOn)};
}

void SetStatusHost(StatusHost* host) {
    g_host = host;
}

void ShowStatusWord(int16_t word, int32_t value, int16_t nbytes) {
    switch (word) {
    case 1:
        ShowStatus_ST0(value, nbytes);
        break;
    case 2:
        ShowStatus_ST1(value, nbytes);
        break;
    case 3:
        ShowStatus_ST2(value, nbytes);
        break;
    case 4:
        ShowStatus_ST3(value, nbytes);
        break;
    default:
        break;
    }
}

// Clearing here also drops lines left by a round that never reached word 4.
void ShowStatus_ST0(int32_t value, int16_t nbytes) {
    ClearStatusInfo();
    appendLines(StatusWordLines(1, value, nbytes, g_lastInstErrors));
}

void ShowStatus_ST1(int32_t value, int16_t nbytes) {
    appendLines(StatusWordLines(2, value, nbytes, g_lastInstErrors));
    // Stored whole, after decoding, as the filter for the next word 3; a word 2 without errors
    // stores 0, and word 3 is then shown in full.
    g_lastInstErrors = value;
}

void ShowStatus_ST2(int32_t value, int16_t nbytes) {
    appendLines(StatusWordLines(3, value, nbytes, g_lastInstErrors));
}

void ShowStatus_ST3(int32_t value, int16_t nbytes) {
    appendLines(StatusWordLines(4, value, nbytes, g_lastInstErrors));
    // The lamp bits 8 to 11 lie in the second byte, so a one-byte word leaves the lamps as they
    // were.
    if (nbytes == 2 && g_host != nullptr) {
        const auto colours = DigitalLampColours(value);
        for (int lamp = 0; lamp < kDigitalLampCount; ++lamp)
            g_host->SetLampColour(DigitalLamp(lamp), colours[std::size_t(lamp)]);
    }
    if (g_host != nullptr) {
        const QString calib = g_host->CalibStatusFieldText();
        if (!calib.isEmpty()) AddStatusInfo(calib);
        const QString tune = g_host->TuneStatusFieldText();
        if (!tune.isEmpty()) AddStatusInfo(tune);
    }
    // Must stay last, since it empties the buffer and anything added later would miss this round's
    // text.
    ShowStatusInfo();
}

void ClearStatusInfo() {
    g_buffer.clear();
}

void AddStatusInfo(const QString& text) {
    g_buffer += text + kLineEnd;
}

// The buffer is emptied even without a host, so unpublished lines don't pile up from round to
// round.
void ShowStatusInfo() {
    if (g_host != nullptr) g_host->SetStatusInfoText(g_buffer);
    g_buffer.clear();
}

QString StatusInfoBuffer() {
    return g_buffer;
}

int32_t LastInstErrors() {
    return g_lastInstErrors;
}

// The registered host stays in place, and its text box and lamps are not touched.
void ResetStatusWords() {
    g_buffer.clear();
    g_lastInstErrors = 0;
}

} // namespace DSModule
