// The four device status words: the line of every bit, the word-3 filter, the
// round of words into the "SYSTEM STATUS" box and the digital lamps, on real
// widgets.
#include "console/status_boxes.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace DSModule;

namespace {

// The word number here counts from zero, so device word 2 appears as 1, while the bit is padded to
// two digits: spare(1, 15) gives "Spare1_15 - ..." and spare(0, 8) gives "Spare0_08 - ...".
QString spare(int word, int bit) {
    return QStringLiteral("Spare%1_%2 - available for future expansion")
        .arg(word)
        .arg(bit, 2, 10, QLatin1Char('0'));
}

// The main window's part of the status words. The box shows the buffer's
// lines; a text box keeps its line ends as "\n".
struct StatusWindow {
    QPlainTextEdit statusBox;
    QLineEdit calib36;
    QLineEdit tune37;
    QFrame lamps[kDigitalLampCount];
    StatusWidgetsHost host;

    // Host holds plain pointers to the sibling widgets, and the module is given the address of
    // host itself, so a window has to stay in place for as long as it is registered.
    StatusWindow() {
        host.statusBox = &statusBox;
        host.calibStatusField = &calib36;
        host.tuneStatusField = &tune37;
        for (int i = 0; i < kDigitalLampCount; ++i)
            host.lamps[std::size_t(i)] = &lamps[i];
        SetStatusHost(&host);
    }
    // The destructor body runs before the members are destroyed, so the module drops its pointer
    // while the widgets still exist.
    ~StatusWindow() { SetStatusHost(nullptr); }
    // The enumerator's value is the index into lamps, so the order of DigitalLamp has to match the
    // order in which the frames were handed to the host.
    QColor lamp(DigitalLamp which) const { return LampWidgetColour(&lamps[int(which)]); }
    void paintLamps(const QColor& colour) {
        for (QFrame& l : lamps)
            SetLampWidgetColour(&l, colour);
    }
};

// The order matters: word 1 starts the buffer afresh, word 2 sets the filter that word 3 is read
// through, and word 4 adds the closing lines, shows the box and empties the buffer.
void commandRound(int32_t w1, int32_t w2, int32_t w3, int32_t w4) {
    // Command 48: words 1 to 3 with one byte, word 4 with two.
    ShowStatusWord(1, w1, 1);
    ShowStatusWord(2, w2, 1);
    ShowStatusWord(3, w3, 1);
    ShowStatusWord(4, w4, 2);
}

// Black is a lamp that is off; a lit input is green and a lit output yellow.
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);

} // namespace

class TstStatusWords : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again before every data row. The buffer,
    // the last word 2 and the host are shared by the whole process, so without the reset one row's
    // filter could hide a word 3 line in the next.
    void init() {
        ResetStatusWords();
        SetStatusHost(nullptr);
    }

    void everyBitLine_data();
    void everyBitLine();
    void bitsInOrderLowestFirst();
    void word3FilteredByLastInstantaneous_data();
    void word3FilteredByLastInstantaneous();
    void lampColours_data();
    void lampColours();

    void roundListsInstantaneousOverLatched();
    void wideWord1AddsSpare();
    void lampsFollowWord4OnlyWithTwoBytes();
    void statusFieldsCloseTheRound();
    void bufferAcrossRounds();
};

// Builds 64 rows, 16 bits for each of the four words. A line's position in its list is its bit
// number, so inserting or removing an entry shifts every later expectation.
void TstStatusWords::everyBitLine_data() {
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("bit");
    QTest::addColumn<QString>("line");
    const QStringList word1 = {
        "Error [latched] - user configuration has been reset",
        "Error [latched] - user configuration data failed recovery",
        "Error [latched] - factory settings have been reset",
        "Error [latched] - factory settings were corrupt at power on",
        "Error [latched] - a watchog timeout caused the last system reset",
        "Error [latched] - system has not been configured (perhaps first power on?)",
        "Error [latched] - system is uncalibrated",
        "Error [latched] - the pot has not been linearised",
    };
    // Seven lines only, so bit 7 already falls through to "Spare1_07".
    const QStringList word2 = {
        "Error [instantaneous] - too close physical limits",
        "Error [instantaneous] - position encoder out of range",
        "Error [instantaneous] - DP sensor out of range",
        "Error [instantaneous] - supply pres sensor out of range",
        "Error [instantaneous] - portA sensor out of range",
        "Error [instantaneous] - supply pressure < min pressure",
        "Error [instantaneous] - |error|=>5% for =>10seconds",
    };
    // Bit for bit the same conditions as word 2, which is what lets word 2 mask this word. The
    // texts are not quite parallel (bit 3 reads "supply pressure" here, "supply pres" there), so
    // one list can't be derived from the other by swapping the tag.
    const QStringList word3 = {
        "Error [latched] - too close physical limits",
        "Error [latched] - position encoder out of range",
        "Error [latched] - DP sensor out of range",
        "Error [latched] - supply pressure sensor out of range",
        "Error [latched] - portA sensor out of range",
        "Error [latched] - supply pressure < min pressure",
        "Error [latched] - |error|=>5% for =>10seconds",
    };
    // Bits 2 and 3 share one text but need an entry each to keep the later lines on their bits.
    // Bits 8 to 11 are the digital inputs and outputs that also drive the lamps.
    const QStringList word4 = {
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
    const QStringList* named[] = {&word1, &word2, &word3, &word4};
    for (int word = 1; word <= 4; ++word) {
        const QStringList& lines = *named[word - 1];
        for (int bit = 0; bit < 16; ++bit) {
            // Past the end of the named lines the spare text is expected: word 4 has 13 lines, so
            // its bit 13 gives "Spare3_13".
            const QString line = bit < lines.size() ? lines[bit] : spare(word - 1, bit);
            QTest::addRow("word %d bit %d", word, bit) << word << bit << line;
        }
    }
}

// Each bit alone gives its one line with two bytes; with one byte, bits 8..15
// give nothing.
void TstStatusWords::everyBitLine() {
    QFETCH(int, word);
    QFETCH(int, bit);
    QFETCH(QString, line);
    const int32_t value = int32_t(1) << bit;
    // The last argument is the instantaneous word; zero leaves word 3 unfiltered, so its bits can
    // be checked like those of the others.
    QCOMPARE(StatusWordLines(int16_t(word), value, 2, 0), QStringList{line});
    QCOMPARE(StatusWordLines(int16_t(word), value, 1, 0), bit < 8 ? QStringList{line} : QStringList{});
}

void TstStatusWords::bitsInOrderLowestFirst() {
    // 0x8041 is bits 0, 6 and 15, so two named lines come first and the spare one last.
    QCOMPARE(StatusWordLines(2, 0x8041, 2, 0),
             (QStringList{"Error [instantaneous] - too close physical limits",
                          "Error [instantaneous] - |error|=>5% for =>10seconds", spare(1, 15)}));
    // Bits above the word's width are never read.
    QCOMPARE(StatusWordLines(1, 0x10000, 2, 0), QStringList{});
    // Word numbers outside 1 to 4 give no lines, even with all 16 bits set.
    QCOMPARE(StatusWordLines(0, 0xFFFF, 2, 0), QStringList{});
    QCOMPARE(StatusWordLines(5, 0xFFFF, 2, 0), QStringList{});
    // The filter can only take lines away: with word 3 at zero, a full filter adds nothing.
    QCOMPARE(StatusWordLines(3, 0, 2, 0xFFFF), QStringList{});
}

void TstStatusWords::word3FilteredByLastInstantaneous_data() {
    QTest::addColumn<int>("word3");
    QTest::addColumn<int>("nbytes");
    QTest::addColumn<int>("instantaneous");
    QTest::addColumn<QStringList>("lines");
    // 0x05 is bits 0 and 2; the filter 0x04 removes bit 2 and leaves the line of bit 0.
    QTest::newRow("same bit filtered")
        << 0x05 << 1 << 0x04 << QStringList{"Error [latched] - too close physical limits"};
    QTest::newRow("all low bits filtered") << 0xFF << 1 << 0xFF << QStringList{};
    // Bit 7 is a spare in both words, yet it is filtered like the named ones.
    QTest::newRow("bit 7 filtered") << 0x80 << 1 << 0x80 << QStringList{};
    QTest::newRow("other bits kept") << 0x02 << 1 << 0x01
                                     << QStringList{"Error [latched] - position encoder out of range"};
    // Bit 8 is set in both words and its line still appears, because the filter reaches only bits
    // 0 to 7.
    QTest::newRow("high bits never filtered") << 0x0100 << 2 << 0x0100 << QStringList{spare(2, 8)};
    QTest::newRow("no instantaneous")
        << 0x40 << 1 << 0 << QStringList{"Error [latched] - |error|=>5% for =>10seconds"};
}

void TstStatusWords::word3FilteredByLastInstantaneous() {
    QFETCH(int, word3);
    QFETCH(int, nbytes);
    QFETCH(int, instantaneous);
    QFETCH(QStringList, lines);
    QCOMPARE(StatusWordLines(3, word3, int16_t(nbytes), instantaneous), lines);

    // The same through the words: word 2 sets the filter for word 3.
    ShowStatusWord(1, 0, 1);
    ShowStatusWord(2, instantaneous, 2);
    // The remembered value keeps its high byte, as the 0x0100 row shows; it is the filtering that
    // ignores those bits.
    QCOMPARE(LastInstErrors(), int32_t(instantaneous));
    // Drops the lines word 2 has just added but not the remembered filter, so the buffer below
    // holds word 3's lines alone.
    ClearStatusInfo();
    ShowStatusWord(3, word3, int16_t(nbytes));
    // Every line in the buffer ends with "\r\n", the last one too. An empty list needs its own
    // case, since joining it and adding the ending would expect a lone line end.
    QCOMPARE(StatusInfoBuffer(), lines.isEmpty() ? QString() : lines.join("\r\n") + "\r\n");
}

void TstStatusWords::lampColours_data() {
    QTest::addColumn<int>("word4");
    QTest::addColumn<QList<QColor>>("colours"); // In1, In2, Out1, Out2
    QTest::newRow("none") << 0 << QList<QColor>{kBlack, kBlack, kBlack, kBlack};
    QTest::newRow("in 1") << 0x0100 << QList<QColor>{kGreen, kBlack, kBlack, kBlack};
    QTest::newRow("in 2") << 0x0200 << QList<QColor>{kBlack, kGreen, kBlack, kBlack};
    QTest::newRow("out 1") << 0x0400 << QList<QColor>{kBlack, kBlack, kYellow, kBlack};
    QTest::newRow("out 2") << 0x0800 << QList<QColor>{kBlack, kBlack, kBlack, kYellow};
    // Bits outside 8 to 11 have no effect on the lamps, so all 16 bits set gives the same colours
    // as 0x0F00 would.
    QTest::newRow("all") << 0xFFFF << QList<QColor>{kGreen, kGreen, kYellow, kYellow};
    QTest::newRow("low byte only") << 0x00FF << QList<QColor>{kBlack, kBlack, kBlack, kBlack};
}

void TstStatusWords::lampColours() {
    QFETCH(int, word4);
    QFETCH(QList<QColor>, colours);
    const auto got = DigitalLampColours(word4);
    QCOMPARE(QList<QColor>(got.begin(), got.end()), colours);
}

// One command-48 reply with word 2 = 0x04 and word 3 = 0x05: the latched DP
// sensor error is not repeated under the instantaneous one.
void TstStatusWords::roundListsInstantaneousOverLatched() {
    StatusWindow window;
    // The old text must be gone afterwards, which shows that a round replaces the box's content
    // and doesn't append to it.
    window.statusBox.setPlainText(QStringLiteral("old"));
    commandRound(0, 0x04, 0x05, 0);
    QCOMPARE(window.statusBox.toPlainText(), QStringLiteral("Error [instantaneous] - DP sensor out of range\n"
                                                            "Error [latched] - too close physical limits\n"));
    QCOMPARE(StatusInfoBuffer(), QString());
    // Showing the round empties the buffer but leaves the filter value standing.
    QCOMPARE(LastInstErrors(), 0x04);
}

void TstStatusWords::wideWord1AddsSpare() {
    StatusWindow window;
    // 0x100 is bit 8, just outside a single byte, so nothing is added until the same value comes
    // with two bytes.
    ShowStatusWord(1, 0x100, 1);
    QCOMPARE(StatusInfoBuffer(), QString());
    ShowStatusWord(1, 0x100, 2);
    QCOMPARE(StatusInfoBuffer(), QStringLiteral("Spare0_08 - available for future expansion\r\n"));
    // Word 4 has no bit set here, but its arrival alone is enough to show what the earlier words
    // collected.
    ShowStatusWord(4, 0, 2);
    QCOMPARE(window.statusBox.toPlainText(), QStringLiteral("Spare0_08 - available for future expansion\n"));
}

// Word 4 = 0x0500 with two bytes lights input 1 green and output 1 yellow and
// turns the other two black; with one byte the lamps keep their colours.
void TstStatusWords::lampsFollowWord4OnlyWithTwoBytes() {
    StatusWindow window;
    // A colour the lamp rules never give, so any repainting would be noticed.
    const QColor grey(0xE0, 0xE0, 0xE0);
    window.paintLamps(grey);
    ShowStatusWord(4, 0x0500, 1);
    for (DigitalLamp lamp : {DigitalLamp::In1, DigitalLamp::In2, DigitalLamp::Out1, DigitalLamp::Out2})
        QCOMPARE(window.lamp(lamp), grey);
    QCOMPARE(window.statusBox.toPlainText(), QString());

    // 0x0500 is 0x0100 for input 1 plus 0x0400 for output 1.
    ShowStatusWord(4, 0x0500, 2);
    QCOMPARE(window.lamp(DigitalLamp::In1), kGreen);
    QCOMPARE(window.lamp(DigitalLamp::In2), kBlack);
    QCOMPARE(window.lamp(DigitalLamp::Out1), kYellow);
    QCOMPARE(window.lamp(DigitalLamp::Out2), kBlack);
    QCOMPARE(window.statusBox.toPlainText(),
             QStringLiteral("Status - Digital In 1 is on\nStatus - Digital Out 1 is on\n"));
    // A child widget paints its palette's background only with this flag on; without it the colour
    // could be set and still not be seen.
    QVERIFY(window.lamps[0].autoFillBackground());
}

// Word 4 closes the round with the calibration status, then the self-tune
// status, each only when not empty.
void TstStatusWords::statusFieldsCloseTheRound() {
    StatusWindow window;
    window.calib36.setText(QStringLiteral("Store RAM to user flash completed"));
    commandRound(0, 0, 0, 0);
    QCOMPARE(window.statusBox.toPlainText(), QStringLiteral("Store RAM to user flash completed\n"));

    window.tune37.setText(QStringLiteral("Calibration in progress (step 3)"));
    // 0x40 is bit 6 of word 1 and 0x20 is bit 5 of word 4; both lines come ahead of the two field
    // texts.
    commandRound(0x40, 0, 0, 0x20);
    QCOMPARE(window.statusBox.toPlainText(), QStringLiteral("Error [latched] - system is uncalibrated\n"
                                                            "Status - system not in service\n"
                                                            "Store RAM to user flash completed\n"
                                                            "Calibration in progress (step 3)\n"));

    // The fields are read anew in each round, so clearing them leaves the next all-zero round with
    // an empty box.
    window.calib36.clear();
    window.tune37.clear();
    commandRound(0, 0, 0, 0);
    QCOMPARE(window.statusBox.toPlainText(), QString());
}

// A round that stops before word 4 keeps its lines until the next word 1,
// which starts afresh; the last word 2 filters word 3 of the next round too.
void TstStatusWords::bufferAcrossRounds() {
    StatusWindow window;
    ShowStatusWord(1, 0x01, 1);
    ShowStatusWord(2, 0x02, 1);
    QCOMPARE(StatusInfoBuffer(), QStringLiteral("Error [latched] - user configuration has been reset\r\n"
                                                "Error [instantaneous] - position encoder out of range\r\n"));
    // Nothing reaches the box before word 4, although the buffer already holds two lines.
    QCOMPARE(window.statusBox.toPlainText(), QString());

    ShowStatusWord(1, 0, 1);
    QCOMPARE(StatusInfoBuffer(), QString());
    // No word 2 came in this round, so the 0x02 of the previous one still applies: 0x03 loses bit
    // 1 and only the line of bit 0 remains.
    ShowStatusWord(3, 0x03, 1);
    ShowStatusWord(4, 0, 2);
    QCOMPARE(window.statusBox.toPlainText(), QStringLiteral("Error [latched] - too close physical limits\n"));

    // An unknown word number adds no line to the buffer that word 4 has just emptied.
    ShowStatusWord(7, 0xFFFF, 2);
    QCOMPARE(StatusInfoBuffer(), QString());

    AddStatusInfo(QStringLiteral("a"));
    AddStatusInfo(QStringLiteral("b"));
    QCOMPARE(StatusInfoBuffer(), QStringLiteral("a\r\nb\r\n"));
    // Shows and empties the buffer without any status word, just as word 4 does at the end of a
    // round.
    ShowStatusInfo();
    QCOMPARE(window.statusBox.toPlainText(), QStringLiteral("a\nb\n"));
    QCOMPARE(StatusInfoBuffer(), QString());

    // Without a host the round still empties its buffer.
    SetStatusHost(nullptr);
    // Word 1 adds a line and word 4 has a lamp bit set, so both the box and the lamp steps are
    // reached with no host to write to.
    commandRound(0x01, 0, 0, 0x0100);
    QCOMPARE(StatusInfoBuffer(), QString());
}

// Supplies a main() that creates the application object, which must exist before any of the
// widgets above can be built.
QTEST_MAIN(TstStatusWords)
#include "tst_status_words.moc"
