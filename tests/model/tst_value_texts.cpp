// Value texts of enumerated parameters, calibration, self-tune and data-source
// codes, and the parameter lists on real QComboBox widgets.
#include "console/dsmodule_lists.h"
#include "model/dsmodule_texts.h"
#include "console/general_firmware.h"
#include "link/eventlist.h"
#include "model/program_state.h"

#include <QComboBox>
#include <QImage>
#include <QtTest>
#include <memory>

using namespace DSModule;

namespace {

// Records every selection change of a list and whether code held
// UpdatingControls at that moment (a change without it would reach the
// device through the list's change handler).
struct ChangeWatch {
    // Total selection changes signalled by the box. A test that expects changes also checks this,
    // since unguarded stays 0 when nothing was signalled at all.
    int changes = 0;
    int unguarded = 0;
    // The connection lives as long as the box and the lambda writes through this, so a watch must
    // stay where it was built and the box must not change its selection after the watch is gone.
    // Only changes made after construction count, so the place where a test creates its watch
    // decides what is measured.
    explicit ChangeWatch(QComboBox* box) {
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [this](int) {
            ++changes;
            // UpdatingControls works as a counter: any value above zero means at least one holder
            // is active, and zero or less means the change would look like a user's choice.
            if (programState().UpdatingControls <= 0) ++unguarded;
        });
    }
};

// Reads the codes in list order, so a comparison checks count, order and values together. toInt
// yields 0 for item data that is no number, so an entry without a code would show up here as code
// 0.
QList<int> itemCodes(const QComboBox& box) {
    QList<int> codes;
    for (int i = 0; i < box.count(); ++i)
        codes.append(box.itemData(i).toInt());
    return codes;
}

// Companion of itemCodes: entry i here belongs to code i there, and comparing both pins each name
// to its code.
QStringList itemTexts(const QComboBox& box) {
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts.append(box.itemText(i));
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The first group of slots checks plain functions from code to text or list; the
// second drives real combo boxes through registration, filling, selection and rebuilding.
class TstValueTexts : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts from the same state.
    void init() {
        // UpdatingControls lives in the program state, and several tests expect to find it at 0
        // when they end.
        resetProgramState();
        // The tests register boxes that live on their own stack, so the registrations are cleared
        // before the next one runs. missingBoxReadsAsNothingSelected depends on this: it expects
        // index 26 to have no box. A parameter index newly used in these tests belongs in this
        // list too.
        for (int16_t index : {18, 26, 48, 67, 70, 71, 79, 80})
            RegisterCmbCfg_Param(index, nullptr);
    }

    void enumeratedTexts_data();
    void enumeratedTexts();
    void listCodes_data();
    void listCodes();
    void serviceModeCodesByLevel_data();
    void serviceModeCodesByLevel();
    void calibStatusText_data();
    void calibStatusText();
    void autoConfigStatusText_data();
    void autoConfigStatusText();
    void dataSourceText_data();
    void dataSourceText();
    void tuneStatusStore();

    void initFillsEveryListWithCodesAsItemData_data();
    void initFillsEveryListWithCodesAsItemData();
    void transferFunctionListFollowsFirmware();
    void transferFunctionRebuildKeepsPosition();
    void setDataSelectsOrShowsFreeText_data();
    void setDataSelectsOrShowsFreeText();
    void freeTextIsPainted();
    void userLevelShowsDeviceModeAsFreeText();
    void loginRebuildsServiceModeListKeepingText();
    void loginRebuildNeverTouchesDevice();
    void missingBoxReadsAsNothingSelected();
};

// Rows pair a parameter index and a code with the expected name. Besides the defined codes they
// probe values just outside a range, the gap at 6 and 7 in parameter 26, and indexes without any
// list, which must give the unknown text and not fail.
void TstValueTexts::enumeratedTexts_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    struct Row {
        int index, code;
        const char* text;
    };
    const Row rows[] = {
        {18, 0, "Out Of Service"},
        {18, 1, "Out Of Service (FIXED PWM)"},
        {18, 2, "Out Of Service (FIXED DP)"},
        {18, 3, "In Service"},
        {18, 4, "Out Of Service (Manual)"},
        {18, 5, "- Unknown -"},
        {18, -1, "- Unknown -"},
        {26, 0, "Linear"},
        {26, 1, "Standard curve 1-50"},
        {26, 2, "Standard curve 50-1"},
        {26, 3, "User curve"},
        {26, 4, "Standard curve 1-25"},
        {26, 5, "Standard curve 25-1"},
        {26, 9, "Standard curve 1-30"},
        {26, 10, "Standard curve 30-1"},
        {26, 15, "Feedback Linearization"},
        {26, 6, "- Unknown -"},
        {26, 7, "- Unknown -"},
        {48, 0, "Close"},
        {48, 1, "Open"},
        {48, 2, "- Unknown -"},
        {67, 0, "Actuator Position"},
        {67, 1, "'Reverse' Actuator Position"},
        {67, 2, "- Unknown -"},
        {70, 0, "Off"},
        {70, 1, "Shut Down"},
        {70, 2, "Pressurize PORT 'A'"},
        {71, 0, "Off"},
        {71, 1, "Shut Down"},
        {71, 2, "Pressurize PORT 'A'"},
        {71, 3, "- Unknown -"},
        {79, 0, "Off"},
        {79, 1, "Limit"},
        {79, 2, "Cut Off"},
        {80, 0, "Off"},
        {80, 1, "Limit"},
        {80, 2, "Cut Off"},
        {80, 3, "- Unknown -"},
        {0, 0, "- Unknown -"},
        {36, 1, "- Unknown -"},
        {-1, 0, "- Unknown -"},
    };
    // The row name is built from index and code, for example "26:15", so a failure names the exact
    // pair.
    for (const Row& r : rows)
        QTest::addRow("%d:%d", r.index, r.code) << r.index << r.code << QString::fromLatin1(r.text);
}

// QFETCH needs the same type the column was declared with, hence int here and the narrowing to
// int16_t only at the call; the negative rows keep their value through it.
void TstValueTexts::enumeratedTexts() {
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(CmbCfg_ParamText(int16_t(index), int16_t(code)), text);
}

// The expected order matters as much as the content, because a code's place in this list becomes
// its position in the combo box. with15 decides whether parameter 26 offers code 15; the other
// rows pass true and still expect no 15.
void TstValueTexts::listCodes_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("with15");
    QTest::addColumn<QList<int16_t>>("codes");
    // Code 4 comes before code 3, so position 0 means code 4. Position and code must not be mixed
    // up for this parameter.
    QTest::newRow("18 start-up") << 18 << true << QList<int16_t>{4, 3};
    QTest::newRow("26 firmware 1.6") << 26 << true << QList<int16_t>{0, 1, 2, 3, 4, 5, 9, 10, 15};
    QTest::newRow("26 firmware 1.5") << 26 << false << QList<int16_t>{0, 1, 2, 3, 4, 5, 9, 10};
    QTest::newRow("48") << 48 << true << QList<int16_t>{0, 1};
    QTest::newRow("67") << 67 << true << QList<int16_t>{0, 1};
    QTest::newRow("70") << 70 << true << QList<int16_t>{0, 1, 2};
    QTest::newRow("71") << 71 << true << QList<int16_t>{0, 1, 2};
    QTest::newRow("79") << 79 << true << QList<int16_t>{0, 1, 2};
    QTest::newRow("80") << 80 << true << QList<int16_t>{0, 1, 2};
    // An index without a list gives an empty result, not an error.
    QTest::newRow("no list") << 36 << true << QList<int16_t>{};
}

void TstValueTexts::listCodes() {
    QFETCH(int, index);
    QFETCH(bool, with15);
    QFETCH(QList<int16_t>, codes);
    QCOMPARE(ListCodes(int16_t(index), with15), codes);
}

// The switch lies between levels 1 and 2: below it two modes are offered, from 2 upwards all five.
// Code 3 stands at position 1 in the short list and at position 4 in the long one, so a rebuild
// cannot carry a selection over by position.
void TstValueTexts::serviceModeCodesByLevel_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<int16_t>>("codes");
    QTest::newRow("no login") << 0 << QList<int16_t>{4, 3};
    QTest::newRow("User") << 1 << QList<int16_t>{4, 3};
    QTest::newRow("Advanced") << 2 << QList<int16_t>{0, 1, 2, 4, 3};
    QTest::newRow("AdvancedExtra") << 3 << QList<int16_t>{0, 1, 2, 4, 3};
}

void TstValueTexts::serviceModeCodesByLevel() {
    QFETCH(int, level);
    QFETCH(QList<int16_t>, codes);
    QCOMPARE(ServiceModeListCodes(int16_t(level)), codes);
}

// A status value is an action code plus an offset: 1 for completed, 2 for in progress, 15 for
// failed. For action 0x1010 (4112) that gives 4113, 4114 and 4127. Actions lie at least 0x10
// apart, so 4127 (0x101F) still stays below the next action, 0x1020 (4128).
void TstValueTexts::calibStatusText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    struct Row {
        // The low four bits are zero in each row, which leaves room for the offsets added below.
        int action;
        const char *completed, *inProgress, *failed;
    };
    // All three texts are written out because they do not follow one pattern: most calibration
    // actions fail with "calib.failed", but 0x10D0 and 0x10F0 end in plain "failed". Composing the
    // names from a common stem would break these rows.
    const Row rows[] = {
        {0x2000, "System calibration completed", "System calibration in progress",
         "System calibration failed"},
        {0x2010, "Hard limits calibr.completed", "Hard limits calibr.in progress",
         "Hard limits calibr.failed"},
        {0x1010, "Loop curr.ADC 4mA calib.completed", "Loop curr.ADC 4mA calib.in progress",
         "Loop curr.ADC 4mA calib.failed"},
        {0x1020, "Loop curr.ADC 20mA calib.completed", "Loop curr.ADC 20mA calib.in progress",
         "Loop curr.ADC 20mA calib.failed"},
        {0x1030, "Pos.ADC 0degrees calib.completed", "Pos.ADC 0degrees calib.in progress",
         "Pos.ADC 0degrees calib.failed"},
        {0x1040, "Pos.ADC 90degrees calib.completed", "Pos.ADC 90degrees calib.in progress",
         "Pos.ADC 90degrees calib.failed"},
        {0x1050, "DP Press.Sens.0bar calib.completed", "DP Press.Sens.0bar calib.in progress",
         "DP Press.Sens.0bar calib.failed"},
        {0x1060, "DP Press.Sens.6bar calib.completed", "DP Press.Sens.6bar calib.in progress",
         "DP Press.Sens.6bar calib.failed"},
        {0x1070, "PI Press.Sens.0bar calib.completed", "PI Press.Sens.0bar calib.in progress",
         "PI Press.Sens.0bar calib.failed"},
        {0x1080, "PI Press.Sens.6bar calib.completed", "PI Press.Sens.6bar calib.in progress",
         "PI Press.Sens.6bar calib.failed"},
        {0x1090, "PA Press.Sens.0bar calib.completed", "PA Press.Sens.0bar calib.in progress",
         "PA Press.Sens.0bar calib.failed"},
        {0x10A0, "PA Press.Sens.6bar calib.completed", "PA Press.Sens.6bar calib.in progress",
         "PA Press.Sens.6bar calib.failed"},
        {0x10B0, "Inner loop drive DAC 0bar calib.completed", "Inner loop drive DAC 0bar calib.in progress",
         "Inner loop drive DAC 0bar calib.failed"},
        {0x10C0, "Inner loop drive DAC 6bar calib.completed", "Inner loop drive DAC 6bar calib.in progress",
         "Inner loop drive DAC 6bar calib.failed"},
        {0x10D0, "Dec TE Offset by 0.1deg calib.completed", "Dec TE Offset by 0.1deg calib.in progress",
         "Dec TE Offset by 0.1deg failed"},
        {0x10E0, "Inc TE Offset by 0.1deg calib.completed", "Inc TE Offset by 0.1deg calib.in progress",
         "Inc TE Offset by 0.1deg calib.failed"},
        {0x10F0, "Analog out DAC 4mA calib.completed", "Analog out DAC 4mA calib.in progress",
         "Analog out DAC 4mA failed"},
        {0x1100, "Analog out DAC 20mA calib.completed", "Analog out DAC 20mA calib.in progress",
         "Analog out DAC 20mA calib.failed"},
        {0x3010, "Store RAM to user flash completed", "Store RAM to user flash in progress",
         "Store RAM to user flash failed"},
        {0x3020, "Store RAM to factory flash completed", "Store RAM to factory flash in progress",
         "Store RAM to factory flash failed"},
        {0x3030, "Restore to factory settings completed", "Restore to factory settings in progress",
         "Restore to factory settings failed"},
    };
    // Each action yields five rows, three with a valid offset and two without. The row name shows
    // the action in hexadecimal and the offset in decimal, such as "1010+15".
    for (const Row& r : rows) {
        QTest::addRow("%x+1", r.action) << double(r.action + 1) << QString::fromLatin1(r.completed);
        QTest::addRow("%x+2", r.action) << double(r.action + 2) << QString::fromLatin1(r.inProgress);
        QTest::addRow("%x+15", r.action) << double(r.action + 15) << QString::fromLatin1(r.failed);
        // The bare action code is the request, not a state reported for it, so it has no text of
        // its own. The same goes for an offset between the defined ones, here 3.
        QTest::addRow("%x itself", r.action) << double(r.action) << QStringLiteral("Unknown state");
        QTest::addRow("%x+3", r.action) << double(r.action + 3) << QStringLiteral("Unknown state");
    }
    // Zero means nothing to report and gives an empty text, unlike the unknown values, which give
    // a visible one.
    QTest::newRow("idle") << 0.0 << QString();
    // The failed offset without an action: 0 + 15 still reports a failure, only without naming
    // what failed.
    QTest::newRow("failed alone") << 15.0 << QStringLiteral("Operation failed");
    // 4113 is 0x1011, action 0x1010 plus 1. Written in decimal, it checks the split independently
    // of the hexadecimal table.
    QTest::newRow("4113") << 4113.0 << QStringLiteral("Loop curr.ADC 4mA calib.completed");
    QTest::newRow("request 4112") << 4112.0 << QStringLiteral("Unknown state");
    QTest::newRow("store failed") << double(0x3010 + 15) << QStringLiteral("Store RAM to user flash failed");
    // 8241 is 0x2031, which has the completed offset but an action, 0x2030, that is not in the
    // table. A valid offset alone must not produce a text.
    QTest::newRow("self-tune control only") << 8241.0 << QStringLiteral("Unknown state");
    // The value is a double and must be whole: cutting 4113.5 down to 4113 would wrongly report a
    // completed calibration.
    QTest::newRow("not whole") << 4113.5 << QStringLiteral("Unknown state");
    QTest::newRow("negative") << -1.0 << QStringLiteral("Unknown state");
}

void TstValueTexts::calibStatusText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CalibStatusText(value), text);
}

// The sign chooses the kind of text: zero is idle and empty, a positive value is the number of the
// running step, a negative value is an error with either a listed name or its bare number.
void TstValueTexts::autoConfigStatusText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    struct Row {
        int code;
        const char* text;
    };
    const Row rows[] = {
        {-1, "Invalid AutoConfig Request"},
        {-111, "Limits Phase1: Encoder Out Of Range Before Stroke"},
        {-121, "Limits Phase1: UpStepTime Max Exceeded"},
        {-131, "Limits Phase1: DownStepWait Time Exceeded"},
        {-141, "Limits Phase1: DownStepTime Max Exceeded"},
        {-151, "Limits Phase1: Encoder Out Of Range During Stroke"},
        {-152, "Physical Limits: Min Diff Not Met"},
        {-211, "Time Phase1: StepWaitTime Exceeded UpStep"},
        {-221, "Time Phase1: Invalid RiseTime"},
        {-222, "Time Phase1: PostStepSettleTime Max Exceeded UpStep"},
        {-231, "Time Phase1: StepWaitTime Exceeded DownStep"},
        {-241, "Time Phase1: Invalid FallTime"},
        {-242, "Time Phase1: PostStepSettleTime Max Exceeded DownStep"},
        {-311, "Map Phase1: UpStrokeTime Max Exceeded"},
        {-321, "Map Phase1: DownStrokeTime Max Exceeded"},
        {-331, "Map Phase2: PreMoveWaitTime Exceeded"},
        {-341, "Map Phase2: MoveTime Max Exceeded"},
        {-351, "Map Phase2: SetpointErr Max Exceeded1"},
        {-361, "Map Phase2: SetpointErr Max Exceeded2"},
        {-381, "Map Phase3: PreMoveWaitTime Exceeded"},
        {-386, "Map Phase3: MoveTime Max Exceeded"},
        {-391, "Map Phase3: SetpointErr Max Exceeded1"},
        {-396, "Map Phase3: SetpointErr Max Exceeded2"},
        {-411, "Tune Phase1: PreStepSettleTime Max Exceeded"},
        {-421, "Tune Phase1: StartStepWaitTime Max Exceeded"},
        {-431, "Tune Phase1: PostStepSettleTime Max Exceeded"},
        {-416, "Tune Phase1: Oscillated Before Step"},
        {-422, "Tune Phase1: Num Setpoint Incs Max Exceeded"},
        {-432, "Tune Phase1: Position Move Too Small"},
        {-441, "Tune Phase1: Could Not Calculate Pid Params"},
        {-997, "Digital Input Abort"},
        {-998, "User Abort"},
        {-999, "Feature Not Implemented"},
    };
    for (const Row& r : rows)
        QTest::addRow("%d", r.code) << double(r.code) << QString::fromLatin1(r.text);
    QTest::newRow("idle") << 0.0 << QString();
    QTest::newRow("step 12") << 12.0 << QStringLiteral("Calibration in progress (step 12)");
    QTest::newRow("step 1") << 1.0 << QStringLiteral("Calibration in progress (step 1)");
    // Rounding goes to the even neighbour, so 2.5 shows step 2, where rounding halves up would
    // show 3.
    QTest::newRow("step 2.5 halves to even") << 2.5 << QStringLiteral("Calibration in progress (step 2)");
    // Negative codes outside the table still show their number, so an unlisted error stays
    // identifiable. -1000 lies one past the last listed code, -999.
    QTest::newRow("unlisted -2") << -2.0 << QStringLiteral("Error -2");
    QTest::newRow("unlisted -5") << -5.0 << QStringLiteral("Error -5");
    QTest::newRow("unlisted -1000") << -1000.0 << QStringLiteral("Error -1000");
    // Errors are not rounded: -1.5 keeps its fraction and must not pick up the name of -1.
    QTest::newRow("not whole") << -1.5 << QStringLiteral("Error -1.5");
}

void TstValueTexts::autoConfigStatusText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(AutoConfigStatusText(value), text);
}

void TstValueTexts::dataSourceText_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << QStringLiteral("Hard coded defaults (uncalibrated)");
    QTest::newRow("1") << 1 << QStringLiteral("Factory stage 1 calibration done");
    QTest::newRow("2") << 2 << QStringLiteral("Factory stage 2 calibration done");
    QTest::newRow("7") << 7 << QStringLiteral("Partial calibration settings");
    QTest::newRow("8") << 8 << QStringLiteral("Factory calibration settings");
    QTest::newRow("9") << 9 << QStringLiteral("Field calibrated by user");
    // Covers the gap from 3 to 6, the first value after 9, and 255, the largest a uint8_t can
    // hold.
    for (int code : {3, 4, 5, 6, 10, 255})
        QTest::addRow("%d", code) << code << QStringLiteral("Unknown");
}

// The cast limits usable rows to 0 to 255; a row with 256 would wrap to 0 and be tested as the
// hard coded defaults.
void TstValueTexts::dataSourceText() {
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(DataSourceText(uint8_t(code)), text);
}

// The store keeps negative error codes and positive steps alike, and reset returns it to 0, the
// value AutoConfigStatusText shows as an empty text.
void TstValueTexts::tuneStatusStore() {
    SetTuneStatus(-998);
    QCOMPARE(GetTuneStatus(), -998.0);
    SetTuneStatus(7);
    QCOMPARE(GetTuneStatus(), 7.0);
    ResetTuneStatus();
    QCOMPARE(GetTuneStatus(), 0.0);
}

// Here the codes are read back from a real box as item data, next to the visible names.
void TstValueTexts::initFillsEveryListWithCodesAsItemData_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("18") << 18 << QList<int>{4, 3} << QStringList{"Out Of Service (Manual)", "In Service"};
    // Code 15 is expected although the test sets no firmware version itself. From code 9 on,
    // position and code part: 9 sits at position 6, 10 at 7 and 15 at 8.
    QTest::newRow("26") << 26 << QList<int>{0, 1, 2, 3, 4, 5, 9, 10, 15}
                        << QStringList{"Linear",
                                       "Standard curve 1-50",
                                       "Standard curve 50-1",
                                       "User curve",
                                       "Standard curve 1-25",
                                       "Standard curve 25-1",
                                       "Standard curve 1-30",
                                       "Standard curve 30-1",
                                       "Feedback Linearization"};
    QTest::newRow("48") << 48 << QList<int>{0, 1} << QStringList{"Close", "Open"};
    QTest::newRow("67") << 67 << QList<int>{0, 1}
                        << QStringList{"Actuator Position", "'Reverse' Actuator Position"};
    QTest::newRow("70") << 70 << QList<int>{0, 1, 2}
                        << QStringList{"Off", "Shut Down", "Pressurize PORT 'A'"};
    QTest::newRow("71") << 71 << QList<int>{0, 1, 2}
                        << QStringList{"Off", "Shut Down", "Pressurize PORT 'A'"};
    QTest::newRow("79") << 79 << QList<int>{0, 1, 2} << QStringList{"Off", "Limit", "Cut Off"};
    QTest::newRow("80") << 80 << QList<int>{0, 1, 2} << QStringList{"Off", "Limit", "Cut Off"};
}

// Start-up fills each list once; nothing is selected afterwards (no device
// value has arrived) and no fill looks like a user's choice.
void TstValueTexts::initFillsEveryListWithCodesAsItemData() {
    QFETCH(int, index);
    QFETCH(QList<int>, codes);
    QFETCH(QStringList, texts);
    QComboBox box;
    // Connected before the fill so that changes signalled while entries are added are counted too.
    ChangeWatch watch(&box);
    RegisterCmbCfg_Param(int16_t(index), &box);

    // Finds the box through its parameter index, so registration has to come first.
    InitData_CmbCfg_Param(int16_t(index));

    QCOMPARE(itemCodes(box), codes);
    QCOMPARE(itemTexts(box), texts);
    // QComboBox selects the first entry by itself when items are added to an empty box. The fill
    // has to undo that, or the screen would show a setting the device never reported.
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(GetData_CmbCfg_Param(int16_t(index)), -1);
    QCOMPARE(watch.unguarded, 0);
    // The counter must be back at zero after the fill; a leftover hold would make later choices by
    // the user look like updates from code.
    QCOMPARE(programState().UpdatingControls, 0);
}

// Firmware 1.5 has no feedback linearisation: 8 entries, and a device value 15
// shows its name as free text with nothing selected.
void TstValueTexts::transferFunctionListFollowsFirmware() {
    QComboBox box;
    RegisterCmbCfg_Param(26, &box);
    // The version has to be set before the list is filled, because filling reads it to decide
    // whether code 15 is offered.
    QVERIFY(General::GetInfoPelvoSWVersion(QStringLiteral("X_1.5.2 A")));
    InitData_CmbCfg_Param(26);
    QCOMPARE(itemCodes(box), (QList<int>{0, 1, 2, 3, 4, 5, 9, 10}));

    // 15 has a name but no entry in this list, so the name appears as free text while the selected
    // code stays -1.
    SetData_CmbCfg_Param(26, 15);
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(GetData_CmbCfg_Param(26), -1);
    QCOMPARE(GetText_CmbCfg_Param(26), QStringLiteral("Feedback Linearization"));

    QVERIFY(General::GetInfoPelvoSWVersion(QStringLiteral("X_1.6.4 A")));
    InitData_CmbCfg_Param(26);
    // Filling a box a second time replaces its entries: 9 are left, not 8 + 9.
    QCOMPARE(box.count(), 9);
    SetData_CmbCfg_Param(26, 15);
    QCOMPARE(GetData_CmbCfg_Param(26), 15);
    QCOMPARE(GetText_CmbCfg_Param(26), QStringLiteral("Feedback Linearization"));

    // Firmware 2.0 is not "at least 1.6"; an unknown firmware is.
    QVERIFY(General::GetInfoPelvoSWVersion(QStringLiteral("X_2.0.1 A")));
    InitData_CmbCfg_Param(26);
    QCOMPARE(box.count(), 8);
    QVERIFY(General::GetInfoPelvoSWVersion(QString()));
    InitData_CmbCfg_Param(26);
    QCOMPARE(box.count(), 9);
}

// The firmware text arrives after the transfer function: the list is rebuilt
// and keeps its selected position; a position the new list lacks leaves the
// old name on screen with nothing selected.
void TstValueTexts::transferFunctionRebuildKeepsPosition() {
    // Works on the box directly, without registering it, and passes the firmware choice as a flag.
    QComboBox box;
    ChangeWatch watch(&box);
    FillTransferFunctionList(&box, true);
    // Code 3 sits at position 3 in both the long and the short list, so it survives the rebuild.
    ListSelectCode(&box, 26, 3);
    FillTransferFunctionList(&box, false);
    QCOMPARE(box.count(), 8);
    QCOMPARE(ListSelectedCode(&box), 3);

    // Code 10 is at position 7, the last one in the short list, and has to survive the change to
    // the long list as well.
    ListSelectCode(&box, 26, 10);
    FillTransferFunctionList(&box, true);
    QCOMPARE(ListSelectedCode(&box), 10);

    // Code 15 is at position 8, while the short list ends at position 7. The selection is dropped,
    // but the name stays visible, so the user still sees what the device reported.
    ListSelectCode(&box, 26, 15);
    QCOMPARE(box.currentIndex(), 8);
    FillTransferFunctionList(&box, false);
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(ListSelectedCode(&box), -1);
    QCOMPARE(ListShownText(&box), QStringLiteral("Feedback Linearization"));

    // With no earlier selection there is no text to carry over: a first fill leaves both selection
    // and shown text empty.
    QComboBox fresh;
    FillTransferFunctionList(&fresh, true);
    QCOMPARE(fresh.currentIndex(), -1);
    QCOMPARE(ListShownText(&fresh), QString());
    QCOMPARE(watch.unguarded, 0);
}

// position is the expected index in the list, not the code; -1 stands for no matching entry, in
// which case shown is the free text.
void TstValueTexts::setDataSelectsOrShowsFreeText_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");
    QTest::newRow("67 code 1") << 67 << 1 << 1 << QStringLiteral("'Reverse' Actuator Position");
    QTest::newRow("70 code 2") << 70 << 2 << 2 << QStringLiteral("Pressurize PORT 'A'");
    QTest::newRow("79 code 0") << 79 << 0 << 0 << QStringLiteral("Off");
    QTest::newRow("80 code 7") << 80 << 7 << -1 << QStringLiteral("- Unknown -");
    QTest::newRow("48 code 255") << 48 << 255 << -1 << QStringLiteral("- Unknown -");
    // -1 is also what reading returns when nothing is selected, yet setting it still shows the
    // unknown text and does not blank the box.
    QTest::newRow("67 code -1") << 67 << -1 << -1 << QStringLiteral("- Unknown -");
    // Parameter 18 lists its codes as 4, 3, so code 4 is at position 0.
    QTest::newRow("18 code 4") << 18 << 4 << 0 << QStringLiteral("Out Of Service (Manual)");
    // Code 2 is a known mode missing from the short list: it shows its real name, not the unknown
    // text, but cannot be selected.
    QTest::newRow("18 code 2") << 18 << 2 << -1 << QStringLiteral("Out Of Service (FIXED DP)");
    QTest::newRow("26 code 9") << 26 << 9 << 6 << QStringLiteral("Standard curve 1-30");
    // 70000 does not fit in int16_t; its low 16 bits would be 4464, which is no code either.
    // Neither reading may select an entry.
    QTest::newRow("26 code 70000") << 26 << 70000 << -1 << QStringLiteral("- Unknown -");
}

void TstValueTexts::setDataSelectsOrShowsFreeText() {
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(int, position);
    QFETCH(QString, shown);
    QComboBox box;
    ChangeWatch watch(&box);
    RegisterCmbCfg_Param(int16_t(index), &box);
    InitData_CmbCfg_Param(int16_t(index));
    // A value selected before, so that a missing code must clear it.
    ListSelectCode(&box, int16_t(index), box.itemData(box.count() - 1).toInt());

    // In the row "80 code 7" the box holds code 2 at position 2 before this call and must end at
    // -1, with the old choice replaced by the free text.
    SetData_CmbCfg_Param(int16_t(index), code);

    QCOMPARE(box.currentIndex(), position);
    // A code without an entry cannot be read back: setting 255 on parameter 48 returns -1, so
    // callers have to treat -1 as no choice and not as a device value.
    QCOMPARE(GetData_CmbCfg_Param(int16_t(index)), position < 0 ? -1 : code);
    QCOMPARE(GetText_CmbCfg_Param(int16_t(index)), shown);
    QCOMPARE(watch.unguarded, 0);
}

// The free text is what the box paints when nothing is selected.
void TstValueTexts::freeTextIsPainted() {
    QComboBox box;
    // Image comparison includes the size, so a fixed size leaves the painted content as the only
    // possible difference.
    box.resize(240, 30);
    FillTransferFunctionList(&box, false);
    // Reference picture with no selection and no free text. Grabbing renders the widget without
    // showing it on screen.
    const QImage blank = box.grab().toImage();
    // The short list lacks code 15, so this can only appear as free text.
    ListSelectCode(&box, 26, 15);
    const QImage withText = box.grab().toImage();
    QVERIFY(blank != withText);
    // Switches from one free text to another; the picture must follow, which fails if the box
    // keeps painting the earlier name.
    ListSelectCode(&box, 26, -1);
    QVERIFY(box.grab().toImage() != withText);
}

// A User may choose manual or in service only; a device out of service is
// still shown by name, with nothing selected, so the mode reads -1.
void TstValueTexts::userLevelShowsDeviceModeAsFreeText() {
    QComboBox box;
    RegisterCmbCfg_Param(18, &box);
    InitData_CmbCfg_Param(18);
    // The start-up list already holds the two modes for this level, so the count stays at 2.
    SetServiceModeList(1);
    QCOMPARE(box.count(), 2);

    SetData_CmbCfg_Param(18, 0);
    QCOMPARE(GetText_CmbCfg_Param(18), QStringLiteral("Out Of Service"));
    QCOMPARE(GetData_CmbCfg_Param(18), -1);
}

// Logging in at Advanced rebuilds the list with all five modes and keeps the
// shown mode, now selectable; the same level again changes nothing; going back
// below Advanced keeps the text too.
void TstValueTexts::loginRebuildsServiceModeListKeepingText() {
    QComboBox box;
    RegisterCmbCfg_Param(18, &box);
    InitData_CmbCfg_Param(18);
    // Mode 0 is missing from the start-up list, so at this point it is only free text.
    SetData_CmbCfg_Param(18, 0);

    // The rebuild looks for the shown text among the new entries. "Out Of Service" now exists, so
    // the free text turns into a real selection and the code reads 0 instead of -1.
    SetServiceModeList(2);
    QCOMPARE(itemCodes(box), (QList<int>{0, 1, 2, 4, 3}));
    QCOMPARE(GetText_CmbCfg_Param(18), QStringLiteral("Out Of Service"));
    QCOMPARE(GetData_CmbCfg_Param(18), 0);

    // Created only now, so the changes from the previous rebuild do not count and the zero below
    // refers to the step from level 2 to 3 alone.
    ChangeWatch watch(&box);
    SetServiceModeList(3);
    QCOMPARE(watch.changes, 0);
    QCOMPARE(box.count(), 5);
    QCOMPARE(GetData_CmbCfg_Param(18), 0);

    // The way back: code 0 loses its entry, so the selection goes while the name remains.
    SetServiceModeList(0);
    QCOMPARE(itemCodes(box), (QList<int>{4, 3}));
    QCOMPARE(GetText_CmbCfg_Param(18), QStringLiteral("Out Of Service"));
    QCOMPARE(GetData_CmbCfg_Param(18), -1);

    // Code 3 moves from position 1 in the short list to position 4 in the long one; matching by
    // text keeps the code right where matching by position would give code 1.
    SetData_CmbCfg_Param(18, 3);
    SetServiceModeList(2);
    QCOMPARE(GetData_CmbCfg_Param(18), 3);
    QCOMPARE(GetText_CmbCfg_Param(18), QStringLiteral("In Service"));

    // "Out Of Service" is a prefix of other entries: only the exact text counts.
    SetData_CmbCfg_Param(18, 1);
    // The short list contains "Out Of Service (Manual)", which starts the same way. A loose match
    // would select it and turn mode 1 into mode 4.
    SetServiceModeList(1);
    QCOMPARE(GetText_CmbCfg_Param(18), QStringLiteral("Out Of Service (FIXED PWM)"));
    QCOMPARE(GetData_CmbCfg_Param(18), -1);
}

// Every selection change of a rebuild happens while UpdatingControls is held,
// so the list's handler writes no mode to the device; before any device value
// the rebuilt list still selects nothing (never the first entry).
void TstValueTexts::loginRebuildNeverTouchesDevice() {
    QComboBox box;
    RegisterCmbCfg_Param(18, &box);
    InitData_CmbCfg_Param(18);
    // Starts after the first fill, so only changes caused by the level switches and by setting the
    // mode are counted.
    ChangeWatch watch(&box);

    // Each level lies on the other side of the limit from the one before, so each call really
    // rebuilds the list.
    for (int16_t level : {2, 1, 3, 0, 2}) {
        SetServiceModeList(level);
        QCOMPARE(box.currentIndex(), -1);
    }
    // The last level above was 2, so code 3 is selected in the long list, at position 4, and the
    // rebuilds that follow have a real selection to move.
    SetData_CmbCfg_Param(18, 3);
    for (int16_t level : {2, 1, 3, 0})
        SetServiceModeList(level);
    QCOMPARE(GetData_CmbCfg_Param(18), 3);
    // Without this check the next one could pass merely because no change was ever signalled.
    QVERIFY(watch.changes > 0);
    QCOMPARE(watch.unguarded, 0);
    QCOMPARE(programState().UpdatingControls, 0);
}

// Covers the cases without a usable box: none registered, an index outside the registered set, and
// a box destroyed while registered. Reading must give -1 or an empty text in each of them.
void TstValueTexts::missingBoxReadsAsNothingSelected() {
    QCOMPARE(GetData_CmbCfg_Param(26), -1);
    QCOMPARE(GetText_CmbCfg_Param(26), QString());
    // Emptied right before the call so that the single entry counted below comes from
    // SetData_CmbCfg_Param.
    eventList().clear();
    SetData_CmbCfg_Param(26, 3);
    QCOMPARE(eventList().count(), 1);
    // Only the start and the end of the line are compared; whatever stands between them is left
    // open.
    QVERIFY(eventList().line(0).startsWith(QStringLiteral("War: ")));
    QVERIFY(eventList().line(0).endsWith(
        QStringLiteral("Error 1 in Sub 'SetData_CmbCfg_Param'\r\nNo list box for parameter index 26")));
    // Filling and the level change must also get by without a box; the test simply has to survive
    // both calls.
    InitData_CmbCfg_Param(26);
    SetServiceModeList(2);
    QCOMPARE(GetData_CmbCfg_Param(5), -1);

    // Held by pointer so the box can be destroyed in the middle of the test while its registration
    // remains.
    auto box = std::make_unique<QComboBox>();
    RegisterCmbCfg_Param(67, box.get());
    InitData_CmbCfg_Param(67);
    SetData_CmbCfg_Param(67, 1);
    QCOMPARE(GetData_CmbCfg_Param(67), 1);
    box.reset();
    // The registry has to notice that the box is gone and return null; a stale pointer would be
    // used by the next read.
    QCOMPARE(CmbCfg_ParamBox(67), nullptr);
    QCOMPARE(GetData_CmbCfg_Param(67), -1);

    // An entry whose item data is not a number reads as nothing selected.
    QComboBox odd;
    // QVariant's toInt returns 0 when the text is no number, and 0 is a valid code in several
    // lists. The reader therefore has to check that the conversion worked and return -1.
    odd.addItem(QStringLiteral("x"), QStringLiteral("not a code"));
    odd.setCurrentIndex(0);
    QCOMPARE(ListSelectedCode(&odd), -1);
}

// Combo boxes need a QApplication, which this macro creates when Qt Widgets is in use. Because the
// Q_OBJECT class is defined in a .cpp file, its generated moc code has to be included after it.
QTEST_MAIN(TstValueTexts)
#include "tst_value_texts.moc"
