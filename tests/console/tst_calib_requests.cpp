// Calibration and action requests: the codes and confirmation texts of every
// calibration button and list entry, the action confirmation texts.
#include "model/dsmodule_texts.h"
#include "console/calib_requests.h"

#include <QtTest>

// Checks, without a window or a device, the mapping from a calibration button and its list entry
// to confirmation texts and a request code, and the texts built from those codes. The data-driven
// test sends each button and entry pair through AlertFor, while the list test ties the visible
// entries to the same positions. The request code test then walks the whole table and derives
// status codes from request codes for CalibStatusText. The last test covers the action
// confirmations and the DAC limit that belongs to a button.
class TestCalibRequests : public QObject {
    Q_OBJECT

private slots:
    void eachButtonAndListEntryGivesItsTextsAndCode_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("code");
        const QString none;
        const QString factory = QStringLiteral("Overrides factory configuration, not recommended");
        // A code of -1 means there is nothing to send, and it comes with an empty second line.
        QTest::newRow("1: the wizard, no confirmation") << 1 << 0 << none << none << -1;
        QTest::newRow("2/0") << 2 << 0 << "the 4mA ?" << none << 4112;
        QTest::newRow("2/1") << 2 << 1 << "the 20mA ?" << none << 4128;
        // An entry of -1 is what a combo box reports when nothing is selected.
        QTest::newRow("2, nothing selected") << 2 << -1 << none << none << -1;
        // The pressure codes rise by 16 per entry from 4176, so entry 5 gives 4176 + 5 * 16 =
        // 4256.
        QTest::newRow("3/0") << 3 << 0 << "the 0bar differential pressure calibration point ?" << factory
                             << 4176;
        QTest::newRow("3/1") << 3 << 1 << "the 6bar differential pressure calibration point ?" << factory
                             << 4192;
        QTest::newRow("3/2") << 3 << 2 << "the 0bar supply pressure calibration point ?" << factory << 4208;
        QTest::newRow("3/3") << 3 << 3 << "the 6bar supply pressure calibration point ?" << factory << 4224;
        QTest::newRow("3/4") << 3 << 4 << "the 0bar Port A pressure calibration point ?" << factory << 4240;
        QTest::newRow("3/5") << 3 << 5 << "the 6bar Port A pressure calibration point ?" << factory << 4256;
        QTest::newRow("3/6") << 3 << 6 << "the 0bar Inner loop drive DAC point ?" << factory << 4272;
        QTest::newRow("3/7") << 3 << 7 << "the 6bar Inner loop drive DAC point ?" << factory << 4288;
        // For button 3 the warning depends on the button alone, so it is there even without a
        // code.
        QTest::newRow("3, nothing selected: the warning all the same") << 3 << -1 << none << factory << -1;
        QTest::newRow("4") << 4 << -1 << "ANALOGOP_DAC_4MA ?" << none << 4336;
        // Button 5 has no list: entry 3 here and -1 for button 4 show that the entry is ignored.
        QTest::newRow("5") << 5 << 3 << "ANALOGOP_DAC_20MA ?" << none << 4352;
    }
    void eachButtonAndListEntryGivesItsTextsAndCode() {
        QFETCH(int, index);
        QFETCH(int, entry);
        QFETCH(QString, line2);
        QFETCH(QString, warning);
        QFETCH(int, code);
        const CalibAlert a = CalibRequests::AlertFor(index, entry);
        // QCOMPARE needs the same type on both sides, hence the conversion to int.
        QCOMPARE(int(a.NumAlertCal), index);
        QCOMPARE(a.LbCalibration1, QStringLiteral("Are you sure you want to recalibrate"));
        QCOMPARE(a.LbCalibration2, line2);
        QCOMPARE(a.LbWarning, warning);
        QCOMPARE(int(a.DataAlertCal), code);
    }

    // The position in these lists is the entry passed to AlertFor, so reordering the texts would
    // put a label on another calibration's code.
    void listsHoldTheirEntriesInCodeOrder() {
        QCOMPARE(CalibRequests::LoopCurrentListEntries(),
                 QStringList({"Loop Current ADC 4mA", "Loop Current ADC 20mA"}));
        QCOMPARE(CalibRequests::PressureSensorListEntries(),
                 QStringList({"DP Sensor 0bar", "DP Sensor 6bar", "Supply Pressure Sensor 0bar",
                              "Supply Pressure Sensor 6bar", "Port A Pressure Sensor 0bar",
                              "Port A Pressure Sensor 6bar", "Inner loop drive DAC 0bar",
                              "Inner loop drive DAC 6bar"}));
        // The lists have 2 and 8 entries, so 2 and 8 are the first indexes past the end.
        QCOMPARE(CalibRequests::AlertFor(2, 2).DataAlertCal, -1); // past the list
        QCOMPARE(CalibRequests::AlertFor(3, 8).DataAlertCal, -1);
    }

    void requestCodesAndTheirStatusTexts() {
        // The table holds every code once, in the order of their values, and the codes the
        // tool sends are the ones its buttons, the wizard, the upload and the restore write.
        int previous = -1;
        QList<int> sent;
        for (const RequestCodes::Row& row : RequestCodes::Table()) {
            // The strict comparison rejects duplicates as well as wrong order; starting from -1
            // lets code 0 pass.
            QVERIFY(int(row.code) > previous);
            previous = row.code;
            if (row.sentByTool) sent.append(row.code);
        }
        QCOMPARE(sent, QList<int>({0, 4112, 4128, 4176, 4192, 4208, 4224, 4240, 4256, 4272, 4288, 4336, 4352,
                                   8192, 8208, 8240, 12304, 12336}));
        QCOMPARE(RequestCodes::WriteText(RequestRestoreFactory), QStringLiteral("12336"));
        // The status is derived from the request code: 4112 completed gives 4113, still below the
        // next request code, 4128.
        QCOMPARE(RequestCodes::StatusOf(RequestLoopCurrent4mA, RequestCodes::Outcome::Completed), 4113);
        QCOMPARE(DSModule::CalibStatusText(
                     RequestCodes::StatusOf(RequestLoopCurrent4mA, RequestCodes::Outcome::InProgress)),
                 QStringLiteral("Loop curr.ADC 4mA calib.in progress"));
        QCOMPARE(DSModule::CalibStatusText(
                     RequestCodes::StatusOf(RequestRestoreFactory, RequestCodes::Outcome::Failed)),
                 QStringLiteral("Restore to factory settings failed"));
    }

    void activityConfirmationTexts() {
        const CalibRequests::ActivityTexts adjust =
            CalibRequests::ActivityTextsFor(CalibRequests::ActivityPosSensorAdjust);
        QCOMPARE(adjust.LbActivity, QStringLiteral("Position sensor adjustment :"));
        QCOMPARE(adjust.LbWarning, QStringLiteral("Valve will move !"));
        const CalibRequests::ActivityTexts restore =
            CalibRequests::ActivityTextsFor(CalibRequests::ActivityFactoryRestore);
        QCOMPARE(restore.LbActivity, QStringLiteral("Restore all to factory settings :"));
        QCOMPARE(restore.LbWarning, QString());
        // Only the DAC buttons 4 and 5 are expected to have a limit; button 3 stands for those
        // without one and gives -1.
        QCOMPARE(CalibRequests::DacLimitIndexOf(4), int16_t(75));
        QCOMPARE(CalibRequests::DacLimitIndexOf(5), int16_t(76));
        QCOMPARE(CalibRequests::DacLimitIndexOf(3), int16_t(-1));
    }
};

// No widgets are used, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestCalibRequests)
#include "tst_calib_requests.moc"
