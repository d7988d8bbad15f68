// Typed numbers in the running tool, in each locale the tool is tried under: a text
// reaches the positioner only as the number the user wrote; any other is refused with
// the window's own message and nothing is written. Through the trend window's manual
// setpoint and the parameter editor opened from a main-window box, against the virtual
// positioner's journal.
#include "console/access_apply.h"
#include "console/access_rules.h"
#include "console/frmsendpar.h"
#include "link/eventlist.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"
#include "trend_windows/frmgraf.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QtTest>

using MainRoad::Fixture;

namespace {

const QStringList kLocales{"C", "en_US", "de_DE", "fr_FR", "ar_SA", "ar_EG", "fa_IR"};

bool commaGroups(const QString& locale) {
    return locale == u"C" || locale == u"en_US";
}
bool pointGroups(const QString& locale) {
    return locale == u"de_DE";
}
bool ownSeparator(const QString& locale) {
    return locale.startsWith(u"ar") || locale == u"fa_IR";
}

const QString kArabicPoint = QString::fromUtf8("\u066B");

// One typed text: the write it makes ("cmd/par=value") or, when empty, the refusal.
struct Typed {
    const char* name;
    QString text;
    QString write;
};

// The texts typed into both windows; value is what the device gets for the number
// written, refusal the window's message, and each depends on the locale only where
// the locale decides what was written.
QList<Typed> typedTexts(const QString& locale, const QString& target, int scale, const QString& refusal,
                        const QString& outOfRange) {
    const auto sent = [&](double v) { return target + QString::number(qRound(v * scale)); };
    QList<Typed> rows{
        {"point", "1.5", sent(1.5)},
        {"comma", "1,5", sent(1.5)},
        {"exponent", "5e-1", sent(0.5)},
        {"blanks around", " 2.25 ", sent(2.25)},
        {"group point, decimal comma", "1.000,0", refusal},
        {"group comma, decimal point", "1,000.5", refusal},
        {"two groups", "1,000,000", refusal},
        {"blank group", "1 000", refusal},
        {"letters", "1.5x", refusal},
        {"empty", "", refusal},
        {"a thousand", "1000", outOfRange},
        {"lone comma where groups stand", "1,000", commaGroups(locale) ? refusal : sent(1)},
        {"lone point where groups stand", "1.000", pointGroups(locale) ? refusal : sent(1)},
        {"lone comma, two decimals", "1,25", sent(1.25)},
        {"own decimal separator", "1" + kArabicPoint + "5", ownSeparator(locale) ? sent(1.5) : refusal},
        {"own separator after a point", "1.000" + kArabicPoint + "5", refusal},
    };
    return rows;
}

// Typed key by key, as the keyboard gives it (a character outside ASCII as the text of
// a key without a key code).
void type(QLineEdit* box, const QString& text) {
    box->clear();
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(box, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QStringList eventLines() {
    return eventList().stringList();
}

using TestEnv::LocaleScope;

} // namespace

class TestE2eTypedNumbers : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    VirtualPositioner& vp() { return f->vp; }
    frmMain& w() { return f->window(); }

    static void addRows(const QString& target, int scale, const QString& refusal, const QString& outOfRange) {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("write");
        for (const QString& locale : kLocales)
            for (const Typed& t : typedTexts(locale, target, scale, refusal, outOfRange))
                QTest::addRow("%s %s", qPrintable(locale), t.name) << locale << t.text << t.write;
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        f = std::make_unique<Fixture>();
        QString error;
        QVERIFY2(f->start(false, &error), qPrintable(error));
        programState().PasswordLevel = 3;
        // The manual mode, where the trend window's setpoint may be typed and moved.
        General::ApplyAccessRules(ServiceModeManual, 3);
    }
    void init() {
        vp().clearJournal();
        eventList().clear();
    }
    void cleanup() { FrmSendPar::instance().hide(); }
    void cleanupTestCase() { f.reset(); }

    // The trend window's Move: the setpoint is written x100 with command 130, or the
    // window tells "Manual Setpoint must be a number" / "... out of range" in the event list.
    void manualSetpoint_data() {
        addRows("130/129=", 100, "Manual Setpoint must be a number", "Manual Setpoint is out of range (-20-120)");
    }
    void manualSetpoint() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, write);
        const LocaleScope scope{QLocale(locale)};
        FrmGraf& g = FrmGraf::instance();
        type(g.TPosGraf, text);
        QCOMPARE(g.TPosGraf->text(), text);
        g.CmdMove_Click();
        const bool sent = write.startsWith(u"130/");
        QCOMPARE(MainRoad::writes(vp().journal()), sent ? QStringList{write} : QStringList());
        if (sent) {
            QVERIFY(eventLines().isEmpty());
        } else {
            QCOMPARE(eventLines().size(), 1);
            QVERIFY2(eventLines()[0].endsWith(write), qPrintable(eventLines()[0]));
        }
    }

    // The dead band's editor (0..10 %, x100, command 130) opened by a double-click on
    // its box and sent with Enter: the write, or LbErr with the window staying open.
    void parameterEditor_data() {
        addRows("130/50=", 100, "Value is not a Number", "Value out of range 0 10");
    }
    void parameterEditor() {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, write);
        const LocaleScope scope{QLocale(locale)};
        QLineEdit* box = w().TCfg_Param(6);
        QTest::mouseDClick(box, Qt::LeftButton);
        FrmSendPar& editor = FrmSendPar::instance();
        QVERIFY(editor.isVisible());
        vp().clearJournal(); // a box without a number is read first
        type(editor.TParGen, text);
        QCOMPARE(editor.TParGen->text(), text);
        QTest::keyPress(editor.TParGen, Qt::Key_Return);
        QTest::keyRelease(editor.TParGen, Qt::Key_Return);
        const bool sent = write.startsWith(u"130/");
        QCOMPARE(MainRoad::writes(vp().journal()), sent ? QStringList{write} : QStringList());
        QCOMPARE(editor.isVisible(), !sent);
        if (!sent) {
            QVERIFY(!editor.LbErr->isHidden());
            QCOMPARE(editor.LbErr->text(), write);
        }
    }
};

QTEST_MAIN(TestE2eTypedNumbers)
#include "tst_e2e_typed_numbers.moc"
