#include "tools/curve_send.h"

#include "model/dsmodule_catalogue.h"
#include "model/gestgen.h"
#include "model/curve_tables.h"

namespace CurveSend {

namespace {

constexpr int kDeviceScale = 100;

QString shown(double value) {
    return GestGen::Format(value, QStringLiteral("0.00"));
}

} // namespace

QString CheckCurve(const BoxTexts& xTexts, const BoxTexts& yTexts, int16_t curveType) {
    FrmTablePoints::CurvePoints points;
    for (int16_t i = 1; i <= kPoints; ++i) {
        const QString& text = yTexts[size_t(i - 1)];
        if (!GestGen::TypedNumber(text)) return NotANumberText(i, text);
        points.X(i) = GestGen::ValSingle(xTexts[size_t(i - 1)]);
        points.Y(i) = GestGen::ValSingle(text);
        if (!(points.Y(i) >= kMinimumY && points.Y(i) <= kMaximumY))
            return QStringLiteral("Point %1: %2 is outside 0..100 %").arg(i).arg(shown(points.Y(i)));
    }
    for (int16_t i = 1; i <= kPoints; ++i) {
        const float y = float(points.Y(i));
        const std::optional<float> allowed = FrmTablePoints::PuntoYVerificato(points, i, y, curveType);
        if (!allowed) return QStringLiteral("Point %1: %2 cannot be checked").arg(i).arg(shown(y));
        if (*allowed != y)
            return QStringLiteral("Point %1: %2 breaks the rising curve (allowed %3)")
                .arg(i)
                .arg(shown(y), shown(*allowed));
    }
    return QString();
}

Result Send(const BoxTexts& yTexts, const Io& io) {
    Result r;
    for (int16_t i = 1; i <= kPoints && r.ok && io.stillRunning(); ++i) {
        // focus may be left empty; write and stillRunning are called without a test and must be
        // set.
        if (io.focus) io.focus(i);
        DSModule::SetUserCurvePoint(i, GestGen::ValDouble(yTexts[size_t(i - 1)]));
        const std::optional<QString> data = DSModule::ScaledWriteText(DSModule::GetUserCurvePoint(i), kDeviceScale);
        // Point 1 maps to index 51 and point 16 to 66. Without a data text nothing is written, and
        // the point counts as failed.
        r.ok = data && io.write(DSModule::GetHARTParNum(int16_t(kFirstIndex + i - 1)), *data);
        if (r.ok) ++r.sent;
    }
    // Asked once more after the loop, so an operation that ended during the last write counts as
    // aborted even with all the points sent.
    r.aborted = !io.stillRunning();
    return r;
}

QString NotANumberText(int point, const QString& text) {
    return QStringLiteral("Point %1: \"%2\" is not a number").arg(point).arg(text.trimmed());
}

QString SendingText() {
    return QStringLiteral("Table Sending...");
}
QString CompletedText() {
    return QStringLiteral("Sending completed successfully");
}
QString FailedText() {
    return QStringLiteral("Sending failed");
}
QString AbortedText() {
    return QStringLiteral("Table Sending aborted");
}

QString ResultText(const Result& result) {
    // A failure outranks an abort when both are set.
    if (!result.ok) return FailedText();
    return result.aborted ? AbortedText() : CompletedText();
}

} // namespace CurveSend
