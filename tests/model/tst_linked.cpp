// Linked parameters: every twin row with what it copies and what it writes (through a
// request sink that records the requests), the indexes without twin, failures, the
// direction captions and axis captions, the Ti enables and the DAC limit availability.
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/general_linked.h"
#include "console/frmmain.h"
#include "link/hart_request_seam.h"
#include "model/program_state.h"
#include "test_env.h"
#include "tools/frmsetup_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QtTest>
#include <memory>

namespace {

// One recorded call, with the four arguments the request function was given. The defaulted
// equality lets a test compare whole lists, so a wrong field, an extra request or a missing one
// all fail in the same check.
struct Request {
    int command;
    int parameter;
    QString data;
    int maxretry;
    bool operator==(const Request&) const = default;
};

// Records every request and answers with the result the test sets.
struct RequestSink {
    // In order of arrival. A call is recorded even when the answer is false, so a refused write
    // can still be told from one that was never sent.
    QList<Request> requests;
    bool result = true;
    // The handler captures this sink's address, not a copy of it. The sink must therefore stay in
    // place for as long as the handler is installed, and changing result later affects the next
    // request without a new install.
    void install() {
        Seams::SetHARTRunRequest(
            [this](int16_t command, int32_t parameter, const QString& data, int16_t maxretry) {
                requests.append({command, parameter, data, maxretry});
                return result;
            });
    }
};

} // namespace

// Stands at global scope because the macro specialises a Qt template, which can't be done from
// inside the unnamed namespace.
Q_DECLARE_METATYPE(Request)

class TstLinked : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test. Settings are isolated before the window is built, so its
    // constructor already runs under the isolated settings. The window is then shared by the
    // tests, so text and ticks left by one test are still there in the next, and each test sets
    // the controls it depends on.
    void initTestCase() {
        TestEnv::isolateSettings();
        m_main = std::make_unique<frmMain>();
        FrmSetupIni::instance(); // registers the list of index 48
        // Needs the list registered by the line above. The direction tests select codes 0, 1 and
        // -1 in this combo.
        DSModule::InitData_CmbCfg_Param(48);
    }
    // The request function is emptied before the window is destroyed, so nothing that runs during
    // destruction can reach the sink.
    void cleanupTestCase() {
        Seams::SetHARTRunRequest({});
        m_main.reset();
    }
    // Runs before every test function and every data row. The fixed locale keeps number parsing
    // independent of the machine. Assigning a fresh sink empties the list and sets result back to
    // true at the same address, and install puts the handler back after tests that removed or
    // replaced it.
    void init() {
        resetProgramState();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_sink = RequestSink{};
        m_sink.install();
    }

    void textTwins_data();
    void textTwins();
    void checkTwins_data();
    void checkTwins();
    void fixedOutputReadAgain();
    void noTwinSendsNothing_data();
    void noTwinSendsNothing();
    void failedWriteKeepsCopy();
    void noEngineIsAFailure();
    void checkCopyHoldsGuard();
    void unsendableNumberIsNotSent();
    void mainWindowIsTheRequestPath();

    void directionLabels_data();
    void directionLabels();
    void directionLabelsNeedASelection();

    void checkFromParam_data();
    void checkFromParam();

    void dacLimitAvailability();

private:
    // Replaced during the run by mainWindowIsTheRequestPath, so control pointers must be fetched
    // inside each test and not kept between tests.
    std::unique_ptr<frmMain> m_main;
    RequestSink m_sink;
};

// The data column is the exact string sent. Rows with command 128 or 132 send the number as typed.
// Rows with command 130 send hundredths after a leading space: 1.5 becomes " 150" and 98.7 becomes
// " 9870".
void TstLinked::textTwins_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("twin");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("data");
    QTest::newRow("Kp") << 0 << 1 << "2.5" << 128 << "2.5";
    QTest::newRow("Ti") << 2 << 3 << "500" << 128 << "500";
    QTest::newRow("Td") << 4 << 5 << "12" << 128 << "12";
    QTest::newRow("close point to lower limit") << 29 << 27 << "1.5" << 130 << " 150";
    QTest::newRow("open point to upper limit") << 30 << 28 << "98.7" << 130 << " 9870";
    QTest::newRow("velocity limits") << 32 << 31 << "2.25" << 130 << " 225";
    // A decimal comma is accepted although the locale is US English: "2,25" gives the same " 225"
    // as "2.25". The twin box still receives the text as typed, comma included.
    QTest::newRow("velocity limit with comma") << 32 << 31 << "2,25" << 130 << " 225";
    QTest::newRow("damping factors") << 42 << 46 << "7" << 132 << "7";
}

void TstLinked::textTwins() {
    QFETCH(int, index);
    QFETCH(int, twin);
    QFETCH(QString, text);
    QFETCH(int, command);
    QFETCH(QString, data);
    m_main->TCfg_Param(index)->setText(text);
    // A value that differs from every row's text, so the later comparison can pass only if the
    // copy really took place.
    m_main->TCfg_Param(twin)->setText(QStringLiteral("old"));
    QCOMPARE(General::LinkedTwin(int16_t(index)), int16_t(twin));
    QVERIFY(General::SendLinkedParam(int16_t(index)));
    QCOMPARE(m_main->TCfg_Param(twin)->text(), text);
    // The parameter number is looked up from the twin, not from the edited index: the request
    // writes the twin. The last field is the retry count passed down with it.
    const Request expected{command, DSModule::GetHARTParNum(int16_t(twin)), data, 5};
    // Comparing the whole list also proves that the edited parameter itself is not sent and that
    // filling the boxes triggers no request.
    QCOMPARE(m_sink.requests, QList<Request>{expected});
}

// before is the opposite of after in each row, so the twin has to change. The twin does not simply
// mirror its source: a ticked 21 or 22 clears 19 or 20 and sends " 0", while 23 takes the state of
// 24.
void TstLinked::checkTwins_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("twin");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("data");
    QTest::newRow("lower limit enable off") << 21 << 19 << 1 << 1 << 0 << " 0";
    QTest::newRow("upper limit enable off") << 22 << 20 << 1 << 1 << 0 << " 0";
    QTest::newRow("velocity enable on") << 24 << 23 << 1 << 0 << 1 << " 1";
    QTest::newRow("velocity enable off") << 24 << 23 << 0 << 1 << 0 << " 0";
}

void TstLinked::checkTwins() {
    QFETCH(int, index);
    QFETCH(int, twin);
    QFETCH(int, source);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, data);
    m_main->CckCfg_Param(index)->setCheckState(source ? Qt::Checked : Qt::Unchecked);
    m_main->CckCfg_Param(twin)->setCheckState(before ? Qt::Checked : Qt::Unchecked);
    QVERIFY(General::SendLinkedParam(int16_t(index)));
    QCOMPARE(m_main->CckCfg_Param(twin)->checkState(), after ? Qt::Checked : Qt::Unchecked);
    const Request expected{132, DSModule::GetHARTParNum(int16_t(twin)), data, 5};
    QCOMPARE(m_sink.requests, QList<Request>{expected});
}

// Index 18 differs from the twin rows: it sends command 131 with no data for the parameter of
// index 47, and the text in box 47 is left alone. A null QString equals an empty one in Qt, so the
// check accepts either as the data.
void TstLinked::fixedOutputReadAgain() {
    m_main->TCfg_Param(47)->setText(QStringLiteral("300"));
    QVERIFY(General::SendLinkedParam(18));
    QCOMPARE(m_main->TCfg_Param(47)->text(), QStringLiteral("300")); // nothing copied
    const Request expected{131, DSModule::GetHARTParNum(47), QString(), 5};
    QCOMPARE(m_sink.requests, QList<Request>{expected});
}

// Many of these indexes are themselves twins in the other tests, such as 1, 27 and 46. They show
// that a link runs one way: sending a twin does not write back to its source. The values -1 and 92
// must be refused in the same way.
void TstLinked::noTwinSendsNothing_data() {
    QTest::addColumn<int>("index");
    for (int i : {1, 3, 5, 19, 23, 27, 31, 46, 47, 6, 36, 91, -1, 92})
        QTest::newRow(qPrintable(QString::number(i))) << i;
}

void TstLinked::noTwinSendsNothing() {
    QFETCH(int, index);
    // Not every index in the list has a text box; 19 and 23, for example, are used as check boxes
    // elsewhere, hence the null test.
    if (QLineEdit* box = m_main->TCfg_Param(index)) box->setText(QStringLiteral("1"));
    QVERIFY(!General::SendLinkedParam(int16_t(index)));
    QVERIFY(m_sink.requests.isEmpty());
    // SendLinkedParam returns false both for a failed write and for an index without twin. The -1
    // from LinkedTwin tells the two cases apart.
    QCOMPARE(General::LinkedTwin(int16_t(index)), int16_t(-1));
}

// The copy into the twin box is not rolled back when the write is refused, so the box can show a
// value the request did not deliver. The single recorded request shows that SendLinkedParam does
// not call again after a false answer; it only passes the retry count on.
void TstLinked::failedWriteKeepsCopy() {
    m_sink.result = false;
    m_main->TCfg_Param(0)->setText(QStringLiteral("3.5"));
    m_main->TCfg_Param(1)->setText(QStringLiteral("1.0"));
    QVERIFY(!General::SendLinkedParam(0));
    QCOMPARE(m_main->TCfg_Param(1)->text(), QStringLiteral("3.5"));
    QCOMPARE(m_sink.requests.size(), 1);
}

// An empty request function counts as a failed write, not as success or a crash, and the copy is
// still made. The next init installs the sink again.
void TstLinked::noEngineIsAFailure() {
    Seams::SetHARTRunRequest({});
    m_main->TCfg_Param(4)->setText(QStringLiteral("8"));
    QVERIFY(!General::SendLinkedParam(4));
    QCOMPARE(m_main->TCfg_Param(5)->text(), QStringLiteral("8"));
}

// UpdatingControls is a counter, not a flag, so guards can nest. The test reads it from inside the
// twin's change signal, the moment at which other handlers of that box would run.
void TstLinked::checkCopyHoldsGuard() {
    QCheckBox* twin = m_main->CckCfg_Param(23);
    // The twin starts clear and the source ticked, so the copy is a real change. Qt emits
    // stateChanged only when the state differs, and without it nothing would be recorded.
    twin->setCheckState(Qt::Unchecked);
    m_main->CckCfg_Param(24)->setCheckState(Qt::Checked);
    QList<int> guardSeen;
    const auto c = connect(twin, &QCheckBox::stateChanged, this,
                           [&] { guardSeen.append(programState().UpdatingControls); });
    {
        // Inside a decoding: the outer guard is still held after the copy.
        const UpdatingControlsGuard decoding;
        // The outer guard makes the count 1 and the copy's own guard raises it to 2 while the
        // signal runs, which is the 2 expected below. Afterwards it must be back at 1, not 0, or
        // the decoding would lose its protection halfway.
        QVERIFY(General::SendLinkedParam(24));
        QCOMPARE(programState().UpdatingControls, 1);
    }
    QVERIFY(General::SendLinkedParam(21)); // outside any decoding
    disconnect(c);
    QCOMPARE(guardSeen, QList<int>{2}); // 19 was already clear: no change signal for it
    // The send outside any decoding must also leave the counter balanced.
    QCOMPARE(programState().UpdatingControls, 0);
}

void TstLinked::unsendableNumberIsNotSent() {
    // A close point whose hundredths do not fit a single-precision number.
    m_main->TCfg_Param(29)->setText(QStringLiteral("1e38"));
    // 1e38 itself fits a single-precision number, but its hundredths are 1e40, above the limit of
    // about 3.4e38. The send fails before any request is made, yet the text has already been
    // copied to the twin.
    QVERIFY(!General::SendLinkedParam(29));
    QVERIFY(m_sink.requests.isEmpty());
    QCOMPARE(m_main->TCfg_Param(27)->text(), QStringLiteral("1e38"));
}

// Shows that building the main window installs a request function by itself. The sink is removed
// first, since HasHARTRunRequest would otherwise be true because of it.
void TstLinked::mainWindowIsTheRequestPath() {
    Seams::SetHARTRunRequest({});
    // The old window is destroyed before the new one is built. With a plain assignment the new
    // constructor would run first and the old destructor after it.
    m_main.reset();
    m_main = std::make_unique<frmMain>();
    QVERIFY(Seams::HasHARTRunRequest());
    // Before start-up has created the link no request runs: the twin write fails.
    m_main->TCfg_Param(0)->setText(QStringLiteral("2.5"));
    QVERIFY(!General::SendLinkedParam(0));
    QCOMPARE(m_main->TCfg_Param(1)->text(), QStringLiteral("2.5"));
}

// Captions are compared character by character, so the padding and the blanks at the ends are part
// of the expectation. The table caption is 92 characters long for both codes: 6 + 29 + 22 + 30 + 5
// for code 0 and 5 + 30 + 22 + 30 + 5 for code 1.
void TstLinked::directionLabels_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("labels"); // of 0 1 2 3 4 5 29 30 31 32 40 41 42 46 77 78
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("graph0");
    QTest::addColumn<QString>("graph1");
    const auto blanks = [](int n) { return QString(n, u' '); };
    const QString rp = QStringLiteral("Requested Position (%)");
    QTest::newRow("closed at 0 %") << 0
                                   << QStringList{" Kp opening",
                                                  " Kp closing",
                                                  " Ti opening (ms)",
                                                  " Ti closing (ms)",
                                                  " Td opening (ms)",
                                                  " Td closing (ms)",
                                                  " Close point (%)",
                                                  " Open  point (%)",
                                                  " Close vel. limit (s/100%)",
                                                  " Open  vel. limit (s/100%)",
                                                  " Tight close pressure (bar)",
                                                  " Tight open  pressure (bar)",
                                                  " Damping factor open ",
                                                  " Damping factor close",
                                                  " Close cutoff/limit (%)",
                                                  " Open cutoff/limit (%) "}
                                   << " Close" + blanks(29) + rp + blanks(30) + "Open "
                                   << " Close" + blanks(36) + rp + blanks(39) + "Open "
                                   << " Open" + blanks(36) + rp + blanks(39) + "Close ";
    // Within each pair of indexes the two texts trade places compared with code 0: index 0 now
    // reads " Kp closing" and index 1 " Kp opening". The ends of the axis captions swap as well,
    // and graph1 runs opposite to graph0 for either code.
    QTest::newRow("open at 0 %") << 1
                                 << QStringList{" Kp closing",
                                                " Kp opening",
                                                " Ti closing (ms)",
                                                " Ti opening (ms)",
                                                " Td closing (ms)",
                                                " Td opening (ms)",
                                                " Open  point (%)",
                                                " Close point (%)",
                                                " Open  vel. limit (s/100%)",
                                                " Close vel. limit (s/100%)",
                                                " Tight open  pressure (bar)",
                                                " Tight close pressure (bar)",
                                                " Damping factor close",
                                                " Damping factor open ",
                                                " Open cutoff/limit (%) ",
                                                " Close cutoff/limit (%)"}
                                 << " Open" + blanks(30) + rp + blanks(30) + "Close"
                                 << " Open" + blanks(37) + rp + blanks(39) + "Close"
                                 << " Close" + blanks(36) + rp + blanks(39) + "Open";
}

void TstLinked::directionLabels() {
    QFETCH(int, code);
    QFETCH(QStringList, labels);
    QFETCH(QString, table);
    QFETCH(QString, graph0);
    QFETCH(QString, graph1);
    DSModule::SetData_CmbCfg_Param(48, code);
    // Reading the code back first makes a selection the combo did not take fail here, not later as
    // a set of wrong labels.
    QCOMPARE(DSModule::GetData_CmbCfg_Param(48), code);
    General::SetDirectionLabels();
    // Must keep the order of the labels column, since both are walked with the same k. An added
    // label needs an entry here, one in each data row and a higher loop bound.
    const int indexes[] = {0, 1, 2, 3, 4, 5, 29, 30, 31, 32, 40, 41, 42, 46, 77, 78};
    for (int k = 0; k < 16; ++k) {
        // Reports the index of a missing label before the next line would dereference a null
        // pointer.
        QVERIFY2(m_main->LCfg_Param(indexes[k]), qPrintable(QString::number(indexes[k])));
        QCOMPARE(m_main->LCfg_Param(indexes[k])->text(), labels[k]);
    }
    QCOMPARE(programState().TableAxisCaption, table);
    QCOMPARE(programState().GraphAxisCaptions[0], graph0);
    QCOMPARE(programState().GraphAxisCaptions[1], graph1);
}

// With nothing selected (-1) SetDirectionLabels keeps the texts it set before; it neither blanks
// them nor falls back to code 0. Code 1 is applied first so that such a fallback would show up as
// a changed label.
void TstLinked::directionLabelsNeedASelection() {
    DSModule::SetData_CmbCfg_Param(48, 1);
    General::SetDirectionLabels();
    const QString shown = m_main->LCfg_Param(0)->text();
    const QString table = programState().TableAxisCaption;
    DSModule::SetData_CmbCfg_Param(48, -1);
    QCOMPARE(DSModule::GetData_CmbCfg_Param(48), -1);
    General::SetDirectionLabels();
    QCOMPARE(m_main->LCfg_Param(0)->text(), shown);
    QCOMPARE(programState().TableAxisCaption, table);
}

// The box is ticked only for a number above zero. Empty or unreadable text counts as not in use,
// and "0,5" must tick it, so the value may not be cut to a whole number before the comparison.
void TstLinked::checkFromParam_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("in use") << "500" << true;
    QTest::newRow("negative") << "-3" << false;
    QTest::newRow("comma fraction") << "0,5" << true;
    QTest::newRow("text") << "abc" << false;
}

void TstLinked::checkFromParam() {
    QFETCH(QString, text);
    QFETCH(bool, ticked);
    QCheckBox* box = m_main->CckCfg_Param(2);
    // Starts from the opposite state, so a call that does nothing fails in every row.
    box->setCheckState(ticked ? Qt::Unchecked : Qt::Checked);
    m_main->TCfg_Param(2)->setText(text);
    General::SetCheckFromParam(box, 2);
    QCOMPARE(box->checkState(), ticked ? Qt::Checked : Qt::Unchecked);
}

// Indexes 75 and 76 each hold their own flag, both false at the start. Setting or clearing one
// must leave the other as it was.
void TstLinked::dacLimitAvailability() {
    QVERIFY(!General::GetDacLimitAvailable(75));
    QVERIFY(!General::GetDacLimitAvailable(76));
    General::SetDacLimitAvailable(75, true);
    QVERIFY(General::GetDacLimitAvailable(75));
    QVERIFY(!General::GetDacLimitAvailable(76));
    General::SetDacLimitAvailable(76, true);
    General::SetDacLimitAvailable(75, false); // a 4 mA calibration began
    QVERIFY(!General::GetDacLimitAvailable(75));
    QVERIFY(General::GetDacLimitAvailable(76));
    // Setting a neighbouring index has no effect: 74 and 77 still read false after being set to
    // true, and so does 0, which was never set.
    General::SetDacLimitAvailable(74, true);
    General::SetDacLimitAvailable(77, true);
    QVERIFY(!General::GetDacLimitAvailable(74));
    QVERIFY(!General::GetDacLimitAvailable(77));
    QVERIFY(!General::GetDacLimitAvailable(0));
}

// Supplies main with the application object that the widgets need. The moc include below it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TstLinked)
#include "tst_linked.moc"
