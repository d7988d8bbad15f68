// This tool's version and the versions window's fields for it.
#include "console/frmabout.h"
#include "console/general_versions.h"
#include "console/startup_seams.h"
#include "link/program_state.h"
#include "test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

class TestVersions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void init() {
        resetProgramState();
        General::SetToolVersionOverride(std::nullopt);
    }
    void cleanup() { General::SetToolVersionOverride(std::nullopt); }

    void buildVersion();
    void toolVersionAndKind_data();
    void toolVersionAndKind();
    void minRequiredVersionText_data();
    void minRequiredVersionText();
    void labelsCarryTheirNames();
};

// The build is 1.6.2, a release; start-up shows it as "1.6.002".
void TestVersions::buildVersion() {
    const General::ToolVersion v = General::BuildToolVersion();
    QCOMPARE(v.major, int16_t(1));
    QCOMPARE(v.minor, int16_t(6));
    QCOMPARE(v.revision, int16_t(2));
    StartupSeams::reset();
    StartupSeams::hooks().ShowToolVersion();
    QCOMPARE(frmAbout::instance().txtQVVersion->text(), QStringLiteral("1.6.002"));
}

void TestVersions::toolVersionAndKind_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("release") << 1 << 6 << 2 << int(VersionRelease) << "1.6.002";
    QTest::newRow("odd minor is work in progress") << 1 << 7 << 0 << int(VersionWorkInProgress) << "1.7.000";
    QTest::newRow("revision of three digits and more") << 2 << 0 << 1234 << int(VersionRelease) << "2.0.1234";
    QTest::newRow("two-digit minor") << 1 << 11 << 45 << int(VersionWorkInProgress) << "1.11.045";
}

void TestVersions::toolVersionAndKind() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    General::SetToolVersionOverride(General::ToolVersion{int16_t(major), int16_t(minor), int16_t(revision)});
    int16_t ma = 0, mi = 0, re = 0, kind = 0;
    General::GetToolVersion(ma, mi, re, kind);
    QCOMPARE(int(ma), major);
    QCOMPARE(int(mi), minor);
    QCOMPARE(int(re), revision);
    QTEST(int(kind), "kind");
    General::ShowToolVersion();
    QTEST(frmAbout::instance().txtQVVersion->text(), "text");
}

void TestVersions::minRequiredVersionText_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.6.2") << 0x1602 << "1.6.002";
    QTest::newRow("1.8.3") << 0x1803 << "1.8.003";
    QTest::newRow("build 255, minor 15") << 0x2FFF << "2.15.255";
    QTest::newRow("major above 15") << 0x1A305 << "26.3.005";
    QTest::newRow("zero") << 0 << "0.0.000";
}

void TestVersions::minRequiredVersionText() {
    QFETCH(int, value);
    General::ShowMinRequiredToolVersion(value);
    QTEST(frmAbout::instance().TCfg_Param_90->text(), "text");
}

// The report finds the captions by these names.
void TestVersions::labelsCarryTheirNames() {
    const frmAbout& about = frmAbout::instance();
    const struct {
        const char* name;
        const char* caption;
    } labels[] = {
        {"LbQVVersion", " QV SW Version"},
        {"LbQVlibVersion", " QVlib SW Version"},
        {"LCfg_Param_83", " Pelvo SW Version"},
        {"LCfg_Param_90", " MIN Required QV SW Vers."},
        {"LbHARTRevision", " HART Revision"},
        {"LbDeviceRevision", " Device Revision"},
        {"LbClDataSource", " Calibration Data Source"},
        {"LbRecommQVExeName", " Recommended QV SW Version"},
    };
    for (const auto& l : labels) {
        const QLabel* label = about.findChild<QLabel*>(QString::fromLatin1(l.name));
        QVERIFY2(label, l.name);
        QCOMPARE(label->text(), QString::fromLatin1(l.caption));
    }
    for (const QLabel* label : about.findChildren<QLabel*>())
        QVERIFY2(!label->objectName().isEmpty(), qPrintable(label->text()));
}

QTEST_MAIN(TestVersions)
#include "tst_versions.moc"
