// The main window's controls: every named control exists with its name and caption,
// the parameter arrays follow the catalogue, nothing overlaps or is cut off at the
// default size, and the window fits a 1280x800 screen.
//
// With TARLIX_SCREENSHOT_DIR set, the screenshots() case writes one picture per tab
// (frmMain-Vardo.png, frmMain-CFG.png, ...) into that folder, and the first page
// as login levels 0 and 3 leave it (frmMain-level0.png, frmMain-level3.png).
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "model/dsmodule_status.h"
#include "console/access_apply.h"
#include "console/access_rules.h"
#include "console/frmmain.h"
#include "console/general_indicators.h"
#include "console/general_login.h"
#include "console/pos_sensor_strip.h"
#include "console/shapes.h"
#include "model/program_state.h"
#include "test_env.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Controls a user looks at or operates; containers are checked through them.
bool isControl(const QWidget* w) {
    // QAbstractButton covers push buttons and check boxes. Group boxes must stay out of this list:
    // if one counted as a control, insideControl() would drop every field in it from the overlap
    // check.
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const ShapeLamp*>(w) || qobject_cast<const PosSensorStrip*>(w);
}

// Inside another control (a list's editor, the parts of the sensor strip, which are
// placed over each other on purpose).
bool insideControl(const QWidget* w, const QWidget* top) {
    // Starts at the parent, since a control would otherwise count as inside itself. The tab bar is
    // named apart because it is no control here, yet it has scroll buttons of its own that are.
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (isControl(p) || qobject_cast<const QTabBar*>(p)) return true;
    return false;
}

// Call it on a shown window with the wanted tab current: isVisible() is false for everything on
// the other pages. The test on window() leaves out children that are windows of their own, such as
// menus and list popups.
QList<QWidget*> visibleControls(QWidget* window) {
    QList<QWidget*> out;
    const auto all = window->findChildren<QWidget*>();
    for (QWidget* w : all)
        if (w->isVisible() && w->window() == window && isControl(w) && !insideControl(w, window))
            out.append(w);
    return out;
}

// pos() counts from the parent, so controls in different frames can be compared only after mapping
// both to the window.
QRect inWindow(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Text for failure messages: name, caption, class, then place and size in window coordinates.
// Kinds other than labels and buttons show an empty caption.
QString describe(const QWidget* w) {
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    return QStringLiteral("%1 '%2' (%3) at %4,%5 %6x%7")
        .arg(w->objectName(), text, QLatin1String(w->metaObject()->className()))
        .arg(inWindow(w).x())
        .arg(inWindow(w).y())
        .arg(w->width())
        .arg(w->height());
}

// A type without a branch here gives an empty string, which would match an expected empty text
// without checking anything. Rows for such types therefore carry AnyText.
QString textOf(QObject* o) {
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
    if (auto* s = qobject_cast<ShapePanel*>(o)) return s->captionLabel()->text();
    return QString();
}

// Marks a row whose text is not compared. An empty string could not serve, as it is a real
// expectation for boxes and labels that start empty, such as LbTag.
const QString AnyText = QStringLiteral("*");

// The states the access rules give the main window for a service mode at a login
// level, applied to the window.
void applyRules(frmMain& w, int mode, int level) {
    // Mode and level are what the callers vary. The other two inputs are fixed, so a difference
    // between two calls comes from mode or level.
    AccessInputs in;
    in.mode = mode;
    in.level = level;
    in.downloadDone = true;
    in.transferFunction = 3;
    AccessApply::applyToWindow(&w, AccessRules::compute(in));
}

} // namespace

// Each test builds its own frmMain, so no widget state passes from one to the next. ProgramState,
// the value lists and the status words live outside the window, and tests that depend on them set
// them up first. Tests that measure or take pictures show the window, wait until it is exposed and
// process events before reading any geometry, because layouts and visibility are not settled
// earlier.
class TstFrmMainLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolateSettings(); }

    void namedControls_data();
    void namedControls();
    void parameterArraysFollowCatalogue();
    void otherArrays();
    void objectNamesUnique();
    void accessRulesFindEveryControl();
    void timersStopped();
    void tabsAndDefaultSize();
    void noOverlapAtDefaultSize_data();
    void noOverlapAtDefaultSize();
    void serviceStateBoxesInEveryMode();
    void statusWordsReachTheWindow();
    void loginLevelsOnTheWindow_data();
    void loginLevelsOnTheWindow();
    void screenshots();
};

void TstFrmMainLayout::namedControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");

    // The control's name doubles as the row's tag, so a failure names the control. Leaving out the
    // text means that just name and type are checked.
    auto row = [](const char* name, const char* type, const QString& text = AnyText) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(type) << text;
    };
    // Live values and state
    for (int i = 0; i < 8; ++i) {
        // The string behind qPrintable() lives until the end of the statement, which is enough
        // because newRow() copies the tag. The value boxes must start empty; for the names and
        // units beside them the text is left open.
        QTest::newRow(qPrintable(QStringLiteral("TDEVVAR_%1").arg(i)))
            << QStringLiteral("TDEVVAR_%1").arg(i) << QStringLiteral("QLineEdit") << QString();
        QTest::newRow(qPrintable(QStringLiteral("LDEVVARNAME_%1").arg(i)))
            << QStringLiteral("LDEVVARNAME_%1").arg(i) << QStringLiteral("QLabel") << AnyText;
        QTest::newRow(qPrintable(QStringLiteral("LDEVVARUI_%1").arg(i)))
            << QStringLiteral("LDEVVARUI_%1").arg(i) << QStringLiteral("QLabel") << AnyText;
    }
    row("TELABVAR_0", "QLineEdit", QString());
    // In Qt a doubled ampersand stands for one shown "&". title() returns the text as set, with
    // both.
    row("FrameDEVVAR67", "QGroupBox", QStringLiteral("TE && VI"));
    row("ProgBarActPos", "QProgressBar");
    row("ProgBarReqPos", "QProgressBar");
    row("ShLedComm", "ShapeLamp");
    // The blanks at the start and before the exclamation mark are part of the comparison.
    row("LbColdStart", "QLabel", QStringLiteral(" Device has been reset !"));
    row("PictureColdStart", "QLabel");
    row("CmdDownload", "QPushButton");
    row("CmdRefresh", "QPushButton");
    row("CmdGraph", "QPushButton");
    row("CmdLogin", "QPushButton");
    row("CmdDiag", "QPushButton");
    row("SSTabMain", "QTabWidget");
    // Vardo
    row("LbWarning", "QLabel");
    row("ImageWarning", "QLabel");
    row("LbTag", "QLabel", QString());
    row("LbDesc", "QLabel", QString());
    row("LbMessage", "QLabel", QString());
    row("LbSerialNumber", "QLabel", QString());
    row("CmdCalib_1", "QPushButton", QStringLiteral("Start System Calibration"));
    row("CmdPosSensorAdjust", "QPushButton", QStringLiteral("Position Sensor Adjustment"));
    row("PicturePosADC", "QFrame");
    row("SliderPosADC", "QSlider");
    row("PictureLimitPosADC_0", "QLabel");
    row("PictureLimitPosADC_1", "QLabel");
    row("PictureValidLimitPosADC_0", "QFrame");
    row("PictureValidLimitPosADC_1", "QFrame");
    // The caption of a window just built. screenshots() sets the valid zone to the same 100 and
    // 4000.
    row("LbPosADCLimits", "QLabel", QStringLiteral("MIN 100 MAX 4000"));
    row("FrameSystemStatus", "QGroupBox", QStringLiteral("SYSTEM STATUS"));
    row("TxtInfo_uiStatus03", "QPlainTextEdit");
    row("ShDigIn_1", "ShapeLamp");
    row("ShDigIn_2", "ShapeLamp");
    row("ShDigOut_1", "ShapeLamp");
    row("ShDigOut_2", "ShapeLamp");
    // CFG
    row("CckTuningMONO", "QCheckBox", QStringLiteral("MONO"));
    row("FrameTravCtrl", "QGroupBox", QStringLiteral("Travel Control"));
    row("FrameServiceState", "QGroupBox", QStringLiteral("SERVICE STATE"));
    row("CmdTranFuncCurve", "QPushButton", QStringLiteral("Transfer Function Curve"));
    row("CmdDigitalOutputs", "QPushButton", QStringLiteral("Configuration"));
    // HART
    row("lblPollingAddress", "QLabel", QStringLiteral(" Polling Address"));
    // Unlike the other HART boxes listed here, this one does not start empty.
    row("txtPollingAddress", "QLineEdit", QStringLiteral("0"));
    row("txtLongAddress", "QLineEdit", QString());
    row("txtHARTTag", "QLineEdit", QString());
    row("txtHARTDesc", "QLineEdit", QString());
    row("txtHARTDate", "QLineEdit", QString());
    row("txtHARTMessage", "QLineEdit", QString());
    row("CmdPoll", "QPushButton", QStringLiteral("Poll Device"));
    row("txtComando", "QLineEdit", QString());
    row("txtResponseCode", "QLineEdit", QString());
    row("txtDeviceStatus", "QLineEdit", QString());
    row("txtErrorCode", "QLineEdit", QString());
    row("lblDebugBuf", "QLabel", QString());
    row("CmbHARTMode", "QComboBox");
    // ADV
    row("CmdCalib_2", "QPushButton", QStringLiteral("Start Calibration"));
    row("CmdCalib_3", "QPushButton", QStringLiteral("Start Calibration"));
    row("CmdCalib_4", "QPushButton", QStringLiteral("Start Calibration 4mA"));
    row("CmdCalib_5", "QPushButton", QStringLiteral("Start Calibration 20mA"));
    row("CmbLCLimsCalib", "QComboBox");
    row("CmbPressSensCalib", "QComboBox");
    row("LabelPressSensCalib", "QLabel");
    row("CmdRestore", "QPushButton", QStringLiteral("Start Restore"));
    row("LabeDPCalibData", "QLabel");
    row("CmdDPOffsetMap", "QPushButton", QStringLiteral("Set DP 01-08 = DP 00"));
    row("LabelUnivReq", "QLabel");
    row("CmdREQ110_0", "QPushButton", QStringLiteral("Abort REQ110"));
    row("CmdREQ110_1", "QPushButton", QStringLiteral("Refresh"));
    row("CmdClear_uiStatus0and2", "QPushButton", QStringLiteral("Clear latched errors"));
    row("CmdRefresh_uiStatus03", "QPushButton", QStringLiteral("Refresh Status 00-03"));
    row("LabelSpoolOscill", "QLabel");
    // Background panels
    for (const QString& name :
         frmMain::ConfigurationPanelNames() + frmMain::CalibrationPanelNames() +
             QStringList{QStringLiteral("ShapePressSensCalib"), QStringLiteral("ShapeUnivReq")})
        QTest::newRow(qPrintable(name)) << name << QStringLiteral("ShapePanel") << AnyText;
    // Menus
    row("MnuFile", "QAction", QStringLiteral("&File"));
    // text() keeps the "&" that marks the shortcut letter, so moving a shortcut to another letter
    // fails the row as well.
    row("MnuSave", "QAction", QStringLiteral("&Save"));
    row("MnuLoad", "QAction", QStringLiteral("&Load"));
    row("MnuReport", "QAction", QStringLiteral("&Report"));
    row("MnuExit", "QAction", QStringLiteral("&Exit"));
    row("MnuDevice", "QAction", QStringLiteral("&Device"));
    row("MnuDownload", "QAction", QStringLiteral("D&ownload from Positioner"));
    row("MnuUpload", "QAction", QStringLiteral("&Upload Param"));
    row("MnuUploadCompleto", "QAction", QStringLiteral("U&pload Param+CalibData"));
    row("MnuMeasUnits", "QAction", QStringLiteral("&Measurement Units"));
    row("MnuSistemaMisura_0", "QAction", QStringLiteral("Me&tric"));
    row("MnuSistemaMisura_1", "QAction", QStringLiteral("Imperi&al"));
    row("MnuGraph", "QAction", QStringLiteral("&Graph"));
    row("MnuDataRec", "QAction", QStringLiteral("D&ata Recording"));
    row("MnuStatusRec", "QAction", QStringLiteral("Stat&us"));
    row("MnuStartStopRec", "QAction", QStringLiteral("S&tart/Stop"));
    row("MnuPassword", "QAction", QStringLiteral("&Password"));
    row("MnuLogin", "QAction", QStringLiteral("&Login"));
    row("MnuCambioPwd", "QAction", QStringLiteral("&Change"));
    row("MnuHelp", "QAction", QStringLiteral("&Help"));
    row("MnuInfo", "QAction", QStringLiteral("&Info"));
    // Timers
    row("TimerRefresh", "QTimer");
    // Timers and menu actions are no widgets. They are found because namedControls() searches for
    // QObject, so they need an object name and a place below the window in the object tree.
    row("TimerGraf", "QTimer");
    row("TimerEnd", "QTimer");
}

void TstFrmMainLayout::namedControls() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, text);
    frmMain w;
    const QList<QObject*> found = w.findChildren<QObject*>(name);
    // Catches a missing control and a name used twice. A failed QCOMPARE leaves the function, so
    // found[0] below is not reached with an empty list.
    QCOMPARE(found.size(), 1);
    // inherits() accepts derived classes too: a QLabel would satisfy a row that asks for QFrame.
    QVERIFY2(found[0]->inherits(qPrintable(type)), found[0]->metaObject()->className());
    if (text != AnyText) QCOMPARE(textOf(found[0]), text);
}

void TstFrmMainLayout::parameterArraysFollowCatalogue() {
    frmMain w;
    // Runs two numbers past each end of the catalogue. There the accessors have to return null,
    // and the Has... functions false, instead of reading outside their arrays.
    for (int n = -2; n <= DSModule::CfgParamCount + 1; ++n) {
        const auto i = int16_t(n);
        // Compared both ways: a control the catalogue does not list fails just like a listed one
        // that is absent.
        QCOMPARE(w.TCfg_Param(n) != nullptr, DSModule::HasTCfg_Param(i));
        QCOMPARE(w.CmbCfg_Param(n) != nullptr, DSModule::HasCmbCfg_Param(i));
        QCOMPARE(w.CckCfg_Param(n) != nullptr, DSModule::HasCckCfg_Param(i));
        QCOMPARE(w.LCfg_Param(n) != nullptr, DSModule::HasLCfg_Param(i));
        if (QLineEdit* box = w.TCfg_Param(n)) {
            QCOMPARE(box->objectName(), QStringLiteral("TCfg_Param_%1").arg(n));
            QVERIFY2(box->isReadOnly(), qPrintable(box->objectName())); // edited through the editor only
            QCOMPARE(w.findChildren<QLineEdit*>(box->objectName()).size(), 1);
        }
        if (QComboBox* list = w.CmbCfg_Param(n))
            QCOMPARE(list->objectName(), QStringLiteral("CmbCfg_Param_%1").arg(n));
        if (QCheckBox* check = w.CckCfg_Param(n)) {
            QCOMPARE(check->objectName(), QStringLiteral("CckCfg_Param_%1").arg(n));
            // Row(i) can be used here without a null check, because a check box exists only for
            // numbers the catalogue lists, as compared above.
            QCOMPARE(check->text(), QString::fromLatin1(DSModule::Row(i)->checkCaption));
        }
        if (QLabel* label = w.LCfg_Param(n)) {
            QCOMPARE(label->objectName(), QStringLiteral("LCfg_Param_%1").arg(n));
            QCOMPARE(label->text(), DSModule::Caption(i));
        }
    }
    // Fields in a frame of their own sit in that frame.
    for (int n = 0; n < DSModule::CfgParamCount; ++n) {
        const DSModule::CatalogueRow* row = DSModule::Row(int16_t(n));
        // Takes the text box first, then the list, then the check box. A number with none of them
        // ends as null and is skipped below.
        QWidget* field = w.TCfg_Param(n)     ? static_cast<QWidget*>(w.TCfg_Param(n))
                         : w.CmbCfg_Param(n) ? static_cast<QWidget*>(w.CmbCfg_Param(n))
                                             : static_cast<QWidget*>(w.CckCfg_Param(n));
        // An empty frame text in the catalogue means the field has no frame of its own to check.
        if (!field || !*row->frame) continue;
        QGroupBox* frame = nullptr;
        // Climbs to the nearest group box, as plain layout widgets may stand between the field and
        // its frame.
        for (QWidget* p = field->parentWidget(); p && !frame; p = p->parentWidget())
            frame = qobject_cast<QGroupBox*>(p);
        QVERIFY2(frame, qPrintable(field->objectName()));
        // Letter case is ignored, so "Travel Control" and "TRAVEL CONTROL" count as the same
        // title.
        QCOMPARE(frame->title().toUpper(), QString::fromLatin1(row->frame).toUpper());
    }
}

void TstFrmMainLayout::otherArrays() {
    frmMain w;
    for (int i = -1; i <= 8; ++i) {
        // The loop also asks for -1 and 8, one step outside the eight elements, where null is
        // expected.
        const bool in = i >= 0 && i < 8;
        QCOMPARE(w.TDEVVAR(i) != nullptr, in);
        QCOMPARE(w.LDEVVARNAME(i) != nullptr, in);
        QCOMPARE(w.LDEVVARUI(i) != nullptr, in);
        if (in) QCOMPARE(w.TDEVVAR(i)->objectName(), QStringLiteral("TDEVVAR_%1").arg(i));
    }
    QCOMPARE(w.TELABVAR(0)->objectName(), QStringLiteral("TELABVAR_0"));
    QVERIFY(!w.TELABVAR(1)); // the supply-pressure box is the wizard's
    for (int i = 0; i <= 6; ++i) {
        // The arrays do not share one base: CmdCalib runs from 1 to 5, the lamps have 1 and 2,
        // while CmdREQ110 and MnuSistemaMisura have 0 and 1.
        QCOMPARE(w.CmdCalib(i) != nullptr, i >= 1 && i <= 5);
        QCOMPARE(w.ShDigIn(i) != nullptr, i == 1 || i == 2);
        QCOMPARE(w.ShDigOut(i) != nullptr, i == 1 || i == 2);
        QCOMPARE(w.CmdREQ110(i) != nullptr, i <= 1);
        QCOMPARE(w.MnuSistemaMisura(i) != nullptr, i <= 1);
        if (w.CmdCalib(i)) QCOMPARE(w.CmdCalib(i)->objectName(), QStringLiteral("CmdCalib_%1").arg(i));
    }
    QVERIFY(w.MnuSistemaMisura(0)->isCheckable() && w.MnuSistemaMisura(1)->isCheckable());
    QCOMPARE(w.Shape(QStringLiteral("ShapeCfg1"))->objectName(), QStringLiteral("ShapeCfg1"));
    // SSTabMain exists, but Shape() must return null for a name that belongs to something other
    // than a panel.
    QVERIFY(!w.Shape(QStringLiteral("SSTabMain")));
    QCOMPARE(w.txtHARTDate->toolTip(), QStringLiteral("mm/dd/yyyy"));
    QCOMPARE(w.ProgBarActPos->toolTip(), QStringLiteral("ActPos"));
    QCOMPARE(w.ProgBarReqPos->toolTip(), QStringLiteral("ReqPos"));
    QCOMPARE(w.CmdDownload->toolTip(), QStringLiteral("Download"));
    QCOMPARE(w.CmdRefresh->toolTip(), QStringLiteral("Main Vars Refresh"));
    QCOMPARE(w.CmdGraph->toolTip(), QStringLiteral("Graph"));
    QCOMPARE(w.CmdLogin->toolTip(), QStringLiteral("Login"));
    QCOMPARE(frmMain::instance(), &w);
}

void TstFrmMainLayout::objectNamesUnique() {
    frmMain w;
    QHash<QString, int> seen;
    // Unnamed objects are skipped, and so are names starting with "qt_", which Qt gives to its own
    // inner widgets and repeats, for example one viewport name for each scroll area.
    for (QObject* o : w.findChildren<QObject*>())
        if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
            ++seen[o->objectName()];
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
    // Guards the loop above, which would pass without checking anything on a window with hardly
    // any named controls.
    QVERIFY(seen.size() > 250);
}

void TstFrmMainLayout::accessRulesFindEveryControl() {
    frmMain w;
    for (int level = 0; level <= 3; ++level)
        for (int mode : {-1, 0, 1, 2, 3, 4}) {
            // Four levels by six modes, with -1 among the modes, make 24 sets of rules. They are
            // needed in full because a control may be named for some combinations only.
            AccessInputs in;
            in.mode = mode;
            in.level = level;
            const AccessState state = AccessRules::compute(in);
            // applyStates() returns the names it could not find in the window. A control renamed
            // on one side only shows up here, and the message lists all such names of the
            // combination.
            const QStringList missing =
                AccessApply::applyStates(&w, state.windows.value(AccessWindows::frmMain));
            QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
        }
    // The lists are handed to the value lists when the window is built.
    for (int n : {18, 26, 67, 70, 71, 79, 80})
        QCOMPARE(DSModule::CmbCfg_ParamBox(int16_t(n)), w.CmbCfg_Param(n));
    // Looking the window up by its id has to give this very object, with no registration done by
    // the test itself.
    QCOMPARE(AccessApply::window(AccessWindows::frmMain), &w);
}

void TstFrmMainLayout::timersStopped() {
    frmMain w;
    struct Expect {
        QTimer* timer;
        int interval;
        bool singleShot;
    };
    // Intervals are in milliseconds. TimerRefresh repeats once started; the other two fire once
    // per start. None may run in a window just built, or its work would begin before anything
    // asked for it.
    for (const Expect& e : {Expect{w.TimerRefresh, 1000, false}, Expect{w.TimerGraf, 60, true},
                            Expect{w.TimerEnd, 200, true}}) {
        QVERIFY(!e.timer->isActive());
        QCOMPARE(e.timer->interval(), e.interval);
        QCOMPARE(e.timer->isSingleShot(), e.singleShot);
    }
}

void TstFrmMainLayout::tabsAndDefaultSize() {
    frmMain w;
    QCOMPARE(w.SSTabMain->count(), 4);
    const QStringList captions{"Vardo", "CFG", "HART", "ADV"};
    // Other tests pick pages by index, so the order matters as much as the captions: 0 is Vardo
    // and 3 is ADV.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(w.SSTabMain->tabText(i), captions[i]);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The layout needs no more room than the default size, which leaves space for the
    // window frame and a panel on a 1280x800 screen.
    QCOMPARE(w.size(), QSize(frmMain::DefaultWidth, frmMain::DefaultHeight));
    // 40 pixels of the screen height are kept free, so the default height may be at most 760.
    QVERIFY(frmMain::DefaultWidth <= 1280 && frmMain::DefaultHeight <= 800 - 40);
    // What the layouts need at the least. Were it larger than the default size, controls would be
    // squeezed or the window would open bigger than planned.
    const QSize needed = w.minimumSizeHint();
    QVERIFY2(needed.width() <= frmMain::DefaultWidth && needed.height() <= frmMain::DefaultHeight,
             qPrintable(QStringLiteral("%1x%2").arg(needed.width()).arg(needed.height())));
}

void TstFrmMainLayout::noOverlapAtDefaultSize_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("mode");
    // Level 3 shows every group; mode 4 shows the manual setpoint, mode 1 the fixed
    // output in its place.
    const char* tabs[4] = {"Vardo", "CFG", "HART", "ADV"};
    // Four tabs by two modes give eight rows, each with a window of its own.
    for (int tab = 0; tab < 4; ++tab)
        for (int mode : {4, 1})
            QTest::newRow(qPrintable(QStringLiteral("%1 mode %2").arg(QLatin1String(tabs[tab])).arg(mode)))
                << tab << mode;
}

void TstFrmMainLayout::noOverlapAtDefaultSize() {
    QFETCH(int, tab);
    QFETCH(int, mode);
    frmMain w;
    applyRules(w, mode, 3);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SSTabMain->setCurrentIndex(tab);
    // Lets the layout work queued by the page change run; without it the rectangles read below
    // could be stale.
    QCoreApplication::processEvents();
    QCOMPARE(w.SSTabMain->currentIndex(), tab);
    // This holds whichever tab is current. A field on a page that is not current is invisible, so
    // the two service fields have to stand outside the tab pages.
    QCOMPARE(w.TCfg_Param(38)->isVisible(), mode == 4);
    QCOMPARE(w.TCfg_Param(47)->isVisible(), mode == 1);

    const QList<QWidget*> controls = visibleControls(&w);
    // This count and the one for the page below keep the overlap check from passing because few or
    // no controls were found.
    QVERIFY(controls.size() > 40);
    // The page of this tab has controls of its own in view.
    int onPage = 0;
    for (QWidget* c : controls)
        onPage += w.SSTabMain->widget(tab)->isAncestorOf(c) ? 1 : 0;
    QVERIFY(onPage >= 10);

    for (int i = 0; i < controls.size(); ++i) {
        const QRect a = inWindow(controls[i]);
        // Not cut off by the frame or page that holds it.
        const QWidget* parent = controls[i]->parentWidget();
        // pos() and the parent's rect() use the same coordinates, so no mapping is needed. Only
        // the direct parent is looked at, not the frames further out.
        QVERIFY2(parent->rect().contains(QRect(controls[i]->pos(), controls[i]->size())),
                 qPrintable(describe(controls[i]) + QStringLiteral(" outside ") + parent->objectName()));
        // Starting at i + 1 compares each pair once and never a control with itself. Touching is
        // allowed: a box 10 wide at x 0 covers 0 to 9 and does not intersect one that starts at
        // 10.
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(
                !a.intersects(inWindow(controls[j])),
                qPrintable(describe(controls[i]) + QStringLiteral(" overlaps ") + describe(controls[j])));
    }
}

// The manual setpoint (38) and the fixed output (47) share one place; whichever the mode
// shows has its caption and box side by side, whole, also when the mode changes on a
// window already laid out and at any window size.
void TstFrmMainLayout::serviceStateBoxesInEveryMode() {
    frmMain w;
    // Shown before any rules are applied, unlike in noOverlapAtDefaultSize(), so that each change
    // of mode has to rearrange a live layout.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The default size, one far too small and one far larger. The window's minimum may keep it
    // above 300x200; the failure text names the size asked for.
    const QSize sizes[] = {QSize(frmMain::DefaultWidth, frmMain::DefaultHeight), QSize(300, 200),
                           QSize(1900, 1150)};
    for (const QSize& size : sizes) {
        w.resize(size);
        // The rules run again at every reply of a mode or list parameter: the same mode twice.
        for (int mode : {4, 4, 2, 2, 1, 1, 0, 3, 2, 4, 1, 1}) {
            applyRules(w, mode, 1);
            QCoreApplication::processEvents();
            const QString where =
                QStringLiteral("mode %1 at %2x%3").arg(mode).arg(size.width()).arg(size.height());
            // Modes 0 and 3 show neither field. The sequence passes through both, and also swaps
            // the fields directly, as in the step from 4 to 1.
            QCOMPARE(w.TCfg_Param(38)->isVisible(), mode == 4);
            QCOMPARE(w.TCfg_Param(47)->isVisible(), mode == 1 || mode == 2);
            for (int n : {38, 47}) {
                QLabel* caption = w.LCfg_Param(n);
                QLineEdit* box = w.TCfg_Param(n);
                // A caption must come and go with its box; a caption left behind would stand where
                // the other field appears.
                QCOMPARE(caption->isVisible(), box->isVisible());
                if (!box->isVisible()) continue;
                const QString what =
                    describe(caption) + QStringLiteral(" / ") + describe(box) + QLatin1Char(' ') + where;
                QVERIFY2(!inWindow(caption).intersects(inWindow(box)), qPrintable(what));
                // Narrower than its size hint, the caption would be cut off even though it
                // overlaps nothing.
                QVERIFY2(caption->width() >= caption->sizeHint().width(), qPrintable(what));
                const QRect frame = inWindow(w.FrameServiceState);
                QVERIFY2(frame.contains(inWindow(caption)) && frame.contains(inWindow(box)),
                         qPrintable(what));
            }
        }
    }
    // The last mode applied is 1, so this caption is the one in view.
    QCOMPARE(w.LCfg_Param(47)->text(), QStringLiteral("PWM Fixed Out (bits)"));
}

// One round of the four status words fills "SYSTEM STATUS" and the lamps of the window.
void TstFrmMainLayout::statusWordsReachTheWindow() {
    // Held by pointer so that it can be destroyed at a chosen moment, after w has been built.
    auto older = std::make_unique<frmMain>();
    frmMain w;
    older.reset(); // an earlier window going away leaves the newer one its status words
    DSModule::ResetStatusWords();
    // The text of parameter 36 ends up as the last line of the status box. The cleared 37 adds no
    // line, not even an empty one.
    w.TCfg_Param(36)->setText(QStringLiteral("Store RAM to user flash completed"));
    w.TCfg_Param(37)->clear();
    // The arguments are word number, value and size in bytes. A word of 0, like this one, adds no
    // line, while words 2 to 4 carry set bits. Word 4 comes in two bytes here, and 0x0500 has its
    // bits in the upper one.
    DSModule::ShowStatusWord(1, 0, 1);
    DSModule::ShowStatusWord(2, 0x04, 1);
    DSModule::ShowStatusWord(3, 0x05, 1);
    DSModule::ShowStatusWord(4, 0x0500, 2);
    // The box shows each CR LF of the buffer as one line break.
    QCOMPARE(w.TxtInfo_uiStatus03->toPlainText(),
             QStringLiteral("Error [instantaneous] - DP sensor out of range\n"
                            "Error [latched] - too close physical limits\n"
                            "Status - Digital In 1 is on\n"
                            "Status - Digital Out 1 is on\n"
                            "Store RAM to user flash completed\n"));
    // Windows colour values 0x00BBGGRR: green, yellow, black.
    QCOMPARE(w.ShDigIn(1)->fillColor(), 0x00FF00u);
    QCOMPARE(w.ShDigIn(2)->fillColor(), 0u);
    // Read as 0x00BBGGRR, 0x00FFFF is blue 0, green FF and red FF, which makes yellow. Read as RGB
    // it would be cyan.
    QCOMPARE(w.ShDigOut(1)->fillColor(), 0x00FFFFu);
    QCOMPARE(w.ShDigOut(2)->fillColor(), 0u);
    // A lamp paints its circle only, never a filled square.
    QVERIFY(!w.ShDigIn(1)->autoFillBackground());
    // One-byte word 4: the lamps keep their colours.
    DSModule::ShowStatusWord(4, 0, 1);
    QCOMPARE(w.ShDigIn(1)->fillColor(), 0x00FF00u);
    // Lines from the round before are not carried over: with word 4 sent alone as 0, just the text
    // of parameter 36 is left.
    QCOMPARE(w.TxtInfo_uiStatus03->toPlainText(), QStringLiteral("Store RAM to user flash completed\n"));

    // The same words again: the box is not set again, yet it comes back as a new text
    // leaves it (cursor at the start, nothing selected); other words show.
    QPlainTextEdit* box = w.TxtInfo_uiStatus03;
    // A document's revision rises with each change of its content, so an equal number afterwards
    // shows that the text was not set again.
    const int revision = box->document()->revision();
    QTextCursor cursor = box->textCursor();
    // Selects characters 5 to 8 and leaves the cursor at 9, so that both the cursor and the
    // selection have something to lose.
    cursor.setPosition(5);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    box->setTextCursor(cursor);
    DSModule::ShowStatusWord(4, 0, 1);
    QCOMPARE(box->document()->revision(), revision);
    QCOMPARE(box->textCursor().position(), 0);
    QVERIFY(!box->textCursor().hasSelection());
    w.TCfg_Param(36)->setText(QStringLiteral("Calibration running"));
    // The status word is the same, but the text of parameter 36 has changed, so this time the box
    // must be filled anew.
    DSModule::ShowStatusWord(4, 0, 1);
    QCOMPARE(box->toPlainText(), QStringLiteral("Calibration running\n"));
}

void TstFrmMainLayout::loginLevelsOnTheWindow_data() {
    QTest::addColumn<int>("level");
    QTest::newRow("level 0") << 0;
    QTest::newRow("level 3") << 3;
}

// A change of login level on the real window, as frmLogin applies it: caption, access
// rules, service-mode list and tab. With TARLIX_SCREENSHOT_DIR set it also writes the
// picture of the window at that level.
void TstFrmMainLayout::loginLevelsOnTheWindow() {
    QFETCH(int, level);
    // The login level is kept in the global program state, so the previous row's level would still
    // be there.
    resetProgramState();
    frmMain w;
    for (int n : {18, 26, 67, 70, 71, 79, 80})
        DSModule::InitData_CmbCfg_Param(int16_t(n));
    // Mode 4 is chosen before the level changes, so that the test can see whether refilling the
    // list keeps it.
    DSModule::SetData_CmbCfg_Param(18, 4);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SSTabMain->setCurrentIndex(0);
    // ApplyPasswordLevel() takes no argument, so the level has to be in the program state before
    // the call.
    programState().PasswordLevel = int16_t(level);
    General::ApplyPasswordLevel();
    QCoreApplication::processEvents();

    const bool in = level >= 1;
    QVERIFY(w.windowTitle().endsWith(QStringLiteral("  (Pwd Level: %1)").arg(level)));
    QCOMPARE(w.SSTabMain->currentIndex(), 0);
    for (int tab = 1; tab < 4; ++tab)
        QCOMPARE(w.SSTabMain->isTabEnabled(tab), in);
    QCOMPARE(w.CmbCfg_Param(18)->isEnabled(), in);
    // From level 2 up the list offers five modes, below that two. With the levels tested, 0 gives
    // 2 entries and 3 gives 5.
    QCOMPARE(w.CmbCfg_Param(18)->count(), level >= 2 ? 5 : 2);
    // The value is the mode, not a position in the list: at level 0 the list has just two entries
    // and still reports 4.
    QCOMPARE(DSModule::GetData_CmbCfg_Param(18), 4); // the mode shown is kept
    QCOMPARE(w.TCfg_Param(38)->isEnabled(), in);
    QCOMPARE(w.CmdCalib(1)->isEnabled(), in);
    QCOMPARE(w.txtHARTTag->isEnabled(), in);
    QCOMPARE(w.MnuCambioPwd->isEnabled(), in);
    // The two upload items differ: at level 0 the plain one stays visible but disabled, the one
    // with calibration data disappears.
    QCOMPARE(w.MnuUpload->isVisible(), true);
    QCOMPARE(w.MnuUpload->isEnabled(), in);
    QCOMPARE(w.MnuUploadCompleto->isVisible(), level >= 2);
    QVERIFY(w.LbWarning->isVisible());

    const QString dir = qEnvironmentVariable("TARLIX_SCREENSHOT_DIR");
    // Without the variable the row ends here as passed, since all its checks are done. The picture
    // is an extra.
    if (dir.isEmpty()) return;
    QVERIFY(QDir().mkpath(dir));
    const QString file = QDir(dir).filePath(QStringLiteral("frmMain-level%1.png").arg(level));
    // save() picks the format from the .png ending and returns false when the file cannot be
    // written.
    QVERIFY2(w.grab().save(file), qPrintable(file));
}

void TstFrmMainLayout::screenshots() {
    const QString dir = qEnvironmentVariable("TARLIX_SCREENSHOT_DIR");
    // QSKIP also leaves the function, and the run reports the case as skipped instead of passed.
    if (dir.isEmpty()) QSKIP("set TARLIX_SCREENSHOT_DIR to write the pictures of the main window");
    QVERIFY(QDir().mkpath(dir));
    frmMain w;
    // As the highest login level sees it after start-up, lists filled.
    for (int n : {18, 26, 67, 70, 71, 79, 80})
        DSModule::InitData_CmbCfg_Param(int16_t(n));
    // The list has to be filled first, as in the loop above, so that mode 4 is there to select.
    DSModule::SetData_CmbCfg_Param(18, 4);
    applyRules(w, 4, 3);
    // The sensor strip as start-up leaves it.
    General::InitPosAdcSlider(&w);
    // The two limit markers go to 0 and 4095, outside the valid zone of 100 to 4000 set next, so
    // the picture shows the markers and the zone apart.
    QVERIFY(General::PlacePosAdcLimitMarker(&w, 0, 0));
    QVERIFY(General::PlacePosAdcLimitMarker(&w, 1, 4095));
    General::SetPosAdcValidZone(&w, 0, 100);
    General::SetPosAdcValidZone(&w, 1, 4000);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < w.SSTabMain->count(); ++i) {
        w.SSTabMain->setCurrentIndex(i);
        // A page shown for the first time is laid out through queued events; grabbed earlier, the
        // picture could show controls in the wrong places.
        QCoreApplication::processEvents();
        const QString file =
            QDir(dir).filePath(QStringLiteral("frmMain-%1.png").arg(w.SSTabMain->tabText(i)));
        QVERIFY2(w.grab().save(file), qPrintable(file));
    }
}

// The tests run one after another in a single QApplication, which QTEST_MAIN creates before the
// first window is built.
QTEST_MAIN(TstFrmMainLayout)
#include "tst_frmmain_layout.moc"
