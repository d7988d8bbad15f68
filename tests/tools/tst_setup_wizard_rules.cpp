// The wizard's rules without a window: the self-tune kind of each option and firmware
// with its confirmation, the help of the actuator type and booster pages, the normal
// supply pressure as it travels, and where pages open.
#include "tools/setup_wizard.h"

#include <QtTest>

// Each test hands plain values to a SetupWizard function and compares what comes back, so the
// cases share no state and can run in any order. Qt Test calls a slot once per row of its _data
// twin; the column names and types there must match the QFETCH lines.
class TstSetupWizardRules : public QObject {
    Q_OBJECT
private slots:
    void tuneKinds_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("firmware3");
        QTest::addColumn<int>("code"); // -1: no kind
        QTest::addColumn<QString>("question");
        QTest::newRow("full") << 0 << false << 8192 << "the Self Tune ?";
        QTest::newRow("stroke") << 1 << true << 8208 << "the Self Tune (Only stroke) ?";
        QTest::newRow("control, newer firmware")
            << 2 << true << 8240 << "the Self Tune (Only control parameters) ?";
        // Paired with the row above: for option 2 the firmware flag alone decides whether there is
        // a kind.
        QTest::newRow("control, older firmware") << 2 << false << -1 << "";
        QTest::newRow("no option") << -1 << true << -1 << "";
    }
    void tuneKinds() {
        QFETCH(int, option);
        QFETCH(bool, firmware3);
        QFETCH(int, code);
        QFETCH(QString, question);
        const std::optional<SetupWizard::TuneKind> kind = SetupWizard::TuneKindFor(option, firmware3);
        // A negative code in the table stands for an empty optional. This check has to precede the
        // dereferences below; rows without a kind end here, so their empty question is never
        // compared.
        QCOMPARE(kind.has_value(), code >= 0);
        if (!kind) return;
        QCOMPARE(int(kind->code), code);
        const CalibAlert alert = SetupWizard::SelfTuneAlert(*kind);
        QCOMPARE(alert.NumAlertCal, int16_t(1));
        // The alert carries the kind's code as its data, so one column checks both.
        QCOMPARE(alert.DataAlertCal, code);
        QCOMPARE(alert.LbCalibration1, QStringLiteral("Are you sure you want to start"));
        QCOMPARE(alert.LbCalibration2, question);
        QCOMPARE(alert.LbWarning, QStringLiteral("Warning: Valve will move !"));
    }

    void helpTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line3");
        QTest::addColumn<bool>("single");
        QTest::addColumn<bool>("dual");
        QTest::addColumn<bool>("boosterHelp");
        QTest::newRow("0") << 0 << ""
                           << "" << false << false << false;
        QTest::newRow("1 single acting") << 1 << "  to read 'SINGLE'"
                                         << "- Connect the actuator to PORT 'A'" << true << false << true;
        QTest::newRow("2 double acting") << 2 << "  to read 'DOUBLE'"
                                         << "" << false << true << true;
        // Code 3 expects the same help as code 2.
        QTest::newRow("3 with spring") << 3 << "  to read 'DOUBLE'"
                                       << "" << false << true << true;
        QTest::newRow("4") << 4 << ""
                           << "" << false << false << false;
        QTest::newRow("none") << -1 << ""
                              << "" << false << false << false;
    }
    void helpTexts() {
        QFETCH(int, code);
        QFETCH(QString, line1);
        QFETCH(QString, line3);
        QFETCH(bool, single);
        QFETCH(bool, dual);
        QFETCH(bool, boosterHelp);
        const SetupWizard::ActTypeHelp help = SetupWizard::ActTypeHelpFor(code);
        // The first line, the PORT 'B' line and the picture have no columns of their own; their
        // expected values are derived from the two image flags.
        const bool any = single || dual;
        QCOMPARE(help.lines[0], any ? QStringLiteral("- Move the internal 'MODE SELECTOR'") : QString());
        QCOMPARE(help.lines[1], line1);
        QCOMPARE(help.lines[2], single ? QStringLiteral("- Close PORT 'B'") : QString());
        QCOMPARE(help.lines[3], line3);
        QCOMPARE(help.picture, any);
        QCOMPARE(help.singleImage, single);
        QCOMPARE(help.doubleImage, dual);
        QCOMPARE(SetupWizard::BoosterHelpShown(code), boosterHelp);
    }

    // Tenths of a bar, rounded, never the float's truncation (5.3 x 10 is 52.99...).
    void supplyPressureTravelsInTenths() {
        QCOMPARE(SetupWizard::SupplyPressureWriteText(5.3), QStringLiteral("53"));
        QCOMPARE(SetupWizard::SupplyPressureWriteText(0.0), QStringLiteral("0"));
        QCOMPARE(SetupWizard::SupplyPressureWriteText(10.0), QStringLiteral("100"));
        // The nearest float to 4.1 lies slightly below it, so ten times it is about 40.999999:
        // truncation would give 40, rounding gives 41.
        QCOMPARE(SetupWizard::SupplyPressureWriteText(double(4.1f)), QStringLiteral("41"));
    }

    void placement() {
        const QRect main(100, 50, 1240, 720);
        // The offsets are 0.11 of the width and 0.33 of the height, added to the top left corner
        // and rounded to the nearest pixel.
        QCOMPARE(SetupWizard::PagePlace(main), QPoint(100 + 136, 50 + 238)); // 136.4, 237.6
        const QRect page(300, 200, 560, 400);
        // 0.65 x 560 = 364 and 0.24 x 400 = 96, both whole, so rounding plays no part here.
        QCOMPARE(SetupWizard::SensorAdjustPlace(page), QPoint(300 + 364, 200 + 96));
    }
};

// The guiless main creates only a QCoreApplication, so a test added here must not construct
// widgets.
QTEST_GUILESS_MAIN(TstSetupWizardRules)
#include "tst_setup_wizard_rules.moc"
