// The parameter editor without its window: the rows of the main window's boxes, the
// slider's range, tick and position (halves to even), the validation texts and the
// data text of a send in the C locale and in a locale with a decimal comma.
#include "model/dsmodule_catalogue.h"
#include "model/gestgen.h"
#include "console/sendpar_logic.h"

#include "test_env.h"

#include <QLocale>
#include <QtTest>

// Checks the parameter editor's rules by calling them directly, with no window and no device.
// ParamEditor::RowFor turns a box index, the texts of boxes 33 and 34 and a mode into a
// SendParVars and a placement; the SendPar functions take a SendParVars and give the slider's
// setup and the text to send. The row tests hold the table to literal values and to the DSModule
// catalogue, while the slider and send tests mostly build their input with vars(). Expected texts
// depend on the default locale, which starts as C and is changed inside single tests.
Q_DECLARE_METATYPE(SendParVars)

namespace {

// LimInf and LimSup are in the units the user types. FatMolt turns a typed value into the one sent
// and FatSlider into a slider step: with 100 and 10, a typed 12.34 is sent as 1234 and sits at
// step 123. HARTparcmd is not set here, so checks that depend on it use PollingAddressVars
// instead.
SendParVars vars(double inf, double sup, double molt, double slider, const char* format, int cmd = 130) {
    SendParVars v;
    v.LimInf = inf;
    v.LimSup = sup;
    v.FatMolt = molt;
    v.FatSlider = slider;
    v.FormatStr = QString::fromLatin1(format);
    v.HARTsetcmd = int16_t(cmd);
    return v;
}

using TestEnv::LocaleScope;

} // namespace

// The tests share the process-wide default locale. One that needs another locale creates a
// LocaleScope after its C-locale checks, so a new check that expects a decimal point belongs
// before that line.
class TestSendParLogic : public QObject {
    Q_OBJECT

private slots:
    // Without this the default would be the machine's own locale, and expected texts such as 12.3
    // or 25.0 would fail where the decimal sign is a comma.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The columns from inf on are expected values; index, box33, box34 and mode are the input. The
    // place is a fraction of the main window added to its corner: box 0 gives x = 100 + 600 / 3 =
    // 300 and y = 50 + 420 x 2/6 = 190, and box 50 gives x = 100 and y = 50 + 420 x 3/7 = 230.
    void rowsOfTheMainWindowBoxes_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("box33");
        QTest::addColumn<QString>("box34");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("inf");
        QTest::addColumn<double>("sup");
        QTest::addColumn<int>("command");
        QTest::addColumn<double>("molt");
        QTest::addColumn<double>("slider");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QPoint>("place"); // main window at (100, 50), 600 x 420
        const QString none;
        // float rows
        QTest::newRow("0 gain") << 0 << none << none << 0 << 0.1 << 25.0 << 128 << 1.0 << 10.0 << "0.0"
                                << QPoint(300, 190);
        QTest::newRow("3 Ti") << 3 << none << none << 0 << 10.0 << 100000.0 << 128 << 1.0 << 1.0 << "0"
                              << QPoint(300, 190);
        QTest::newRow("5 Td") << 5 << none << none << 0 << 0.0 << 1000.0 << 128 << 1.0 << 1.0 << "0"
                              << QPoint(300, 260);
        // scaled integer rows
        QTest::newRow("6 dead band") << 6 << none << none << 0 << 0.0 << 10.0 << 130 << 100.0 << 100.0
                                     << "0.00" << QPoint(300, 260);
        QTest::newRow("8 sensor limit")
            << 8 << none << none << 0 << 0.0 << 4095.0 << 130 << 1.0 << 1.0 << "0" << QPoint(100, 260);
        QTest::newRow("9 DP offset") << 9 << none << none << 0 << -5.0 << 5.0 << 130 << 20.0 << 20.0 << "0.00"
                                     << QPoint(300, 260);
        QTest::newRow("17 DP offset")
            << 17 << none << none << 0 << -5.0 << 5.0 << 130 << 20.0 << 20.0 << "0.00" << QPoint(300, 260);
        QTest::newRow("31 velocity") << 31 << none << none << 0 << 0.0 << 327.67 << 130 << 100.0 << 100.0
                                     << "0.00" << QPoint(300, 260);
        QTest::newRow("38 setpoint") << 38 << none << none << 4 << -20.0 << 120.0 << 130 << 100.0 << 100.0
                                     << "0.00" << QPoint(300, 230);
        QTest::newRow("40 tight close")
            << 40 << none << none << 0 << 0.0 << 10.0 << 130 << 10.0 << 10.0 << "0.0" << QPoint(300, 120);
        QTest::newRow("43 threshold")
            << 43 << none << none << 0 << 0.0 << 100.0 << 130 << 100.0 << 100.0 << "0.00" << QPoint(300, 330);
        QTest::newRow("76 DAC 20mA") << 76 << none << none << 0 << 0.0 << 1023.0 << 130 << 1.0 << 1.0 << "0"
                                     << QPoint(100, 260);
        // The two factors differ on purpose of this row's check: the slider moves in tenths (50 x
        // 10 = 500 steps) while the value is sent in hundredths (50 x 100 = 5000), so swapping
        // them fails here.
        QTest::newRow("77 close cutoff: slider x10")
            << 77 << none << none << 0 << 0.0 << 50.0 << 130 << 100.0 << 10.0 << "0.0" << QPoint(300, 120);
        QTest::newRow("78 open cutoff")
            << 78 << none << none << 0 << 50.0 << 100.0 << 130 << 100.0 << 10.0 << "0.0" << QPoint(300, 120);
        // byte rows
        QTest::newRow("42 damping") << 42 << none << none << 0 << 0.0 << 255.0 << 132 << 1.0 << 1.0 << "0"
                                    << QPoint(300, 330);
        QTest::newRow("46 damping") << 46 << none << none << 0 << 0.0 << 255.0 << 132 << 1.0 << 1.0 << "0"
                                    << QPoint(300, 330);
        QTest::newRow("44 sweep") << 44 << none << none << 0 << 0.0 << 10.0 << 132 << 10.0 << 10.0 << "0.0"
                                  << QPoint(300, 330);
        // the request register
        QTest::newRow("50 request register")
            << 50 << none << none << 0 << 0.0 << 65535.0 << 130 << 1.0 << 1.0 << "0" << QPoint(100, 230);
        // the mode-dependent box 47
        QTest::newRow("47 fixed DP") << 47 << none << none << 2 << -10000.0 << 10000.0 << 130 << 1.0 << 1.0
                                     << "0" << QPoint(300, 230);
        // Box 47 takes its limits from the mode: 2 gives -10000 to 10000, 1 gives 0 to 1023, and
        // -1, nothing selected, falls back to 0 to 1023 as well.
        QTest::newRow("47 fixed PWM")
            << 47 << none << none << 1 << 0.0 << 1023.0 << 130 << 1.0 << 1.0 << "0" << QPoint(300, 230);
        QTest::newRow("47 nothing selected")
            << 47 << none << none << -1 << 0.0 << 1023.0 << 130 << 1.0 << 1.0 << "0" << QPoint(300, 230);
        // the range rows that depend on each other
        QTest::newRow("33, box 34 60")
            << 33 << none << "60" << 0 << 0.0 << 40.0 << 130 << 100.0 << 100.0 << "0.00" << QPoint(300, 260);
        // Box 33's upper limit is box 34's value less 20: 60 gives 40. The comma in 55,5 is read
        // as a decimal sign even in the C locale, and the resulting 35.5 is not rounded, unlike
        // the limit of box 34 below.
        QTest::newRow("33, box 34 55,5") << 33 << none << "55,5" << 0 << 0.0 << 35.5 << 130 << 100.0 << 100.0
                                         << "0.00" << QPoint(300, 260);
        // With no number in box 34 there is nothing to subtract from, so the limit is the plain
        // 100. The text of box 33 itself, 5 here, plays no part in its own row.
        QTest::newRow("33, box 34 not numeric")
            << 33 << "5"
            << "" << 0 << 0.0 << 100.0 << 130 << 100.0 << 100.0 << "0.00" << QPoint(300, 260);
        // The subtraction is not clamped: 10 - 20 leaves -10, below the lower limit of 0. RowFor
        // still returns the row, and refusing the values is left to CheckSend.
        QTest::newRow("33, box 34 10: upside down")
            << 33 << none << "10" << 0 << 0.0 << -10.0 << 130 << 100.0 << 100.0 << "0.00" << QPoint(300, 260);
        // Box 34's lower limit is box 33's value plus 20 as a whole number, a half going to the
        // even neighbour: 12.5 gives 32 and 13.5 gives 34. Rounding halves up would give 33 here
        // and still 34 in the next row, so this row is the one that tells the two apart.
        QTest::newRow("34, box 33 12.5: halves to even") << 34 << "12.5" << none << 0 << 32.0 << 100.0 << 130
                                                         << 100.0 << 100.0 << "0.00" << QPoint(300, 260);
        QTest::newRow("34, box 33 13.5") << 34 << "13.5" << none << 0 << 34.0 << 100.0 << 130 << 100.0
                                         << 100.0 << "0.00" << QPoint(300, 260);
        // A box 33 that is not a number leaves the lower limit at 0, not at 0 + 20.
        QTest::newRow("34, box 33 empty")
            << 34 << ""
            << "70" << 0 << 0.0 << 100.0 << 130 << 100.0 << 100.0 << "0.00" << QPoint(300, 260);
    }
    void rowsOfTheMainWindowBoxes() {
        QFETCH(int, index);
        QFETCH(QString, box33);
        QFETCH(QString, box34);
        QFETCH(int, mode);
        QFETCH(double, inf);
        QFETCH(double, sup);
        QFETCH(int, command);
        QFETCH(double, molt);
        QFETCH(double, slider);
        QFETCH(QString, format);
        QFETCH(QPoint, place);
        // The inputs go by position: the text of box 33, the text of box 34, then the mode.
        const std::optional<ParamEditor::EditorRow> row = ParamEditor::RowFor(index, {box33, box34, mode});
        // Has to come before row->vars: QVERIFY leaves the function when it fails, so an empty
        // optional is not dereferenced.
        QVERIFY(row);
        const SendParVars& v = row->vars;
        QCOMPARE(v.LimInf, inf);
        QCOMPARE(v.LimSup, sup);
        QCOMPARE(int(v.HARTsetcmd), command);
        // The parameter number has no column of its own. It is asked of DSModule for the same
        // index, so the editor and the module cannot number a box differently.
        QCOMPARE(v.HARTparcmd, DSModule::GetHARTParNum(int16_t(index)));
        QCOMPARE(v.FatMolt, molt);
        QCOMPARE(v.FatSlider, slider);
        QCOMPARE(v.FormatStr, format);
        QCOMPARE(ParamEditor::Place(row->placement, QRect(100, 50, 600, 420)), place);
    }

    // Sorts the indexes below CfgParamCount into three kinds: no text box, a box that is ignored,
    // and a box with an editor row. Limits, pattern and place are left to the table test below.
    void everyBoxIsEitherIgnoredOrHasARow() {
        // Read-only device values open nothing; every other box of the main window opens
        // the editor with the catalogue's write command and scale.
        const QList<int> ignored = {27, 28, 29, 30, 35, 36, 37, 39, 49, 86, 87, 88, 89};
        for (int index = 0; index < DSModule::CfgParamCount; ++index) {
            // An index without a text box must give no row either. It skips the comparison with
            // the ignored list, which names only indexes that have a box.
            if (!DSModule::HasTCfg_Param(int16_t(index))) {
                QVERIFY2(!ParamEditor::RowFor(index, {}), qPrintable(QString::number(index)));
                continue;
            }
            QCOMPARE(ParamEditor::IgnoresIndex(index), ignored.contains(index));
            const std::optional<ParamEditor::EditorRow> row = ParamEditor::RowFor(index, {});
            QCOMPARE(bool(row), !ignored.contains(index));
            if (row) {
                // Command and scale are compared with the catalogue and not with literals, so
                // changing one of them in only one of the two places fails here.
                const DSModule::CatalogueRow* cat = DSModule::Row(index);
                QCOMPARE(int(row->vars.HARTsetcmd), int(cat->writeCmd));
                QCOMPARE(row->vars.FatMolt, double(cat->scale));
            }
        }
        // In these samples the read command is the write command plus one: 129 for the float boxes
        // written with 128, 133 for the byte boxes written with 132, and 131 for the scaled
        // integers written with 130.
        QCOMPARE(ParamEditor::ReadFirstCommand(0), int16_t(129));
        QCOMPARE(ParamEditor::ReadFirstCommand(5), int16_t(129));
        QCOMPARE(ParamEditor::ReadFirstCommand(42), int16_t(133));
        QCOMPARE(ParamEditor::ReadFirstCommand(44), int16_t(133));
        QCOMPARE(ParamEditor::ReadFirstCommand(46), int16_t(133));
        QCOMPARE(ParamEditor::ReadFirstCommand(43), int16_t(131));
        QCOMPARE(ParamEditor::ReadFirstCommand(50), int16_t(131));
    }

    // Limits and factors are compared with ==, where QCOMPARE would allow doubles a small
    // tolerance. An index that gains an editor row must be added to this table, because the
    // closing loop accepts no row for an index missing from it.
    void everyIndexOfTheTableHasItsRow() {
        // The whole row table, index by index, as written for the boxes (range rows and
        // box 47 with their neighbour and mode that give the plain limits).
        struct Expected {
            QList<int> indexes;
            double inf, sup;
            int command;
            double molt, slider;
            const char* format;
            int topNum, topDen, leftNum, leftDen; // main top + H x topNum/topDen, left + W x ...
        };
        const QList<Expected> table = {
            {{0, 1}, 0.1, 25, 128, 1, 10, "0.0", 2, 6, 1, 3},
            {{2, 3}, 10, 100000, 128, 1, 1, "0", 2, 6, 1, 3},
            {{4, 5}, 0, 1000, 128, 1, 1, "0", 1, 2, 1, 3},
            {{6}, 0, 10, 130, 100, 100, "0.00", 1, 2, 1, 3},
            {{7, 8}, 0, 4095, 130, 1, 1, "0", 1, 2, 0, 1},
            {{9, 10, 11, 12, 13, 14, 15, 16, 17}, -5, 5, 130, 20, 20, "0.00", 1, 2, 1, 3},
            {{31, 32}, 0, 327.67, 130, 100, 100, "0.00", 1, 2, 1, 3},
            {{33}, 0, 100, 130, 100, 100, "0.00", 1, 2, 1, 3},
            {{34}, 0, 100, 130, 100, 100, "0.00", 1, 2, 1, 3},
            {{38}, -20, 120, 130, 100, 100, "0.00", 3, 7, 1, 3},
            {{40, 41}, 0, 10, 130, 10, 10, "0.0", 1, 6, 1, 3},
            {{42, 46}, 0, 255, 132, 1, 1, "0", 4, 6, 1, 3},
            {{43}, 0, 100, 130, 100, 100, "0.00", 4, 6, 1, 3},
            {{44}, 0, 10, 132, 10, 10, "0.0", 4, 6, 1, 3},
            {{47}, 0, 1023, 130, 1, 1, "0", 3, 7, 1, 3},
            {{50}, 0, 65535, 130, 1, 1, "0", 3, 7, 0, 1},
            {{75, 76}, 0, 1023, 130, 1, 1, "0", 1, 2, 0, 1},
            {{77}, 0, 50, 130, 100, 10, "0.0", 1, 6, 1, 3},
            {{78}, 50, 100, 130, 100, 10, "0.0", 1, 6, 1, 3},
        };
        // Width and height divide evenly by the table's denominators (840 / 3 = 280, 630 / 2 =
        // 315, 630 / 6 = 105, 630 / 7 = 90), so the places are whole pixels and rounding does not
        // decide a result.
        const QRect main(30, 20, 840, 630);
        QList<int> withRow;
        for (const Expected& e : table) {
            for (int index : e.indexes) {
                withRow.append(index);
                const QByteArray what = QByteArray::number(index);
                // Mode 1 gives box 47 the 0 to 1023 of its table line, and blank neighbours leave
                // boxes 33 and 34 at 0 to 100.
                const std::optional<ParamEditor::EditorRow> row = ParamEditor::RowFor(index, {{}, {}, 1});
                QVERIFY2(row, what);
                const SendParVars& v = row->vars;
                QVERIFY2(v.LimInf == e.inf && v.LimSup == e.sup, what);
                QVERIFY2(v.HARTsetcmd == e.command, what);
                // Equality alone would also pass if GetHARTParNum gave a negative number and the
                // row merely copied it.
                QVERIFY2(v.HARTparcmd == DSModule::GetHARTParNum(int16_t(index)) && v.HARTparcmd >= 0, what);
                QVERIFY2(v.FatMolt == e.molt && v.FatSlider == e.slider, what);
                QVERIFY2(v.FormatStr == QLatin1String(e.format), what);
                const QPoint at(qRound(main.left() + double(main.width()) * e.leftNum / e.leftDen),
                                qRound(main.top() + double(main.height()) * e.topNum / e.topDen));
                QVERIFY2(ParamEditor::Place(row->placement, main) == at, what);
            }
        }
        // No other index opens the editor.
        for (int index = 0; index < DSModule::CfgParamCount; ++index)
            if (!withRow.contains(index))
                QVERIFY2(!ParamEditor::RowFor(index, {{}, {}, 1}), qPrintable(QString::number(index)));
    }

    // The minimum and maximum are the limits times FatSlider; the tick is their distance divided
    // by 20, rounded and at least 1. For the gain row 0.1 x 10 = 1, 25 x 10 = 250, 249 / 20 =
    // 12.45 gives 12, and the value 1.5 sits at 15.
    void sliderRangeTickAndPosition_data() {
        QTest::addColumn<SendParVars>("v");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("lbMin");
        QTest::addColumn<QString>("lbMax");
        QTest::newRow("gain 1.5") << vars(0.1, 25, 1, 10, "0.0", 128) << 1.5 << true << 1 << 250 << 12 << 15
                                  << "0.1"
                                  << "25.0";
        QTest::newRow("cutoff 12.34")
            << vars(0, 50, 100, 10, "0.0") << 12.34 << true << 0 << 500 << 25 << 123 << "0.0"
            << "50.0";
        // 12.25 x 10 = 122.5 lies exactly between two steps and goes to the even 122.
        QTest::newRow("cutoff 12.25: halves to even")
            << vars(0, 50, 100, 10, "0.0") << 12.25 << true << 0 << 500 << 25 << 122 << "0.0"
            << "50.0";
        // The tick comes from the whole span: -100 to 100 is 200, and 200 / 20 = 10. Taken from
        // the maximum alone it would be 5.
        QTest::newRow("DP offset -2.5")
            << vars(-5, 5, 20, 20, "0.00") << -2.5 << true << -100 << 100 << 10 << -50 << "-5.00"
            << "5.00";
        QTest::newRow("tick 12.5 to 12")
            << vars(0, 250, 1, 1, "0") << 3.0 << true << 0 << 250 << 12 << 3 << "0"
            << "250";
        QTest::newRow("tick 13.5 to 14")
            << vars(0, 270, 1, 1, "0") << 3.0 << true << 0 << 270 << 14 << 3 << "0"
            << "270";
        // 10 / 20 = 0.5 would round to 0, so the tick is held at 1.
        QTest::newRow("tick not above 1") << vars(0, 10, 1, 1, "0") << 3.0 << true << 0 << 10 << 1 << 3 << "0"
                                          << "10";
        // A value outside the limits is moved to the nearest end: 2 becomes 10 here, and 5000
        // becomes 1023 in the next row. The tick is (100000 - 10) / 20 = 4999.5, which goes to the
        // even 5000.
        QTest::newRow("below the minimum")
            << vars(10, 100000, 1, 1, "0") << 2.0 << true << 10 << 100000 << 5000 << 10 << "10"
            << "100000";
        QTest::newRow("above the maximum")
            << vars(0, 1023, 1, 1, "0") << 5000.0 << true << 0 << 1023 << 51 << 1023 << "0"
            << "1023";
        QTest::newRow("equal limits: no slider")
            << vars(3, 3, 1, 1, "0") << 3.0 << false << 0 << 0 << 1 << -1 << ""
            << "";
        // The limits are doubles but the slider counts in int. 1e12 does not fit, so the setup
        // comes back disabled with blank labels.
        QTest::newRow("beyond 32 bits: no slider")
            << vars(0, 1e12, 1, 1, "0") << 3.0 << false << 0 << 0 << 1 << -1 << ""
            << "";
    }
    void sliderRangeTickAndPosition() {
        QFETCH(SendParVars, v);
        QFETCH(double, value);
        QFETCH(bool, enabled);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, tick);
        QFETCH(int, position);
        QFETCH(QString, lbMin);
        QFETCH(QString, lbMax);
        const SendPar::SliderSetup s = SendPar::InitSlider(v);
        QCOMPARE(s.enabled, enabled);
        QCOMPARE(s.lbMin, lbMin);
        QCOMPARE(s.lbMax, lbMax);
        // A disabled setup has no range to compare, so the minimum, maximum, tick and position of
        // those rows are fillers that nothing checks.
        if (!enabled) return;
        QCOMPARE(s.minimum, minimum);
        QCOMPARE(s.maximum, maximum);
        QCOMPARE(s.tickFrequency, tick);
        QCOMPARE(SendPar::SliderPosition(value, v.FatSlider, s.minimum, s.maximum),
                 std::optional<int>(position));
    }

    // A slider position goes back to a value through FatSlider, 123 / 10 = 12.3; dividing by
    // FatMolt would give 1.23. The labels at the ends follow the locale in the same way.
    void sliderTextFollowsThePatternAndLocale() {
        const SendParVars v = vars(0, 50, 100, 10, "0.0");
        QCOMPARE(SendPar::SliderText(123, v), QStringLiteral("12.3"));
        const LocaleScope comma(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(SendPar::SliderText(123, v), QStringLiteral("12,3"));
        QCOMPARE(SendPar::InitSlider(v).lbMax, QStringLiteral("50,0"));
    }

    // The two data columns hold the typed value times FatMolt, written in the C locale and in a
    // French one; the error column is the C locale's. Limits apply to the value as typed, before
    // the factor: -2.5 is held against -5 and 5, then sent as -2.5 x 20 = -50.
    void sendChecksAndData_data() {
        QTest::addColumn<SendParVars>("v");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("dataC");
        QTest::addColumn<QString>("dataComma");
        const SendParVars gain = vars(0.1, 25, 1, 10, "0.0", 128);
        const SendParVars offset = vars(-5, 5, 20, 20, "0.00");
        const SendParVars cutoff = vars(0, 50, 100, 10, "0.0");
        const QString none;
        QTest::newRow("gain 1.5") << gain << "1.5" << none << "1.5"
                                  << "1,5";
        // Point and comma are both read as the decimal sign in either locale. Only the text that
        // goes out follows the locale.
        QTest::newRow("gain 1,5 typed with a comma") << gain << "1,5" << none << "1.5"
                                                     << "1,5";
        QTest::newRow("gain 0.1: the lower limit") << gain << "0.1" << none << "0.1"
                                                   << "0,1";
        // The message gives the limits as plain numbers in the user's units, 25 and not the 25.0
        // that the pattern would make of it.
        QTest::newRow("gain 0.05") << gain << "0.05"
                                   << "Value out of range 0.1 25" << none << none;
        QTest::newRow("offset -2.5") << offset << "-2.5" << none << "-50"
                                     << "-50";
        QTest::newRow("offset 5.01") << offset << "5.01"
                                     << "Value out of range -5 5" << none << none;
        QTest::newRow("cutoff 12.34") << cutoff << "12.34" << none << "1234"
                                      << "1234";
        // In binary doubles 0.07 x 100 comes to 7.000000000000001; the data must still be a plain
        // 7.
        QTest::newRow("cutoff 0.07: no binary tail") << cutoff << "0.07" << none << "7"
                                                     << "7";
        QTest::newRow("empty") << cutoff << ""
                               << "Value is not a Number" << none << none;
        QTest::newRow("letters") << cutoff << "12a"
                                 << "Value is not a Number" << none << none;
        // A value would have to be at least 0 and at most -10, so even the lower limit itself is
        // refused.
        QTest::newRow("upside-down range refuses all") << vars(0, -10, 100, 100, "0.00") << "0"
                                                       << "Value out of range 0 -10" << none << none;
        // A group separator would be read as the end of the number (1.234): refused.
        const SendParVars integral = vars(10, 100000, 1, 1, "0", 128);
        QTest::newRow("1,234.5 with a group comma") << integral << "1,234.5"
                                                    << "Value is not a Number" << none << none;
        QTest::newRow("1.234,5 with a group point") << integral << "1.234,5"
                                                    << "Value is not a Number" << none << none;
        // One comma where groups stand: twelve thousand to an English eye, 12 to a French.
        QTest::newRow("12,000: a group comma, or the decimal comma") << integral << "12,000"
                                                                     << "Value is not a Number" << none << "12";
        // Four digits after the comma cannot be a group, so the comma is decimal in both locales.
        // The digits are sent although the pattern is "0": the pattern does not round the data.
        QTest::newRow("12,0001: one comma is the decimal point") << integral << "12,0001" << none << "12.0001"
                                                                 << "12,0001";
        QTest::newRow("request register 65535") << vars(0, 65535, 1, 1, "0") << "65535" << none << "65535"
                                                << "65535";
        // The polling address: whole numbers of its range only, as plain decimal text.
        const SendParVars written = SendPar::PollingAddressVars(15, true);
        const SendParVars local = SendPar::PollingAddressVars(63, false);
        QTest::newRow("address 3 by command 6") << written << "3" << none << "3"
                                                << "3";
        QTest::newRow("address 3.0 is 3") << written << "3.0" << none << "3"
                                          << "3";
        // 2.5 lies inside 0 to 15 and is refused all the same, with the range text. Whole numbers
        // are a rule of the polling address only, as the 12,0001 row shows for another parameter.
        QTest::newRow("address 2.5 refused") << written << "2.5"
                                             << "Value out of range 0 15" << none << none;
        QTest::newRow("address 16 above revision 5's range") << written << "16"
                                                             << "Value out of range 0 15" << none << none;
        QTest::newRow("address -1") << written << "-1"
                                    << "Value out of range 0 15" << none << none;
        // A leading zero does not mean octal: 040 is 40, not 32.
        QTest::newRow("address 040 locally") << local << "040" << none << "40"
                                             << "40";
        QTest::newRow("address 1e1 locally") << local << "1e1" << none << "10"
                                             << "10";
    }
    // One editor serves two routes. With true the address is written by command 6; with false
    // there is no write command (-1), and HARTparcmd carries the marker SendParPollingAddress
    // instead. The first argument becomes the upper limit in both.
    void pollingAddressEditorVars() {
        const SendParVars written = SendPar::PollingAddressVars(15, true);
        QCOMPARE(written.HARTsetcmd, int16_t(6));
        QCOMPARE(written.HARTparcmd, 0);
        QCOMPARE(written.LimSup, 15.0);
        QVERIFY(SendPar::IsPollingAddressEditor(written));
        const SendParVars local = SendPar::PollingAddressVars(63, false);
        QCOMPARE(local.HARTsetcmd, int16_t(-1));
        QCOMPARE(local.HARTparcmd, int32_t(SendParPollingAddress));
        QCOMPARE(local.LimSup, 63.0);
        QCOMPARE(local.FormatStr, QStringLiteral("0"));
        QVERIFY(SendPar::IsPollingAddressEditor(local));
        // These limits and this pattern equal those of the local editor, so the recognition has to
        // rest on the command fields.
        QVERIFY(!SendPar::IsPollingAddressEditor(vars(0, 63, 1, 1, "0", 130)));
    }
    void sendChecksAndData() {
        QFETCH(SendParVars, v);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QString, dataC);
        QFETCH(QString, dataComma);
        const SendPar::SendCheck c = SendPar::CheckSend(typed, v);
        QCOMPARE(c.error, error);
        QCOMPARE(c.data, dataC);
        // The result c has to be taken before this line, while the C locale is still the default.
        const LocaleScope comma(QLocale(QLocale::French, QLocale::France));
        const SendPar::SendCheck k = SendPar::CheckSend(typed, v);
        // Only the data is compared for every row in this locale. The error text is checked for
        // range errors alone, because 12,000 is no number in the C locale but a valid 12 in the
        // French one.
        QCOMPARE(k.data, dataComma);
        // The range text gives the limits in the user's locale as well.
        if (error.startsWith(QStringLiteral("Value out of range")))
            QCOMPARE(k.error, SendPar::OutOfRangeText(v.LimInf, v.LimSup));
    }

    // As a double 0.1 * 3 is 0.30000000000000004, and negative zero would show its sign if printed
    // as it is; neither may reach the user or the data text.
    void generalNumberForm() {
        QCOMPARE(SendPar::GeneralNumber(0.1 * 3), QStringLiteral("0.3"));
        QCOMPARE(SendPar::GeneralNumber(-0.0), QStringLiteral("0"));
        QCOMPARE(SendPar::GeneralNumber(1234567), QStringLiteral("1234567"));
        QCOMPARE(SendPar::GeneralNumber(1e16), QStringLiteral("1E+16"));
        {
            // A separator that the request layer would not read keeps the point.
            const LocaleScope persian(QLocale(QLocale::Persian, QLocale::Iran));
            QCOMPARE(SendPar::CheckSend(QStringLiteral("1.5"), vars(0.1, 25, 1, 10, "0.0", 128)).data,
                     QStringLiteral("1.5"));
            // The text made under the Persian locale must read back as the same number, which is
            // what keeping the point is for.
            QCOMPARE(GestGen::ValSingle(SendPar::GeneralNumber(1.5)), 1.5f);
        }
        // The inner block has already ended the Persian scope, so the two locale changes do not
        // overlap.
        const LocaleScope comma(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(SendPar::GeneralNumber(1234.5), QStringLiteral("1234,5")); // no grouping
        QCOMPARE(SendPar::OutOfRangeText(0.1, 25), QStringLiteral("Value out of range 0,1 25"));
        QCOMPARE(SendPar::RunTimeErrorText(QStringLiteral("Overflow")),
                 QStringLiteral("Error Overflow on value"));
    }
};

// Runs without a GUI application; QRect and QPoint belong to QtCore and need none. A test that
// creates a widget could not run under this main.
QTEST_GUILESS_MAIN(TestSendParLogic)
#include "tst_sendpar_logic.moc"
