// What the device gave, kept beside what the field shows: the store's rules, and the
// reply decoder recording the raw value of awkward device values whose field shows a
// rounded text (a real reply from the virtual positioner, decoded into the window).
#include "model/device_values.h"
#include "console/dsmodule_binding.h"
#include "console/dsmodule_lists.h"
#include "console/frmmain.h"
#include "decode_rig.h"
#include "test_env.h"
#include "tools/frmsetup_pages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

class TstDeviceValues : public QObject {
    Q_OBJECT
    DecodeRig rig;

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "150");
        FrmSetupIni::instance();
        DSModule::InitData_CmbCfg_Param(48);
    }

    // Unchanged only while the field shows exactly the recorded text; a mark tells the
    // recordings after it; Forget and the "not implemented" marks; indexes outside the
    // catalogue hold nothing.
    void storeRules() {
        DeviceValues::ForgetAll();
        const uint64_t before = DeviceValues::Mark();
        DeviceValues::Record(0, 2.55f, QStringLiteral("2.6"));
        QCOMPARE(DeviceValues::Unchanged(0, QStringLiteral("2.6")), std::optional<double>(double(2.55f)));
        QVERIFY(!DeviceValues::IsUnchanged(0, QStringLiteral("2.60")));
        QVERIFY(!DeviceValues::IsUnchanged(0, QStringLiteral("2.6 ")));
        QVERIFY(!DeviceValues::IsUnchanged(1, QString())); // nothing held: never unchanged
        QVERIFY(DeviceValues::RecordedSince(0, before));
        const uint64_t after = DeviceValues::Mark();
        QVERIFY(!DeviceValues::RecordedSince(0, after));
        DeviceValues::Record(0, 2.5, QStringLiteral("2.5")); // read again: newer, new text
        QVERIFY(DeviceValues::RecordedSince(0, after));
        QCOMPARE(DeviceValues::Get(0)->raw, 2.5);

        DeviceValues::Forget(0);
        QVERIFY(!DeviceValues::Get(0));
        QVERIFY(!DeviceValues::IsUnchanged(0, QStringLiteral("2.5")));
        QVERIFY(!DeviceValues::RecordedSince(0, before));

        DeviceValues::SetMissing(91);
        QVERIFY(DeviceValues::IsMissing(91));
        DeviceValues::Record(91, 1, QStringLiteral("1")); // the device has it after all
        QVERIFY(!DeviceValues::IsMissing(91));
        DeviceValues::SetMissing(29);
        DeviceValues::ClearMissing();
        QVERIFY(!DeviceValues::IsMissing(29));

        for (int16_t outside : {int16_t(-1), int16_t(92)}) {
            DeviceValues::Record(outside, 1, QStringLiteral("1"));
            DeviceValues::SetMissing(outside);
            QVERIFY(!DeviceValues::Get(outside));
            QVERIFY(!DeviceValues::IsMissing(outside));
        }
    }

    // A read of each wire type whose field cannot show the device value exactly: the
    // raw value is held beside the text the field shows, and an edit of the field
    // (or a file setting it and forgetting the index) makes it changed.
    void replyKeepsRawValue_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("wire"); // VpWireType
        QTest::addColumn<double>("raw");
        QTest::addColumn<QString>("shown");
        const auto f = int(VpWireType::Float), i = int(VpWireType::Int32), b = int(VpWireType::Byte);
        QTest::newRow("Kp 2.55") << 0 << 17 << f << double(2.55f) << "2.5"; // the single lies below 2.55
        QTest::newRow("Ti 123.4") << 2 << 19 << f << double(123.4f) << "123";
        QTest::newRow("Td 0.6") << 4 << 21 << f << double(0.6f) << "1";
        QTest::newRow("Kp 1e-7") << 1 << 18 << f << double(1e-7f) << "0.0";
        QTest::newRow("close point 1255") << 29 << 55 << i << 1255.0 << "12.6";
        QTest::newRow("velocity limit 1255") << 31 << 64 << i << 1255.0 << "12.55";
        QTest::newRow("enable of 2") << 23 << 44 << b << 2.0 << "0";
        QTest::newRow("mask of 70000") << 68 << 143 << i << 70000.0 << "4464";
        QTest::newRow("curve point 1255") << 51 << 23 << i << 1255.0 << "12.5500002"; // the store's single
        QTest::newRow("fail position 1") << 48 << 133 << b << 1.0 << "1";
    }
    void replyKeepsRawValue() {
        QFETCH(int, index);
        QFETCH(int, parameter);
        QFETCH(int, wire);
        QFETCH(double, raw);
        QFETCH(QString, shown);
        QVERIFY(rig.open());
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        DeviceValues::ForgetAll();
        // Only the member of the wire type: the raw value need not fit the others.
        const VpWireType type = VpWireType(wire);
        rig.vp().setParameter(parameter, type == VpWireType::Float   ? VpParameter::ofFloat(float(raw))
                                         : type == VpWireType::Int32 ? VpParameter::ofInt32(int32_t(raw))
                                                                     : VpParameter::ofByte(uint8_t(raw)));
        const int read = wire == int(VpWireType::Float) ? 129 : wire == int(VpWireType::Int32) ? 131 : 133;
        QCOMPARE(rig.request(int16_t(read), parameter), int16_t(PacketOk));

        const int16_t i = int16_t(index);
        QCOMPARE(DSModule::FieldShownText(i), shown);
        QCOMPARE(DeviceValues::Unchanged(i, DSModule::FieldShownText(i)), std::optional<double>(raw));

        if (QLineEdit* box = rig.main().TCfg_Param(index)) {
            box->setText(box->text() + QStringLiteral("1")); // an edit
            QVERIFY(!DeviceValues::IsUnchanged(i, DSModule::FieldShownText(i)));
        } else if (QCheckBox* check = rig.main().CckCfg_Param(index)) {
            check->setCheckState(Qt::Checked);
            QVERIFY(!DeviceValues::IsUnchanged(i, DSModule::FieldShownText(i)));
        }
        DeviceValues::Forget(i); // a file sets the field, even to the same text
        QVERIFY(!DeviceValues::IsUnchanged(i, shown));
        rig.close();
    }
};

QTEST_MAIN(TstDeviceValues)
#include "tst_device_values.moc"
