// The bytes that reach the device do not depend on the user's locale: under locales
// whose decimal separator is ".", "," or the Arabic separator U+066B, the download's
// consistency fixes, the MONO twins (after a reply, and from a field set as a file
// sets it) and the upload of a float, an x100 and an x10 row write the same bytes,
// read from the virtual positioner's journal.
#include "model/device_values.h"
#include "console/general_linked.h"
#include "model/gestgen.h"
#include "console/frmok.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using MainRoad::Fixture;

namespace {

// The value bytes of the last write of the parameter, as "cmd/par HEX".
QString written(const VirtualPositioner& vp, int command, int parameter) {
    QString out = QStringLiteral("%1/%2 (none)").arg(command).arg(parameter);
    for (const VpRequest& r : vp.journal())
        if (r.command == command && r.parameterNumber == parameter)
            out = QStringLiteral("%1/%2 %3")
                      .arg(command)
                      .arg(parameter)
                      .arg(QString::fromLatin1(r.data.mid(2).toHex().toUpper()));
    return out;
}

// A field set as a parameter file sets it: the text the field shows in this locale,
// not a value the device gave.
void setFromFile(frmMain& w, int16_t index, double value, const char* pattern) {
    const UpdatingControlsGuard quiet;
    w.TCfg_Param(index)->setText(GestGen::Format(value, QString::fromLatin1(pattern)));
    DeviceValues::Forget(index);
}

} // namespace

class TestLocaleWrites : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void sameBytesUnderEveryLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("kpShown"); // Kp 1.5 as the field shows it
        QTest::newRow("C") << "C"
                           << "1.5";
        QTest::newRow("en_US") << "en_US"
                               << "1.5";
        QTest::newRow("de_DE") << "de_DE"
                               << "1,5";
        QTest::newRow("fr_FR") << "fr_FR"
                               << "1,5";
        QTest::newRow("ar_SA") << "ar_SA" << QString::fromUtf8("1\u066B5");
        QTest::newRow("ar_EG") << "ar_EG" << QString::fromUtf8("1\u066B5");
        QTest::newRow("fa_IR") << "fa_IR" << QString::fromUtf8("1\u066B5");
    }

    void sameBytesUnderEveryLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, kpShown);
        QLocale::setDefault(QLocale(locale));
        Fixture f;
        QString error;
        QVERIFY2(f.start(false, &error), qPrintable(error));
        frmMain& w = f.window();
        QCOMPARE(GestGen::Format(1.5, QStringLiteral("0.0")), kpShown);

        // Download fixes: close point 12.50 % -> lower limit, open point 87.50 % -> upper limit.
        f.vp.setParameter(55, VpParameter::ofInt32(1250));
        f.vp.setParameter(51, VpParameter::ofInt32(1000));
        f.vp.setParameter(56, VpParameter::ofInt32(8750));
        f.vp.setParameter(52, VpParameter::ofInt32(9000));
        f.vp.clearJournal();
        QVERIFY(w.DownloadParametri(false));
        QStringList out;
        out << written(f.vp, 130, 51) << written(f.vp, 130, 52);

        // MONO twins after a write reply: 32 -> 31 (x100) and 0 -> 1 (float).
        {
            const UpdatingControlsGuard quiet;
            w.CckTuningMONO->setCheckState(Qt::Checked);
        }
        f.vp.clearJournal();
        QVERIFY(w.HARTRunRequest(130, 65, QStringLiteral(" 150"), 5));
        QVERIFY(w.HARTRunRequest(128, 17, QStringLiteral(" 1.5"), 5));
        out << written(f.vp, 130, 64) << written(f.vp, 128, 18);
        // The same twins from sources set as a file sets them (their text is what travels).
        f.vp.setParameter(64, VpParameter::ofInt32(0));
        f.vp.setParameter(18, VpParameter::ofFloat(0));
        setFromFile(w, 32, 1.5, "0.00");
        setFromFile(w, 0, 1.5, "0.0");
        f.vp.clearJournal();
        QVERIFY(General::SendLinkedParam(32));
        QVERIFY(General::SendLinkedParam(0));
        out << written(f.vp, 130, 64) << written(f.vp, 128, 18);
        {
            const UpdatingControlsGuard quiet;
            w.CckTuningMONO->setCheckState(Qt::Unchecked);
        }

        // Upload of a float (Kp opening), an x100 (dead band) and an x10 row (tight
        // close pressure), set as a file sets them.
        setFromFile(w, 0, 1.5, "0.0");
        setFromFile(w, 6, 0.55, "0.00");
        setFromFile(w, 40, 1.5, "0.0");
        f.vp.clearJournal();
        w.MnuUpload_Click();
        QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload ok"));
        out << written(f.vp, 128, 17) << written(f.vp, 130, 50) << written(f.vp, 130, 58);

        QCOMPARE(out, QStringList({"130/51 000004E2", "130/52 0000222E",                       // 1250, 8750
                                   "130/64 00000096", "128/18 3FC00000",                       // 150, 1.5f
                                   "130/64 00000096", "128/18 3FC00000",                       //
                                   "128/17 3FC00000", "130/50 00000037", "130/58 0000000F"})); // 1.5f, 55, 15
    }
};

QTEST_MAIN(TestLocaleWrites)
#include "tst_locale_writes.moc"
