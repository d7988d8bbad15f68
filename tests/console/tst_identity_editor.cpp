// The identity editor: the checks of the typed text, and in the started tool against
// the virtual positioner the read-first rule, the exact frames of commands 17 and 18,
// the access rule checked again on Send, and the polling address changed with and
// without an identified device.
#include "console/access_apply.h"
#include "console/frmabout.h"
#include "console/frmmain.h"
#include "console/frmsendpar.h"
#include "console/frmsendstr.h"
#include "console/sendpar_logic.h"
#include "console/sendstr_logic.h"
#include "link/eventlist.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// HART packed ASCII of text (its length a multiple of 4): 6 bits a character.
QByteArray packed(const QByteArray& text) {
    // Four characters give three bytes: the mask keeps the low six bits and the first character
    // lands highest. "PV-1" gives 10, 16, 2D and 31 hex, joined to 416B71 and stored as 41 6B 71.
    // A tail shorter than four is dropped, so callers pad first.
    QByteArray out;
    for (int i = 0; i + 3 < text.size(); i += 4) {
        uint32_t bits = 0;
        for (int k = 0; k < 4; ++k)
            bits = (bits << 6) | (uint8_t(text[i + k]) & 0x3F);
        out.append(char(bits >> 16)).append(char(bits >> 8)).append(char(bits));
    }
    return out;
}

QByteArray padded(const QByteArray& text, int width) {
    // Blanks go in front, so the text is right-aligned: "PV-202" at width 8 gets two. Text longer
    // than the width comes back uncut, since a negative count makes an empty array.
    return QByteArray(width - text.size(), ' ') + text;
}

// Initialised before main, so RowFor has to work without a QApplication.
const SendStrVars MessageVars = SendStr::RowFor(SendStr::IdentityBox::Message).vars;
const SendStrVars TagVars = SendStr::RowFor(SendStr::IdentityBox::Tag).vars;
const SendStrVars DescVars = SendStr::RowFor(SendStr::IdentityBox::Descriptor).vars;
const SendStrVars DateVars = SendStr::RowFor(SendStr::IdentityBox::Date).vars;

} // namespace

// Lets the struct be a test data column; it has to stand at global scope, ahead of the QFETCH that
// uses it.
Q_DECLARE_METATYPE(SendStrVars)

class TestIdentityEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<MainRoad::Fixture> fx;

    frmMain& w() { return fx->window(); }
    QList<VpRequest> sent() const { return fx->vp.journal(); }
    // Logs in at level 1 (EditAllowed) and reads the identity texts once.
    void loggedInWithTexts() {
        // The two reads fill the message box and then the tag, descriptor and date boxes. The
        // journal is cleared last, so that a test counts just the frames it causes itself.
        programState().PasswordLevel = 1;
        General::ApplyAccessRules(4, 1);
        QVERIFY(w().HARTRunRequest(12, 0));
        QVERIFY(w().HARTRunRequest(13, 0));
        fx->vp.clearJournal();
    }

private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void init() {
        fx = std::make_unique<MainRoad::Fixture>();
        QString error;
        QVERIFY2(fx->start(false, &error), qPrintable(error));
        // frmAbout is a shared instance whose text outlives a test; setting it here undoes the 5.0
        // or 7.0 that a polling address test leaves.
        frmAbout::instance().THARTRevision->setText(QStringLiteral("6.0"));
    }
    void cleanup() {
        // Both editors are shared instances that outlive the fixture, so they are hidden before it
        // goes and the next test starts with them closed.
        FrmSendStr::instance().hide();
        FrmSendPar::instance().hide();
        fx.reset();
    }

    void checks_data();
    void checks();
    void rows();
    void readFirstOnlyWhenABoxTheWriteNeedsIsEmpty();
    void messageFrame();
    void tagAndDateFrames();
    void refusedTextSendsNothing();
    void sendChecksTheAccessRuleAgain();
    void pollingAddressWithoutIdentification();
    void pollingAddressOfAnIdentifiedDevice();
};

void TestIdentityEditor::checks_data() {
    QTest::addColumn<SendStrVars>("vars");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString ok;
    QTest::newRow("empty") << TagVars << ""
                           << "Parameter is not defined";
    QTest::newRow("tag of 8") << TagVars << "PV-101AB" << ok;
    QTest::newRow("tag of 9") << TagVars << "PV-101ABC"
                              << "Max String Lenght is: 8";
    QTest::newRow("message of 32") << MessageVars << QString(32, u'M') << ok;
    QTest::newRow("message of 33") << MessageVars << QString(33, u'M') << "Max String Lenght is: 32";
    QTest::newRow("lower case is upper-cased on the way") << DescVars << "feed water 2" << ok;
    // Six bits cannot hold a brace: 7B hex masked to 3B would arrive as a semicolon, so it has to
    // be refused before packing.
    QTest::newRow("brace") << DescVars << "VALVE {2}"
                           << "Invalid character";
    QTest::newRow("accented letter") << DescVars << "VANNE \u00C9"
                                     << "Invalid character";
    // The Unicode upper case of U+0131 is the plain ASCII I, so a check made only after
    // upper-casing could let it pass; the typed character itself has to be refused.
    QTest::newRow("dotless i upper-cases outside ASCII") << TagVars << "\u0131"
                                                         << "Invalid character";
    QTest::newRow("tab") << TagVars << "A\tB"
                         << "Invalid character";
    // Eight characters instead of ten give the format message; the bad dates below have all ten
    // and get the validity message.
    QTest::newRow("date too short") << DateVars << "2/3/2011"
                                    << "Valid date format is mm/dd/yyyy";
    QTest::newRow("month 13") << DateVars << "13/01/2011"
                              << "Date is not valid (mm/dd/yyyy)";
    QTest::newRow("29 February 2011") << DateVars << "02/29/2011"
                                      << "Date is not valid (mm/dd/yyyy)";
    QTest::newRow("29 February 2012") << DateVars << "02/29/2012" << ok;
    QTest::newRow("dashes") << DateVars << "02-03-2011"
                            << "Date is not valid (mm/dd/yyyy)";
    // Ordinary integer parsing would read +2 as 2, so this row holds the check to digits.
    QTest::newRow("sign in the month") << DateVars << "+2/03/2011"
                                       << "Date is not valid (mm/dd/yyyy)";
    QTest::newRow("year 1899") << DateVars << "12/31/1899"
                               << "Date is not valid (mm/dd/yyyy)";
    // The year travels as one byte holding year - 1900, so 1900 is 0 and 2155 is 255; 1899 and
    // 2156 fall just outside.
    QTest::newRow("year 1900") << DateVars << "01/01/1900" << ok;
    QTest::newRow("year 2155") << DateVars << "12/31/2155" << ok;
    QTest::newRow("year 2156") << DateVars << "01/01/2156"
                               << "Date is not valid (mm/dd/yyyy)";
}

void TestIdentityEditor::checks() {
    QFETCH(SendStrVars, vars);
    QFETCH(QString, text);
    QTEST(SendStr::CheckText(text, vars), "error");
}

void TestIdentityEditor::rows() {
    using SendStr::IdentityBox;
    // The message has a read and a write command of its own, 12 and 17; the other three share 13
    // and 18, and par tells them apart. Length 10 is the text mm/dd/yyyy, not the three bytes
    // sent.
    const struct {
        IdentityBox box;
        const char* name;
        int read, cmd, par, type, len;
    } expected[] = {
        {IdentityBox::Message, "Message", 12, 17, 0, 1, 32},
        {IdentityBox::Tag, "Tag", 13, 18, 1, 1, 8},
        {IdentityBox::Descriptor, "Descriptor", 13, 18, 2, 1, 16},
        {IdentityBox::Date, "Date [mm/dd/yyyy]", 13, 18, 3, 2, 10},
    };
    for (const auto& e : expected) {
        const SendStr::IdentityRow r = SendStr::RowFor(e.box);
        QCOMPARE(r.name, QString::fromLatin1(e.name));
        QCOMPARE(int(r.readCommand), e.read);
        QCOMPARE(int(r.vars.HARTsetcmd), e.cmd);
        QCOMPARE(int(r.vars.HARTparcmd), e.par);
        QCOMPARE(int(r.vars.StrType), e.type);
        QCOMPARE(int(r.vars.MaxStrLen), e.len);
    }
}

void TestIdentityEditor::readFirstOnlyWhenABoxTheWriteNeedsIsEmpty() {
    loggedInWithTexts();
    // Writing the tag rewrites the date as well, so an empty date box alone must cause the read;
    // without it command 18 would have no date to carry.
    w().txtHARTDate->clear();
    QTest::mouseDClick(w().txtHARTTag, Qt::LeftButton);
    QList<VpRequest> r = sent();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].command, 13);
    FrmSendStr& editor = FrmSendStr::instance();
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.LbNomePar->text(), QStringLiteral("Tag"));
    QCOMPARE(editor.TStrGen->text(), w().txtHARTTag->text());
    QCOMPARE(editor.TStrGen->selectedText(), editor.TStrGen->text()); // ready to be typed over
    QCOMPARE(int(editor.vars().HARTparcmd), 1);
    QVERIFY(!editor.LbErr->isVisible());
    QCOMPARE(w().txtHARTDate->text(), QStringLiteral("12/24/2025")); // the read filled it

    // All three known: no read; the message has its own rule.
    fx->vp.clearJournal();
    w().txtHARTDesc_DblClick();
    QVERIFY(sent().isEmpty());
    QCOMPARE(editor.LbNomePar->text(), QStringLiteral("Descriptor"));
    // Command 17 carries just the message, so its empty box leads to command 12 and not to 13.
    w().txtHARTMessage->clear();
    w().txtHARTMessage_DblClick();
    QCOMPARE(sent().size(), 1);
    QCOMPARE(sent()[0].command, 12);
    QCOMPARE(editor.LbNomePar->text(), QStringLiteral("Message"));
}

void TestIdentityEditor::messageFrame() {
    loggedInWithTexts();
    w().txtHARTMessage_DblClick();
    FrmSendStr& editor = FrmSendStr::instance();
    // Typed in mixed case, while the frame must hold capitals. The 16 characters with 16 blanks in
    // front make 32, packed into 24 bytes.
    editor.TStrGen->setText(QStringLiteral("Stroke test 2025"));
    editor.CmdInvia->click();
    const QList<VpRequest> r = sent();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].command, 17);
    QVERIFY(r[0].longFrame);
    QCOMPARE(r[0].data, packed(padded("STROKE TEST 2025", 32)));
    QVERIFY(!editor.isVisible());
    QCOMPARE(fx->vp.identityTexts().message, padded("STROKE TEST 2025", 32));
}

// Command 18 carries all three fields: the edited one, the others from their boxes.
void TestIdentityEditor::tagAndDateFrames() {
    loggedInWithTexts();
    const QByteArray desc = packed(padded("FEED WATER VALVE", 16));
    FrmSendStr& editor = FrmSendStr::instance();

    w().txtHARTTag_DblClick();
    editor.TStrGen->setText(QStringLiteral("pv-202"));
    editor.CmdInvia->click();
    QCOMPARE(sent().size(), 1);
    QCOMPARE(sent()[0].command, 18);
    // 6 bytes of tag, 12 of descriptor and 3 of date. 18 0C 7D hex is 24, 12, 125: 24 December
    // 2025, the date read from the device.
    QCOMPARE(sent()[0].data, packed(padded("PV-202", 8)) + desc + QByteArray("\x18\x0c\x7d", 3));

    fx->vp.clearJournal();
    w().txtHARTDate_DblClick();
    editor.TStrGen->setText(QStringLiteral("02/29/2012"));
    editor.CmdInvia->click();
    // The expected date bytes 1D 02 70 hex are 29, 2 and 112, and 1900 + 112 is 2012.
    QCOMPARE(sent().size(), 1);
    // Day, month, year - 1900; the tag as the device echoed it.
    QCOMPARE(sent()[0].data, packed(padded("PV-202", 8)) + desc + QByteArray("\x1d\x02\x70", 3));
    QCOMPARE(w().txtHARTDate->text(), QStringLiteral("02/29/2012"));
}

void TestIdentityEditor::refusedTextSendsNothing() {
    loggedInWithTexts();
    w().txtHARTTag_DblClick();
    FrmSendStr& editor = FrmSendStr::instance();
    editor.TStrGen->setText(QStringLiteral("PV-101ABC"));
    editor.CmdInvia->click();
    QVERIFY(sent().isEmpty());
    QVERIFY(editor.isVisible());
    QVERIFY(!editor.LbErr->isHidden());
    QCOMPARE(editor.LbErr->text(), QStringLiteral("Max String Lenght is: 8"));
    // This text is short enough and plain ASCII, so the empty journal shows that cancelling does
    // not send it.
    editor.TStrGen->setText(QStringLiteral("ok"));
    editor.CmdAnnulla->click();
    QVERIFY(sent().isEmpty());
    QVERIFY(!editor.isVisible());
}

// Logged out while the editor was open: Send writes nothing.
void TestIdentityEditor::sendChecksTheAccessRuleAgain() {
    loggedInWithTexts();
    w().txtHARTTag_DblClick();
    // The editor has to be open before the level drops, because the tag box is disabled
    // afterwards.
    programState().PasswordLevel = 0;
    General::ApplyAccessRules(4, 0);
    QVERIFY(!w().txtHARTTag->isEnabled());
    FrmSendStr& editor = FrmSendStr::instance();
    // A valid tag of six characters, so that the refusal comes from the access rule and not from
    // the text check.
    editor.TStrGen->setText(QStringLiteral("PV-303"));
    eventList().clear();
    editor.CmdInvia->click();
    QVERIFY(sent().isEmpty());
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.LbErr->text(), QStringLiteral("Not sent: ") + AccessRules::refusedReason());
    QCOMPARE(eventList().count(), 1);
    QVERIFY(eventList().line(0).contains(QStringLiteral("Parameter Send Tag: not sent")));
}

void TestIdentityEditor::pollingAddressWithoutIdentification() {
    programState().PasswordLevel = 1;
    General::ApplyAccessRules(4, 1);
    fx->vp.clearJournal();
    // No identity texts are read in this test: a request made with an empty long address
    // identifies the device first. With no device known the set command is -1, and Send changes
    // the box without a frame.
    w().txtLongAddress->clear();
    frmAbout::instance().THARTRevision->setText(QStringLiteral("5.0"));
    QTest::mouseDClick(w().txtPollingAddress, Qt::LeftButton);
    FrmSendPar& editor = FrmSendPar::instance();
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.LbNomePar->text(), QStringLiteral("Polling Address"));
    QCOMPARE(editor.vars().LimSup, 15.0);
    QCOMPARE(int(editor.vars().HARTsetcmd), -1);
    QCOMPARE(editor.pos(), ParamEditor::Place({3, 7, 0, 1}, w().frameGeometry()));
    // 16 is the first value above the 0..15 range that goes with revision 5.0.
    editor.TParGen->setText(QStringLiteral("16"));
    editor.CmdInvia->click();
    QCOMPARE(editor.LbErr->text(), QStringLiteral("Value out of range 0 15"));
    // Taken as a number, 07 reaches the box as 7.
    editor.TParGen->setText(QStringLiteral("07"));
    editor.CmdInvia->click();
    QVERIFY(!editor.isVisible());
    QCOMPARE(w().txtPollingAddress->text(), QStringLiteral("7"));
    QVERIFY(sent().isEmpty());
}

// Command 6 moves the device; the reply sets the box, and a fresh identification
// finds the device at its new address.
void TestIdentityEditor::pollingAddressOfAnIdentifiedDevice() {
    // A HART 7 device: its identification sets the revision box, which allows 0..63.
    VirtualPositioner::Identity id = fx->vp.identity();
    // Changed before the first request, since the identification made there replaces the 6.0 that
    // init put in the revision box.
    id.universalRevision = 7;
    fx->vp.setIdentity(id);
    loggedInWithTexts();
    QCOMPARE(frmAbout::instance().THARTRevision->text(), QStringLiteral("7.0"));
    QVERIFY(!w().txtLongAddress->text().trimmed().isEmpty());
    w().txtPollingAddress_DblClick();
    FrmSendPar& editor = FrmSendPar::instance();
    QCOMPARE(int(editor.vars().HARTsetcmd), 6);
    QCOMPARE(editor.vars().LimSup, 63.0);
    editor.TParGen->setText(QStringLiteral("42"));
    editor.CmdInvia->click();
    // One frame: the long address is already known, so no identification goes ahead of command 6.
    QCOMPARE(sent().size(), 1);
    QCOMPARE(sent()[0].command, 6);
    QCOMPARE(sent()[0].data.at(0), char(42));
    QCOMPARE(w().txtPollingAddress->text(), QStringLiteral("42"));
    QCOMPARE(int(fx->vp.identity().pollingAddress), 42);

    fx->vp.clearJournal();
    // An empty long address forces command 0 ahead of command 13. That frame must go to 42, where
    // the device now answers; sent to the old address it would find nothing.
    w().txtLongAddress->clear();
    QVERIFY(w().HARTRunRequest(13, 0));
    QCOMPARE(sent()[0].command, 0);
    QCOMPARE(sent()[0].shortAddress, 42);
}

QTEST_MAIN(TestIdentityEditor)
#include "tst_identity_editor.moc"
