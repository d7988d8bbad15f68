/*
 * Links the trend window to the engine: mouse signals are forwarded, two predicates decide where
 * an arrow key goes, and the file entries run through one common wrapper. The wrapper holds
 * OpFileDialog from before the dialog until the work is done, and tells the host in between that
 * the trend has stopped. Both loading entries share a helper whose set number picks the target.
 */
#include "trend_windows/trend_window_parts.h"

#include "console/dialogs.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "link/runerror.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace Trend {

void ConnectPlotGestures(PictureBox& plot, clsGraph& graph) {
    // The plot is also the context object, so these connections end with it; the graph is captured
    // by reference and must live as long as the plot can emit.
    QObject::connect(
        &plot, &PictureBox::MouseDown, &plot,
        [&graph](int button, int shift, double x, double y) { graph.MouseDown(button, shift, x, y); });
    QObject::connect(
        &plot, &PictureBox::MouseMove, &plot,
        [&graph](int button, int shift, double x, double y) { graph.MouseMove(button, shift, x, y); });
    QObject::connect(&plot, &PictureBox::MouseUp, &plot, [&graph](int button, int shift, double x, double y) {
        graph.MouseUp(button, shift, x, y);
    });
    QObject::connect(&plot, &PictureBox::DblClick, &plot, [&graph] { graph.DblClick(); });
}

// Key preview ------------------------------------------------------------------------------

int ViewKeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    default:
        return 0;
    }
}

// Left on the focused plot gives true. If the same event travels on to the parent, receiver no
// longer equals focus and the result is false, so one press is not handled twice.
bool KeyReachesView(int qtKey, const QObject* receiver, const QWidget* focus, const QWidget* openPopup) {
    if (ViewKeyCode(qtKey) == 0 || openPopup) return false;
    // A key the focus widget leaves goes on to its parents, whose filters see it again.
    if (!receiver || receiver != focus) return false;
    // The menu bar walked with the keyboard (after Alt) has the focus itself.
    return !qobject_cast<const QMenuBar*>(receiver) && !qobject_cast<const QMenu*>(receiver);
}

bool ArrowKeyStopsAtView(int qtKey, const QWidget* focus, const QWidget* plot) {
    // QAbstractButton covers check boxes as well as push buttons. With no focus widget the answer
    // is false, even for an arrow key.
    return ViewKeyCode(qtKey) != 0 && focus && (focus == plot || qobject_cast<const QAbstractButton*>(focus));
}

// File menu --------------------------------------------------------------------------------

namespace FileMenu {

namespace {

// Runs work inside the file-dialog operation; nothing while one runs already.
template <class Work> void inFileOperation(TrendFileHost& host, Work work) {
    // Tested before BeginOperation so that a refused call neither begins nor ends the operation
    // another call still holds.
    if (General::OperationBusy(OpFileDialog)) return;
    General::BeginOperation(OpFileDialog);
    host.TrendStopped();
    work();
    // The early returns in the work leave only the lambda, so a cancelled dialog still gets here;
    // otherwise the operation would stay busy and block the next file entry.
    General::EndOperation(OpFileDialog);
}

void caricaValori(TrendFileHost& host, int set) {
    const QString path =
        Dialogs::openFileName(host.DialogParent(), QString(), Dialogs::FileKind::TrendValues);
    if (path.isEmpty()) return;
    CaricaValoriSonda(path, set, host.Grafico(), host, programState().CurveDeadBand);
}

} // namespace

void SaveImage(TrendFileHost& host) {
    inFileOperation(host, [&] {
        const QString path =
            Dialogs::saveFileName(host.DialogParent(), QString(), Dialogs::FileKind::TrendImage);
        if (path.isEmpty()) return;
        // The qualification is needed: inside FileMenu a plain SaveImage would find the menu
        // handler and hide the function that writes the image.
        if (const auto error = Trend::SaveImage(host.PlotImage(), path))
            Util::ReportFailedWrite(*error, QStringLiteral("SalvaImmagine"), path,
                                    QStringLiteral("Save Image"));
    });
}

void SaveValues(TrendFileHost& host) {
    inFileOperation(host, [&] {
        const QString path =
            Dialogs::saveFileName(host.DialogParent(), QString(), Dialogs::FileKind::TrendValues);
        if (path.isEmpty()) return;
        // The result tests true only when it holds an error, so a successful save passes without a
        // message.
        if (const auto error = SalvaValoriSonda(path, host.Grafico(), host, programState().CurveDeadBand))
            Util::ReportFailedWrite(*error, QStringLiteral("SalvaValoriSonda"), path,
                                    QStringLiteral("Save Values"));
    });
}

void LoadValues(TrendFileHost& host) {
    inFileOperation(host, [&] { caricaValori(host, 0); });
}

void GraphCompare(TrendFileHost& host) {
    // The preparation stands inside the wrapper, so a call refused as busy leaves the comparison
    // set untouched.
    inFileOperation(host, [&] {
        // Before the dialog: a cancel leaves an empty comparison set with the live settings.
        PrepareComparison(host.Grafico());
        caricaValori(host, 1);
    });
}

} // namespace FileMenu

} // namespace Trend
