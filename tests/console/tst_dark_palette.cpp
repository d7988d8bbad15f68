// The started tool under a dark desktop palette: every widget whose background colour
// is the tool's own (the panels in their normal and file colours, the wizard pages, the
// version boxes in their state colours, the notices, strips and readouts) draws its text,
// and every text that lies on it, in a colour that reads on it: a contrast ratio of at
// least 4.5 : 1, disabled texts included, in every window of the tool.
#include "console/access_apply.h"
#include "console/frmabout.h"
#include "console/frmalertact.h"
#include "console/frmalertcal.h"
#include "console/frmlogin.h"
#include "console/frmmain.h"
#include "console/frmok.h"
#include "console/frmsendpar.h"
#include "console/frmsendstr.h"
#include "console/frmwait.h"
#include "console/general_versions.h"
#include "console/shapes.h"
#include "console/frmlog.h"
#include "console/frmmsgbox.h"
#include "console/frmselezione.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"
#include "tools/frmhelp.h"
#include "tools/frmsetup_pages.h"
#include "tools/frmsetupend.h"
#include "trend_windows/frmcfgrec.h"
#include "trend_windows/frmgraf.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <optional>

namespace {

// The Active and Inactive groups get the same colours, so the walk may read the Active group
// whether or not a window has the focus. Text is near white on dark grey, so a widget that sets a
// light background but leaves its text colour to the desktop is caught.
QPalette darkDesktop() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x1E, 0x1E, 0x1E), text(0xF0, 0xF0, 0xF0);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, window);
        p.setColor(g, QPalette::WindowText, text);
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::AlternateBase, window);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::Button, window);
        p.setColor(g, QPalette::ButtonText, text);
    }
    // The loop above leaves out the Disabled group. Its grey text, 0x80 on 0x35, has a ratio of
    // only about 3.1, so disabled texts on the desktop's own colours would miss 4.5; the walk
    // leaves those colours out.
    p.setColor(QPalette::Disabled, QPalette::Window, window);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Button, window);
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, QColor(0x80, 0x80, 0x80));
    return p;
}

// Names a widget in a failure message. A widget of another kind gets an empty text between the
// quotes.
QString describe(const QWidget* w) {
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    else if (auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text();
    // All four values go in with one call, so a percent sign inside a widget's text is not taken
    // for a placeholder.
    return QStringLiteral("%1 '%2' (%3) in %4")
        .arg(w->objectName(), text.left(40), QLatin1String(w->metaObject()->className()),
             w->window()->objectName());
}

// The colour comes from the widget's own palette, in the group that matches its enabled state, so
// a disabled text is judged by its disabled colour.
QColor drawn(const QWidget* w, QPalette::ColorRole role) {
    return w->palette().color(w->isEnabled() ? QPalette::Active : QPalette::Disabled, role);
}

// A text that the widget draws straight onto the background beneath it.
bool drawsTextOnBackground(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return !l->text().trimmed().isEmpty();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return !g->title().isEmpty();
    // Of the buttons only check boxes and radio buttons count, derived classes included; a push
    // button draws its text on its own face, not on what lies beneath.
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return !b->text().isEmpty() && (b->inherits("QCheckBox") || b->inherits("QRadioButton"));
    return false;
}

// The background a widget's texts are drawn on: the nearest widget, itself included,
// that fills its own background; none when that is the desktop's colour.
std::optional<QColor> fixedBackgroundUnder(const QWidget* w, const QPalette& desktop) {
    // The search goes up through the parents and ends at the window, because the parent of a
    // window is another window and not what lies under the text.
    for (const QWidget* b = w; b; b = b->isWindow() ? nullptr : b->parentWidget()) {
        // A window counts as painted even without autoFillBackground, as it has nothing of its own
        // beneath it.
        if (!b->autoFillBackground() && !b->isWindow()) continue;
        const QColor bg = b->palette().color(QPalette::Active, b->backgroundRole());
        if (bg.alpha() == 0) continue; // see-through (a lamp's square)
        // The first opaque fill decides. A desktop-coloured box on a yellow panel hides the
        // yellow, so its texts have no fixed background and the search must not go on to the
        // panel.
        if (bg == desktop.color(QPalette::Active, b->backgroundRole())) return std::nullopt;
        return bg;
    }
    return std::nullopt;
}

// One widget can add to both counts: a label that fills itself and shows text is a background and
// a text. Text boxes add only to the backgrounds.
struct Walk {
    int backgrounds = 0;  // widgets with a fixed background
    int texts = 0;        // texts on a fixed background
    QSet<QRgb> colours;   // the fixed backgrounds met
    QStringList unreadable;
};

Walk walkAllWindows(const QPalette& desktop) {
    Walk out;
    // Failures are collected instead of ending the walk, so one run lists them all. A ratio of
    // exactly 4.5 passes; white on pure red, 3.998, does not.
    const auto check = [&](const QWidget* w, const QColor& text, const QColor& bg, const char* what) {
        const double ratio = VbColor::ContrastRatio(text, bg);
        if (ratio < 4.5)
            out.unreadable << QStringLiteral("%1: %2 %3 on %4 = %5")
                                  .arg(describe(w), QLatin1String(what), text.name(), bg.name())
                                  .arg(ratio, 0, 'f', 2);
    };
    // The list holds hidden widgets as well, so a window only has to exist to be checked, not to
    // be shown.
    for (QWidget* w : QApplication::allWidgets()) {
        // A widget that was never shown may not have been polished yet, and the style can still
        // change its palette then.
        w->ensurePolished();
        // A text box with a background of its own.
        if (auto* box = qobject_cast<QLineEdit*>(w)) {
            const QColor base = box->palette().color(QPalette::Active, QPalette::Base);
            if (base != desktop.color(QPalette::Active, QPalette::Base)) {
                ++out.backgrounds;
                out.colours << base.rgb();
                check(box, drawn(box, QPalette::Text), base, "text");
            }
            // Skips the rest for each text box, with its own background or not: its text lies on
            // Base, not on the background found below.
            continue;
        }
        const bool fillsItself = w->autoFillBackground() || w->isWindow();
        const std::optional<QColor> under = fixedBackgroundUnder(w, desktop);
        if (!under) continue;
        // The comparison matters for a see-through fill: there the colour found belongs to a
        // parent and must not count as this widget's own.
        if (fillsItself && w->palette().color(QPalette::Active, w->backgroundRole()) == *under) {
            ++out.backgrounds;
            out.colours << under->rgb();
            check(w, drawn(w, w->foregroundRole()), *under, "own text");
        }
        if (drawsTextOnBackground(w)) {
            ++out.texts;
            check(w, drawn(w, w->foregroundRole()), *under, "text");
        }
    }
    return out;
}

} // namespace

class TestDarkPalette : public QObject {
    Q_OBJECT
    std::unique_ptr<MainRoad::Fixture> fx;
    // These two windows are built directly and not through instance(), so the test owns them.
    std::unique_ptr<frmHelp> help;
    std::unique_ptr<FrmSelezione> comm;

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        // The palette is set before the fixture builds the first window, so that start-up itself
        // runs under the dark desktop.
        QApplication::setPalette(darkDesktop());
        fx = std::make_unique<MainRoad::Fixture>();
        QString error;
        QVERIFY2(fx->start(false, &error), qPrintable(error));
        // Start-up loaded the windows that hold configuration fields; every other window
        // of the tool as well.
        frmOK::instance();
        FrmWait::instance();
        FrmSendPar::instance();
        FrmSendStr::instance();
        FrmAlertCal::instance();
        FrmAlertAct::instance();
        // These two take the main window, so the fixture must have been created first.
        frmLogin::instance(&fx->window());
        frmChPwd::instance(&fx->window());
        FrmLog::instance();
        FrmMsgBox::instance();
        FrmCfgRec::instance();
        FrmSetupEnd::instance();
        QVERIFY(FrmSetupTune::instance().isHidden() && FrmGraf::instance().isHidden());
        help = std::make_unique<frmHelp>();
        comm = std::make_unique<FrmSelezione>();
    }
    void cleanupTestCase() {
        help.reset();
        comm.reset();
        fx.reset();
    }

    // The rows vary what changes colours: the login level, the source of the data and the state of
    // the version boxes. The box colour travels as an int and is cast back in the test.
    void everyTextReadsOnItsFixedBackground_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<int>("versionColour");
        using General::BoxColour;
        QTest::newRow("no login, from the device") << 0 << false << int(BoxColour::Window);
        QTest::newRow("level 3, from the device, version boxes yellow") << 3 << false << int(BoxColour::Yellow);
        QTest::newRow("level 1, from a file, version boxes red") << 1 << true << int(BoxColour::Red);
        QTest::newRow("level 3, from a file, version boxes grey") << 3 << true << int(BoxColour::Grey);
    }
    void everyTextReadsOnItsFixedBackground() {
        QFETCH(int, level);
        QFETCH(bool, fromFile);
        QFETCH(int, versionColour);
        frmMain& w = fx->window();
        // The windows live through all rows and keep what the last one left, so level, panel
        // colour and box colours are set anew each time, before the walk.
        programState().PasswordLevel = int16_t(level);
        General::ApplyAccessRules(4, int16_t(level));
        w.SegnaDatiDaFile(fromFile ? 1 : 0, true);
        frmAbout& about = frmAbout::instance();
        for (QLineEdit* box : about.findChildren<QLineEdit*>())
            about.SetBoxColour(box, General::BoxColour(versionColour));

        const Walk walk = walkAllWindows(QApplication::palette());
        QVERIFY2(walk.unreadable.isEmpty(), qPrintable(walk.unreadable.join(u'\n')));
        // The walk met what it is about.
        QVERIFY2(walk.backgrounds >= 20, qPrintable(QString::number(walk.backgrounds)));
        // A walk that skipped everything would also report nothing unreadable; the minimum counts
        // rule that out. They are lower bounds, so added widgets do not break the test.
        QVERIFY2(walk.texts >= 100, qPrintable(QString::number(walk.texts)));
        // Shows that the row's setting reached the widgets: the row with level 1 from a file must
        // meet both the yellow panel and the red boxes. rgb() leaves transparency out of the
        // comparison.
        const QColor panel = VbColor::toQColor(fromFile ? VbColor::WarningYellow : VbColor::NormalPanel);
        QVERIFY(walk.colours.contains(panel.rgb()));
        if (versionColour == int(General::BoxColour::Red))
            QVERIFY(walk.colours.contains(VbColor::toQColor(VbColor::ErrorRed).rgb()));
        if (versionColour == int(General::BoxColour::Grey))
            QVERIFY(walk.colours.contains(VbColor::toQColor(VbColor::NotReadGrey).rgb()));
    }

    // The rule itself: black or white, whichever reads, and the guidelines' figures.
    void contrastRatio_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance: 1.05 / 0.05 = 21.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same colour") << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << 1.0;
        // Pure red has luminance 0.2126, so 1.05 / 0.2626 gives 3.998.
        QTest::newRow("white on pure red") << QColor(Qt::white) << QColor(255, 0, 0) << 3.998;
        QTest::newRow("order does not matter") << QColor(255, 0, 0) << QColor(Qt::white) << 3.998;
    }
    void contrastRatio() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected figures are rounded to three decimals, hence a tolerance instead of
        // equality.
        QVERIFY2(qAbs(VbColor::ContrastRatio(a, b) - ratio) < 0.005,
                 qPrintable(QString::number(VbColor::ContrastRatio(a, b))));
    }
};

// Widgets and the application palette need a full QApplication, which this macro creates.
QTEST_MAIN(TestDarkPalette)
#include "tst_dark_palette.moc"
