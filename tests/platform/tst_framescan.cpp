// Where the serial-link library sees a received frame end.
#include "platform/framescan.h"

#include <QtTest>

using State = qvlib::FrameScan::State;
// Lets State travel through QVariant, which the test's data column and QFETCH need.
Q_DECLARE_METATYPE(State)

class TestFrameScan : public QObject {
    Q_OBJECT

private slots:
    // end counts bytes from the start of the buffer to just behind the check byte, so whatever
    // stands before the frame is included.
    void findsTheEnd_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("master");
        // Short reply: FF FF | 06 80 00 02 | 00 00 | check.
        const QByteArray shortReply = QByteArray::fromHex("ffff068000020000") + QByteArray(1, char(0x84));
        QTest::newRow("empty") << QByteArray() << State::NoFrame << 0 << false;
        QTest::newRow("preambles only") << QByteArray::fromHex("ffffff") << State::NoFrame << 0 << false;
        // 2 preambles, 4 header bytes, 2 data bytes and the check byte make 9.
        QTest::newRow("complete short reply") << shortReply << State::Complete << 9 << false;
        QTest::newRow("bytes after the frame")
            << shortReply + QByteArray::fromHex("ffff86") << State::Complete << 9 << false;
        QTest::newRow("one byte missing") << shortReply.left(8) << State::Partial << 0 << false;
        // The buffer stops before the command and the byte count, so the length is not known yet.
        // That is still a frame begun, hence Partial and not NoFrame.
        QTest::newRow("header only") << QByteArray::fromHex("ffff0680") << State::Partial << 0 << false;
        // The two skipped bytes move the end from 9 to 11.
        QTest::newRow("garbage before the preambles")
            << QByteArray::fromHex("1234") + shortReply << State::Complete << 11 << false;
        // Preambles are counted across skipped bytes, as the tool's parser counts them.
        QTest::newRow("preambles around garbage")
            << QByteArray::fromHex("ff12ff068000020000") + QByteArray(1, char(0x84)) << State::Complete << 10
            << false;
        // A single 0xFF: the delimiter is skipped as garbage.
        QTest::newRow("single preamble") << QByteArray::fromHex("ff068000020000") + QByteArray(1, char(0x84))
                                         << State::NoFrame << 0 << false;
        // Long request (our echo): FF FF | 82 a1..a5 | 81 02 | 00 11 | check | 00 00.
        QTest::newRow("long master frame")
            << QByteArray::fromHex("ffff82a1a2a3a4a58102001100") << State::Complete << 13 << true;
        // Two preambles make the next byte count as a delimiter, so a value that opens no frame is
        // reported as Unknown. In the row with a single preamble the delimiter is passed over and
        // the result is NoFrame.
        QTest::newRow("unknown delimiter")
            << QByteArray::fromHex("ffff47000000") << State::Unknown << 0 << false;
        // The count promises 255 data bytes and only two follow. The scan takes the count as it
        // stands and goes on waiting, so the frame is Partial.
        QTest::newRow("byte count 255")
            << QByteArray::fromHex("ffff860102030405a0ff0000") << State::Partial << 0 << false;
    }
    void findsTheEnd() {
        QFETCH(QByteArray, bytes);
        QFETCH(State, state);
        QFETCH(int, end);
        QFETCH(bool, master);
        const qvlib::FrameScan scan =
            qvlib::scanFrame(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        QCOMPARE(scan.state, state);
        // The end and the direction are compared for complete frames only; in the other rows those
        // two columns are fillers.
        if (state == State::Complete) {
            QCOMPARE(int(scan.end), end);
            QCOMPARE(scan.isMasterFrame(), master);
        }
    }
};

QTEST_GUILESS_MAIN(TestFrameScan)
#include "tst_framescan.moc"
