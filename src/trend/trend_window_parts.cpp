/*
 * Connects the trend window to the plot engine and carries out its File menu. Mouse events of the
 * plot go straight to the graph's gestures. Each menu entry runs its dialog and file work through
 * inFileOperation, which holds OpFileDialog for that time, so a second entry does nothing until
 * the first has finished.
 */
#include "trend/trend_window_parts.h"

#include "link/dialogs.h"
#include "link/interlock.h"
#include "link/program_state.h"

#include <QAbstractButton>
#include <QWidget>

namespace Trend {

// The plot is the context of the connections, so they end with it. The graph is captured by
// reference and must live as long as the plot can send events.
void ConnectPlotGestures(PictureBox& plot, clsGraph& graph) {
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

bool ArrowKeyStopsAtView(int qtKey, const QWidget* focus, const QWidget* plot) {
    const bool arrow =
        qtKey == Qt::Key_Left || qtKey == Qt::Key_Right || qtKey == Qt::Key_Up || qtKey == Qt::Key_Down;
    // With no focus widget the key passes on. The cast also matches classes derived from
    // QAbstractButton, such as check boxes and radio buttons.
    return arrow && focus && (focus == plot || qobject_cast<const QAbstractButton*>(focus));
}

// File menu --------------------------------------------------------------------------------

namespace FileMenu {

namespace {

// Runs work inside the file-dialog operation; nothing while one runs already.
template <class Work> void inFileOperation(TrendFileHost& host, Work work) {
    if (General::OperationBusy(OpFileDialog)) return;
    General::BeginOperation(OpFileDialog);
    // Called after BeginOperation, since beginning the operation is what ends a running trend.
    host.TrendStopped();
    // A return inside work, as after a cancelled dialog, leaves only the lambda, so EndOperation
    // still runs.
    work();
    General::EndOperation(OpFileDialog);
}

void caricaValori(TrendFileHost& host, int set) {
    const QString path = Dialogs::openFileName(host.DialogParent(), QString(), kValuesFilter);
    if (path.isEmpty()) return;
    // The host also serves as the TrendBoxes, and the dead band goes in by reference, so a live
    // load updates the program state. Errors are reported inside the call, hence the unused
    // result.
    CaricaValoriSonda(path, set, host.Grafico(), host, programState().CurveDeadBand);
}

} // namespace

void SaveImage(TrendFileHost& host) {
    inFileOperation(host, [&] {
        const QString path = Dialogs::saveFileName(host.DialogParent(), QString(), kImageFilter);
        if (path.isEmpty()) return;
        // The qualifier is needed: inside FileMenu the plain name finds the menu handler and hides
        // the function that writes the file.
        if (const auto error = Trend::SaveImage(host.PlotImage(), path))
            Util::ReportSubError(*error, QStringLiteral("SalvaImmagine"));
    });
}

void SaveValues(TrendFileHost& host) {
    inFileOperation(host, [&] {
        const QString path = Dialogs::saveFileName(host.DialogParent(), QString(), kValuesFilter);
        if (path.isEmpty()) return;
        if (const auto error = SalvaValoriSonda(path, host.Grafico(), host, programState().CurveDeadBand))
            Util::ReportSubError(*error, QStringLiteral("SalvaValoriSonda"));
    });
}

void LoadValues(TrendFileHost& host) {
    inFileOperation(host, [&] { caricaValori(host, 0); });
}

void GraphCompare(TrendFileHost& host) {
    inFileOperation(host, [&] {
        // Before the dialog: a cancel leaves an empty comparison set with the live settings.
        PrepareComparison(host.Grafico());
        caricaValori(host, 1);
    });
}

} // namespace FileMenu

} // namespace Trend
