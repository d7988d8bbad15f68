// The byte-order helpers of the serial-link library: most significant byte first,
// both ways, at the edges of each type.
#include "platform/qvlib.h"

#include <QtTest>

#include <cstring>

namespace {

// Names the reader a data row is for. The rows cast it to int, so the column needs no metatype of
// its own.
enum Reader { Single, Long, ULong, Short, UShort };

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// The pointer is good only while b lives and is not changed, so callers pass a named array and not
// a temporary.
const uint8_t* bytes(const QByteArray& b) {
    return reinterpret_cast<const uint8_t*>(b.constData());
}

} // namespace

class TestByteOrder : public QObject {
    Q_OBJECT

private slots:
    // One double column serves all readers, because a double holds every 32-bit integer and every
    // float exactly.
    void reads_data() {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<double>("value");
        QTest::newRow("single 1.0") << int(Single) << hex("3F800000") << 1.0;
        // The sign bit is set, the exponent field 128 stands for 2 to the power 1 and the fraction
        // for 1.25, which gives -2.5.
        QTest::newRow("single -2.5") << int(Single) << hex("C0200000") << -2.5;
        // The literal rounds to the smallest float above zero, whose bit pattern is 1, and
        // widening it to double is exact.
        QTest::newRow("single smallest step") << int(Single) << hex("00000001") << double(1.4e-45f);
        QTest::newRow("long -1") << int(Long) << hex("FFFFFFFF") << -1.0;
        QTest::newRow("long lowest") << int(Long) << hex("80000000") << -2147483648.0;
        // Four different bytes show the order: 1 * 16777216 + 2 * 65536 + 3 * 256 + 4 is 16909060,
        // while the reverse order would give 67305985.
        QTest::newRow("long 0x01020304") << int(Long) << hex("01020304") << 16909060.0;
        QTest::newRow("unsigned long highest") << int(ULong) << hex("FFFFFFFF") << 4294967295.0;
        QTest::newRow("short -2") << int(Short) << hex("FFFE") << -2.0;
        QTest::newRow("short highest") << int(Short) << hex("7FFF") << 32767.0;
        QTest::newRow("unsigned short highest") << int(UShort) << hex("FFFF") << 65535.0;
        QTest::newRow("unsigned short 0x0102") << int(UShort) << hex("0102") << 258.0;
    }
    void reads() {
        QFETCH(int, reader);
        QFETCH(QByteArray, input);
        QFETCH(double, value);
        double got = 0;
        switch (Reader(reader)) {
        case Single: {
            float f = 0;
            qvlib::getSingleIeeeINV(bytes(input), f);
            got = f;
            break;
        }
        case Long:
            qvlib::getLongDIeeeINV(bytes(input), got);
            break;
        case ULong:
            qvlib::getULongDIeeeINV(bytes(input), got);
            break;
        case Short: {
            int16_t s = 0;
            qvlib::getShortIeeeINV(bytes(input), s);
            got = s;
            break;
        }
        case UShort: {
            // The unsigned reader fills a 32-bit integer, so FFFF arrives as 65535 and not as -1.
            int32_t u = 0;
            qvlib::getUShortIeeeINV(bytes(input), u);
            got = u;
            break;
        }
        }
        QCOMPARE(got, value);
    }

    void writes_data() {
        QTest::addColumn<int>("kind"); // 0 single, 1 signed 32-bit, 2 unsigned 16-bit
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("single 1.0") << 0 << 1.0 << hex("3F800000");
        QTest::newRow("single -2.5") << 0 << -2.5 << hex("C0200000");
        QTest::newRow("long -1") << 1 << -1.0 << hex("FFFFFFFF");
        QTest::newRow("long highest") << 1 << 2147483647.0 << hex("7FFFFFFF");
        QTest::newRow("long lowest") << 1 << -2147483648.0 << hex("80000000");
        // Only two bytes are written, so the expected output ends in the AA filler set by
        // writes().
        QTest::newRow("unsigned short 0x0102") << 2 << 258.0 << hex("0102AAAA");
        QTest::newRow("unsigned short highest") << 2 << 65535.0 << hex("FFFFAAAA");
    }
    void writes() {
        QFETCH(int, kind);
        QFETCH(double, value);
        QFETCH(QByteArray, output);
        uint8_t buffer[4];
        std::memset(buffer, 0xAA, sizeof buffer); // bytes a writer leaves alone stay
        if (kind == 0) {
            const float f = float(value);
            qvlib::getBytesSingleIeeeINV(f, buffer);
        } else if (kind == 1) {
            qvlib::getBytesLongDIeeeINV(value, buffer);
        } else {
            const int32_t u = int32_t(value);
            qvlib::getBytesUShortIeeeINV(u, buffer);
        }
        // All four bytes are compared, so a 16-bit writer that touched the two bytes behind its
        // value would fail here.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer), 4), output);
    }
};

QTEST_GUILESS_MAIN(TestByteOrder)
#include "tst_byteorder.moc"
