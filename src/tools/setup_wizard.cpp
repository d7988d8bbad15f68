/*
 * Moves the wizard's pages on and off the screen and builds the texts and choices they share. The
 * pages are single instances that outlive a run, so Open resets their state before page 1 appears.
 * Open, BringBackTunePage and ShowEndPage bring their page forward through ShowPage, which keeps
 * placement and order the same. A running self-tune takes precedence: Open then returns to its
 * page and resets nothing.
 */
#include "tools/setup_wizard.h"

#include "model/dsmodule_texts.h"
#include "model/gestgen.h"
#include "console/frmmain.h"
#include "console/general_indicators.h"
#include "console/sendpar_logic.h"
#include "link/clsrefresh.h"
#include "link/interlock.h"
#include "tools/frmsetup_pages.h"
#include "tools/frmsetupend.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace SetupWizard {

namespace {

// The vertical fraction comes first: 33/100 of the height, then 11/100 of the width. The sensor
// placement below follows the same order.
constexpr ParamEditor::Placement kPagePlace{33, 100, 11, 100};
constexpr ParamEditor::Placement kSensorAdjustPlace{24, 100, 65, 100};

// Pages 1 to 5 in their order.
std::array<QWidget*, 5> numberedPages() {
    // The self-tune and end pages are not in this list, so code that clears the screen has to deal
    // with the self-tune page itself.
    return {&FrmSetupIni::instance(), &FrmSetupPosSens::instance(), &FrmSetupActSize::instance(),
            &FrmSetupActType::instance(), &FrmSetupBoostType::instance()};
}

} // namespace

QPoint PagePlace(const QRect& mainGeometry) {
    return ParamEditor::Place(kPagePlace, mainGeometry);
}

QPoint SensorAdjustPlace(const QRect& pageGeometry) {
    return ParamEditor::Place(kSensorAdjustPlace, pageGeometry);
}

std::optional<TuneKind> TuneKindFor(int option, bool firmwareMinorAtLeast3) {
    static constexpr std::array<RequestCode, 3> codes = {RequestSelfTuneFull, RequestSelfTuneStroke,
                                                         RequestSelfTuneControl};
    // This test must precede the lookup, since option indexes codes directly; -1 for no selection
    // ends here. The table order must match the option numbers.
    if (option < 0 || option > 2) return std::nullopt;
    if (option == 2 && !firmwareMinorAtLeast3) return std::nullopt;
    return TuneKind{option, codes[size_t(option)], ClsRefresh::SetupTuneName(option)};
}

CalibAlert SelfTuneAlert(const TuneKind& kind) {
    CalibAlert alert;
    alert.NumAlertCal = 1;
    alert.DataAlertCal = kind.code;
    alert.LbCalibration1 = QStringLiteral("Are you sure you want to start");
    alert.LbCalibration2 = QStringLiteral("the ") + kind.name + QStringLiteral("?");
    alert.LbWarning = QStringLiteral("Warning: Valve will move !");
    return alert;
}

// Codes 2 and 3 share one text and leave the last two lines blank. Any other code than 1 to 3
// returns empty lines and no picture.
ActTypeHelp ActTypeHelpFor(int code) {
    ActTypeHelp help;
    const QString selector = QStringLiteral("- Move the internal 'MODE SELECTOR'");
    if (code == 1) {
        help.lines = {selector, QStringLiteral("  to read 'SINGLE'"), QStringLiteral("- Close PORT 'B'"),
                      QStringLiteral("- Connect the actuator to PORT 'A'")};
        help.picture = help.singleImage = true;
    } else if (code == 2 || code == 3) {
        help.lines = {selector, QStringLiteral("  to read 'DOUBLE'"), QString(), QString()};
        help.picture = help.doubleImage = true;
    }
    return help;
}

bool BoosterHelpShown(int code) {
    return code >= 1 && code <= 3;
}

QString SupplyPressureWriteText(double bar) {
    // Rounding to a whole number of tenths keeps a decimal separator out of the text. 5.25 bar
    // becomes 52.5, which goes to the even neighbour and is sent as 52.
    return QString::number(qint64(GestGen::RoundHalfEven(bar * 10.0)));
}

QString SupplyPressureNotice(const QString& reading) {
    // An empty reading gets its own wording, because there is no value to quote. The range is not
    // tested here; the caller decides when the notice applies.
    const QString why = reading.isEmpty() ? QStringLiteral("The positioner sent no supply pressure reading")
                                          : QStringLiteral("The supply pressure read from the positioner (") +
                                                reading + QStringLiteral(" bar) is not within 0..10 bar");
    return why + QStringLiteral(": the normal supply pressure was not written.");
}

QString FinishFailureText(FinishStep step, int serviceMode) {
    // serviceMode is used only for the ServiceMode step and ignored for Store.
    const QString what =
        step == FinishStep::Store
            ? QStringLiteral("Storing the settings in the positioner failed.")
            : QStringLiteral("Setting the service mode to \"") +
                  DSModule::CmbCfg_ParamText(DSModule::kIdxServiceMode, int16_t(serviceMode)) +
                  QStringLiteral("\" failed.");
    return what + QStringLiteral("\nClick Finish to try again.");
}

void ShowPage(QWidget& page, QWidget* leaving) {
    // Both frameGeometry and move count the window frame, so the title bar does not shift the
    // page. Without a main window the page keeps its position.
    if (const frmMain* main = frmMain::instance()) page.move(PagePlace(main->frameGeometry()));
    page.show();
    page.raise();
    page.activateWindow();
    // The comparison keeps a page that is named as its own predecessor from being hidden right
    // after it was shown.
    if (leaving && leaving != &page) leaving->hide();
}

void Open() {
    // This must come before the resets, which would otherwise wipe the bar and the error text of
    // the tune in progress.
    if (General::OperationBusy(OpSelfTune)) {
        BringBackTunePage();
        return;
    }
    FrmSetupIni::instance().DatiModificati = false;
    FrmSetupActSize::instance().DatiModificati = false;
    FrmSetupActType::instance().DatiModificati = false;
    FrmSetupBoostType::instance().DatiModificati = false;
    FrmSetupNSupplyPress& supply = FrmSetupNSupplyPress::instance();
    supply.DatiModificati = false;
    supply.FormDaSaltare = true; // the wizard has no supply-pressure page

    FrmSetupTune& tune = FrmSetupTune::instance();
    tune.PictureExc->hide();
    General::SetSetupTuneBar(0);
    General::SetTuneResultOk(true);
    tune.TxtSetupTuneError->setPlainText(QString());
    // The full self-tune is preselected, so the choice of an earlier run does not carry over.
    if (QRadioButton* full = tune.OptSetupTune(0)) full->setChecked(true);

    // One wizard on the screen: a page left open from an earlier run goes.
    for (QWidget* page : numberedPages())
        if (page != &FrmSetupIni::instance()) page->hide();
    tune.hide();
    ShowPage(FrmSetupIni::instance());
}

void BringBackTunePage() {
    FrmSetupTune& tune = FrmSetupTune::instance();
    ShowPage(tune);
    for (QWidget* page : numberedPages())
        page->hide();
}

// When the tune ends only the buttons change. The error picture and text stay, so the user can
// still read them; they are cleared at the next start.
void SetTunePageRunning(bool running) {
    FrmSetupTune& tune = FrmSetupTune::instance();
    tune.CmdCancel->setEnabled(!running);
    tune.CmdAbort->setEnabled(running);
    if (!running) return;
    tune.PictureExc->hide();
    tune.TxtSetupTuneError->setPlainText(QString());
    // The confirmation is modeless: the page may have been left meanwhile.
    if (!tune.isVisible()) BringBackTunePage();
}

void FocusTunePage() {
    FrmSetupTune& tune = FrmSetupTune::instance();
    if (!tune.isVisible()) return;
    // A disabled button cannot take the keyboard focus, hence the fallback to Cancel.
    if (tune.CmdStart->isEnabled())
        tune.CmdStart->setFocus();
    else
        tune.CmdCancel->setFocus();
}

void ShowEndPage(const QString& heading) {
    FrmSetupEnd& end = FrmSetupEnd::instance();
    // The heading is set before the page is shown, so the text of an earlier run does not flash
    // up.
    end.LabelTipoTune->setText(heading);
    ShowPage(end, &FrmSetupTune::instance());
}

} // namespace SetupWizard
