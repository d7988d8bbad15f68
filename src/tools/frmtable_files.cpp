// FrmTable's Send and its file menu: the curve sent point by point to the positioner,
// the curve table saved and loaded, the reference curve loaded. The checks and the
// file formats live in curve_send and curve_files; this is the window's side of them.
#include "tools/frmtable.h"

#include "console/dialogs.h"
#include "link/eventlist.h"
#include "link/hart_request_seam.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "link/runerror.h"
#include "link/util.h"
#include "model/curve_files.h"
#include "tools/curve_send.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kMaxRetry = 5;

// The texts of the X and Y boxes as shown.
void boxTexts(const FrmTable& t, CurveSend::BoxTexts& xs, CurveSend::BoxTexts& ys) {
    for (int i = 1; i <= FrmTable::PointCount; ++i) {
        xs[size_t(i - 1)] = t.TX(i)->text();
        ys[size_t(i - 1)] = t.TY(i)->text();
    }
}

} // namespace

void FrmTable::connectSending() {
    connect(CmdInvia, &QPushButton::clicked, this, &FrmTable::CmdInvia_Click);
    connect(MnuSave, &QAction::triggered, this, &FrmTable::MnuSave_Click);
    connect(MnuLoad, &QAction::triggered, this, &FrmTable::MnuLoad_Click);
    connect(MnuTCurve, &QAction::triggered, this, &FrmTable::MnuTCurve_Click);
}

void FrmTable::CmdInvia_Click() {
    // A click that arrives while a point is being written is the same sending.
    if (General::OperationBusy(OpTableSend)) return;
    CurveSend::BoxTexts xs, ys;
    boxTexts(*this, xs, ys);
    // The whole curve is checked before the first write: a curve that the device would
    // take only in part is not sent at all.
    const QString refused = CurveSend::CheckCurve(xs, ys, CurveType());
    if (!refused.isEmpty()) {
        LbDialog->setText(QStringLiteral("Not sent: ") + refused);
        return;
    }

    General::BeginOperation(OpTableSend);
    // What is sent is what the boxes show now: they cannot change until the sending ends.
    lockBoxesForSending(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LbDialog->setText(CurveSend::SendingText());
    const CurveSend::Io io{
        [this](int point) { TY(point)->setFocus(); },
        [](int32_t parameter, const QString& data) { return Seams::HARTRunRequest(130, parameter, data, kMaxRetry); },
        [] { return General::OperationBusy(OpTableSend); }};
    const CurveSend::Result result = CurveSend::Send(ys, io);
    QApplication::restoreOverrideCursor();
    lockBoxesForSending(false);
    LbDialog->setText(CurveSend::ResultText(result));
    if (result.aborted) General::MsgBoxMessage(CurveSend::AbortedText(), 48, QStringLiteral("User Curve"), true);
    General::EndOperation(OpTableSend);
}

void FrmTable::MnuSave_Click() {
    fileMenu(FileAction::SaveTable);
}
void FrmTable::MnuLoad_Click() {
    fileMenu(FileAction::LoadTable);
}
void FrmTable::MnuTCurve_Click() {
    fileMenu(FileAction::LoadReference);
}

void FrmTable::fileMenu(FileAction action) {
    if (General::OperationBusy(OpFileDialog)) return;
    General::BeginOperation(OpFileDialog);
    SetSelPoint(-1);
    QString name;
    {
        // Coming back from the dialog keeps the boxes and their Set marks.
        const OwnDialogScope own(*this);
        switch (action) {
        case FileAction::SaveTable:
            name = Dialogs::saveFileName(this, MnuSave->text(), Dialogs::FileKind::CurveTable);
            break;
        case FileAction::LoadTable:
            name = Dialogs::openFileName(this, MnuLoad->text(), Dialogs::FileKind::CurveTable);
            break;
        case FileAction::LoadReference:
            name = Dialogs::openFileName(this, MnuTCurve->text(), Dialogs::FileKind::ReferenceCurve);
            break;
        }
    }
    if (!name.isEmpty()) {
        switch (action) {
        case FileAction::SaveTable:
            SalvaCurvaZW(name);
            break;
        case FileAction::LoadTable:
            CaricaCurvaZW(name);
            DisegnaTabella();
            break;
        case FileAction::LoadReference:
            CaricaCurvaTeorica(name);
            DisegnaTabella();
            break;
        }
    }
    General::EndOperation(OpFileDialog);
}

namespace {

// A file that was not written or not taken: a file error to the log and the event
// list; every failure in the message window, with the line that is wrong.
void reportFileProblem(const CurveFiles::ReadResult& result, const QString& fileName, const QString& sub,
                       const QString& title) {
    if (result.fileError) Util::ReportSubError(*result.fileError, sub);
    General::MsgBoxMessage(CurveFiles::ProblemText(result, fileName), result.fileError ? MsgCritical : MsgExclamation,
                           title, false);
}

} // namespace

bool FrmTable::SalvaCurvaZW(const QString& fileName) {
    CurveSend::BoxTexts xs, ys;
    boxTexts(*this, xs, ys);
    const std::optional<Util::RunError> error = CurveFiles::WriteTable(fileName, xs, ys);
    if (!error) return true;
    Util::ReportFailedWrite(*error, QStringLiteral("SalvaCurvaZW"), fileName, MnuSave->text());
    return false;
}

bool FrmTable::CaricaCurvaZW(const QString& fileName) {
    const CurveFiles::ReadResult r = CurveFiles::ReadTable(fileName);
    if (!r.ok()) {
        reportFileProblem(r, fileName, QStringLiteral("CaricaCurvaZW"), MnuLoad->text());
        return false;
    }
    // Points beyond the file's last line keep their boxes; the store is written by the
    // next deactivation or sending.
    for (size_t k = 0; k < r.points.size(); ++k) {
        TX(int(k) + 1)->setText(CurveFiles::GeneralText(r.points[k].x));
        TY(int(k) + 1)->setText(CurveFiles::GeneralText(r.points[k].y));
    }
    return true;
}

bool FrmTable::CaricaCurvaTeorica(const QString& fileName) {
    const CurveFiles::ReadResult r = CurveFiles::ReadReference(fileName);
    if (!r.ok()) {
        reportFileProblem(r, fileName, QStringLiteral("CaricaCurvaTeorica"), MnuTCurve->text());
        return false;
    }
    std::vector<QPointF> points;
    points.reserve(r.points.size());
    for (const CurveFiles::Point& p : r.points)
        points.emplace_back(p.x, p.y);
    SetTheoCurve(std::move(points));
    return true;
}
