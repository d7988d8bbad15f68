/*
 * Turns live values into the text lines of a recording and checks what the user typed for it.
 * RecordLine picks values out of devVar by index, brings each to text through GeneralText, formats
 * it with FormattaNumero and joins the fields. CheckFileName and CheckPeriod return a message or
 * nothing, and PeriodMs converts a text that CheckPeriod has let through. SystemClock hands out
 * the one clock of the process.
 */
#include "model/recorder_file.h"

#include "model/dsmodule_binding.h"
#include "model/gestgen.h"

#include <QElapsedTimer>
#include <cmath>

namespace Recorder {

QString GeneralText(float value) {
    if (!std::isfinite(value)) return QString();
    QString text = QString::number(double(value), 'g', 7);
    // The exponent as the general number format writes it: "1E+07", "1E-05".
    const qsizetype e = text.indexOf(u'e');
    // The sign is split off so that the digits alone are padded to two: 12345678 arrives as
    // "1.234568e+07" and leaves as "1.234568E+07".
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        const QChar sign = exponent.startsWith(u'-') ? u'-' : u'+';
        if (exponent.startsWith(u'-') || exponent.startsWith(u'+')) exponent.remove(0, 1);
        text = text.left(e) + QStringLiteral("E") + sign + exponent.rightJustified(2, u'0');
    }
    return text;
}

QString RecordLine(float elapsedSeconds, const std::array<float, 8>& devVar) {
    const float act = devVar[DSModule::DevVarActPos];
    const float req = devVar[DSModule::DevVarReqPos];
    // If either position is inf or nan, so is the difference, and the error field stays empty with
    // it.
    const float error = req - act;
    const QString fields[8] = {
        GestGen::FormattaNumero(QString::number(double(elapsedSeconds), 'f', 6), QStringLiteral("0.000")),
        GestGen::FormattaNumero(GeneralText(act), QString()),
        GestGen::FormattaNumero(GeneralText(req), QString()),
        GestGen::FormattaNumero(GeneralText(error), QString()),
        GestGen::FormattaNumero(GeneralText(devVar[DSModule::DevVarInput]), QString()),
        GestGen::FormattaNumero(GeneralText(devVar[DSModule::DevVarPI]), QStringLiteral("0.00")),
        GestGen::FormattaNumero(GeneralText(devVar[DSModule::DevVarPA]), QStringLiteral("0.00")),
        GestGen::FormattaNumero(GeneralText(devVar[DSModule::DevVarDP]), QStringLiteral("0.00")),
    };
    QString line;
    for (const QString& field : fields)
        line += field + QStringLiteral(", ");
    return line + QStringLiteral("\r\n");
}

std::optional<QString> CheckFileName(const QString& name) {
    if (name.trimmed().isEmpty()) return QStringLiteral("File not defined");
    return std::nullopt;
}

std::optional<QString> CheckPeriod(const QString& text) {
    const std::optional<double> typed = GestGen::TypedNumber(text);
    if (!typed) return QStringLiteral("Freq. is not a Number");
    const double v = *typed;
    // The limits apply before rounding: 249.8 is refused although it would round to 250.
    if (v < MinPeriodMs || v > MaxPeriodMs)
        return QStringLiteral("Freq. out of range %1 %2").arg(MinPeriodMs).arg(MaxPeriodMs);
    return std::nullopt;
}

// Does no range check of its own, so call CheckPeriod first. Rounding comes before the cast, which
// alone would cut 999.7 to 999.
int PeriodMs(const QString& text) {
    return int(GestGen::RoundHalfEven(GestGen::ValDouble(text)));
}

namespace {
class SteadyClock final : public Clock {
public:
    // Started once and never restarted, so readings count from construction and only differences
    // between them matter.
    SteadyClock() { m_timer.start(); }
    int64_t monotonicMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};
} // namespace

const Clock& SystemClock() {
    // Built on the first call and kept until the process ends, so the reference stays valid for
    // callers that hold it.
    static const SteadyClock clock;
    return clock;
}

} // namespace Recorder
