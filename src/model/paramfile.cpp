#include "model/paramfile.h"

#include "model/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "model/dsmodule_texts.h"
#include "model/gestgen.h"
#include "model/param_transfer.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace ParamFile {

namespace {

const QString kKeyStart = QStringLiteral("Cfg_Param-");
const QString kKeyEnd = QStringLiteral(" = ");
constexpr int kShownValueChars = 40;

DSModule::FileKind kindOf(int16_t index) {
    const DSModule::CatalogueRow* row = DSModule::Row(index);
    return row ? row->file : DSModule::FileKind::None;
}

// A code followed by its text: "3  - User curve".
QString codeWithText(int code, const QString& text) {
    return QString::number(code) + QStringLiteral("  - ") + text.trimmed();
}

// ---- Reading ---------------------------------------------------------------------------

enum class NumberKind { None, Value, DoesNotFit };

struct Number {
    NumberKind kind = NumberKind::None;
    double value = 0;
};

bool isInfOrNanWord(const QString& text) {
    QString t = text.trimmed().toLower();
    if (t.startsWith(u'+') || t.startsWith(u'-')) t.remove(0, 1);
    return t == QLatin1String("inf") || t == QLatin1String("infinity") || t == QLatin1String("nan");
}

// The numeric test of the file's values: the written form of a number without digit
// groups. A number beyond a double, inf and nan do not fit any target.
Number numberOf(const QString& text) {
    if (isInfOrNanWord(text)) return {NumberKind::DoesNotFit, 0};
    if (!GestGen::IsNumericForm(text)) return {};
    const double v = GestGen::ValDouble(text);
    if (!std::isfinite(v)) return {NumberKind::DoesNotFit, 0};
    return {NumberKind::Value, v};
}

bool fitsSingle(double v) {
    return std::fabs(v) <= double(std::numeric_limits<float>::max());
}

template <class Int> bool wholeFits(double v, Int& out) {
    const double r = GestGen::RoundHalfEven(v);
    if (r < double(std::numeric_limits<Int>::min()) || r > double(std::numeric_limits<Int>::max()))
        return false;
    out = Int(r);
    return true;
}

// The first word of a code line: up to the first blank, or the whole rest.
QString firstWord(const QString& rest) {
    const qsizetype blank = rest.indexOf(u' ');
    return blank < 0 ? rest : rest.left(blank);
}

// The index whose key starts the line; -1 when none does. The index is written in
// plain decimal digits, without leading zeros.
int16_t keyIndex(const QString& line) {
    if (!line.startsWith(kKeyStart)) return -1;
    qsizetype i = kKeyStart.size();
    const qsizetype digitsStart = i;
    while (i < line.size() && i - digitsStart < 3 && line.at(i) >= u'0' && line.at(i) <= u'9')
        ++i;
    if (i == digitsStart) return -1;
    const QStringView digits = QStringView(line).mid(digitsStart, i - digitsStart);
    if (digits.size() > 1 && digits.at(0) == u'0') return -1;
    const int index = digits.toInt();
    if (index >= IndexCount) return -1;
    if (QStringView(line).mid(i, kKeyEnd.size()) != kKeyEnd) return -1;
    return int16_t(index);
}

QString shownValue(const QString& value) {
    const QString t = value.trimmed();
    return t.size() > kShownValueChars ? t.left(kShownValueChars) + QStringLiteral("...") : t;
}

// A line whose value cannot be taken: "Line n: the value of Cfg_Param-i <what> (value)".
Refusal badValue(int line, int16_t index, const QString& value, const char* what) {
    return {line, QStringLiteral("Line %1: the value of Cfg_Param-%2 %3 (%4)")
                      .arg(line)
                      .arg(index)
                      .arg(QLatin1String(what), shownValue(value))};
}

Refusal doesNotFit(int line, int16_t index, const QString& value) {
    return badValue(line, index, value, "does not fit");
}

// The device value a line's number carries exactly, for the index's wire type and
// scale (DSModule::RawOfFieldNumber); none for a line without a number.
std::optional<double> deviceValueOf(int16_t index, const Number& n) {
    const DSModule::CatalogueRow* row = DSModule::Row(index);
    if (!row || n.kind != NumberKind::Value) return std::nullopt;
    return DSModule::RawOfFieldNumber(*row, n.value);
}

// Stages one line's value for its index; a refusal when the value does not fit.
std::optional<Refusal> stage(Loaded& out, int line, int16_t index, const QString& rest) {
    using DSModule::FileKind;
    // The last line of an index wins, a line without a device value too.
    std::optional<double>& device = out.device[size_t(index)];
    device.reset();
    switch (kindOf(index)) {
    case FileKind::T: {
        const Number n = numberOf(rest);
        if (n.kind == NumberKind::DoesNotFit || (n.kind == NumberKind::Value && !fitsSingle(n.value)))
            return doesNotFit(line, index, rest);
        out.text[size_t(index)] =
            n.kind == NumberKind::Value ? GestGen::SingleText(float(n.value)) : QString();
        device = deviceValueOf(index, n);
        return std::nullopt;
    }
    case FileKind::C: {
        // The value is read from the blank before it on by the number-prefix rule.
        const double v = GestGen::ValDouble(QStringLiteral(" ") + rest);
        if (isInfOrNanWord(rest) || !std::isfinite(v)) return doesNotFit(line, index, rest);
        out.ticked[size_t(index)] = v == 1;
        // The device's own value (an enable of 3 shows unticked) only from a number.
        device = deviceValueOf(index, numberOf(rest));
        return std::nullopt;
    }
    case FileKind::L:
    case FileKind::O:
    case FileKind::S: {
        const QString word = firstWord(rest);
        const Number n = numberOf(word);
        int16_t code = -1;
        if (n.kind == NumberKind::DoesNotFit || (n.kind == NumberKind::Value && !wholeFits(n.value, code)))
            return doesNotFit(line, index, word);
        // A size or option code the window has no place for would be shown as another
        // one (a size of 50 as LARGE) or as none: a bad value, not a choice. -1 is the
        // file's "nothing chosen". A list shows a code it does not offer as its text,
        // unselected, which the Data Check then refuses.
        if (n.kind == NumberKind::Value && code != -1 &&
            ((kindOf(index) == FileKind::S && !DSModule::IsActSizeCode(code)) ||
             (kindOf(index) == FileKind::O && !DSModule::IsOptionCode(index, code))))
            return badValue(line, index, word, "is none of its codes");
        // A size line without a number sets nothing; a list or option line clears.
        if (n.kind == NumberKind::Value || kindOf(index) != FileKind::S) out.code[size_t(index)] = code;
        // -1 (nothing chosen) and a rounded code are no device value.
        device = deviceValueOf(index, n);
        return std::nullopt;
    }
    case FileKind::V: {
        const Number n = numberOf(rest);
        if (n.kind == NumberKind::DoesNotFit) return doesNotFit(line, index, rest);
        if (n.kind == NumberKind::None) return std::nullopt; // only a number sets the store
        if (index == 68 || index == 69) {
            int32_t mask = 0;
            if (!wholeFits(n.value, mask)) return doesNotFit(line, index, rest);
            // 65536 is the file's "not defined", no mask a device holds.
            const bool defined = mask >= 0 && mask <= 65535;
            out.mask[size_t(index)] = defined ? mask : DSModule::kDigOutCfgUndefined;
            if (defined) device = deviceValueOf(index, n);
        } else {
            if (!fitsSingle(n.value)) return doesNotFit(line, index, rest);
            out.point[size_t(index)] = n.value;
            device = deviceValueOf(index, n);
        }
        return std::nullopt;
    }
    case FileKind::None:
        break;
    }
    return std::nullopt;
}

bool isBinaryByte(uint8_t b) {
    return (b < 0x20 && b != '\t') || b == 0x7F;
}

// The lines of a text, each without its end. CR LF, LF and CR alone each end a line
// (files from other systems and editors end lines with either), so a CR LF is one end,
// not a line and an empty one.
struct TextLines {
    QStringList lines;
    bool lastEnded = true; // false: the text's last line has no line end
};

TextLines splitLines(const QString& text) {
    TextLines out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        out.lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) {
        out.lines << text.mid(start);
        out.lastEnded = false;
    }
    return out;
}

} // namespace

QString Key(int16_t index) {
    return kKeyStart + QString::number(index) + kKeyEnd;
}

std::optional<QString> SavedValue(int16_t index, const ParamTransfer::ConfigValues& values,
                                  const std::function<QString(int16_t)>& listText) {
    using DSModule::FileKind;
    const DSModule::CatalogueRow* row = DSModule::Row(index);
    if (!row) return std::nullopt;
    // A field unchanged since the device gave its value saves that value, exactly: the
    // text shown is rounded (Kp 3.35 shows "3.3", an enable of 3 an unticked box).
    const std::optional<double> device = values.DeviceValue(index);
    const std::optional<QString> deviceText = device ? DSModule::RawFieldText(*row, *device) : std::nullopt;
    const auto codeOr = [&](int shown) { return deviceText ? int(*device) : shown; };
    switch (row->file) {
    case FileKind::T:
        // A decimal separator outside ASCII (Arabic and Persian locales) is written as
        // ".", so that the file stays ASCII and reads back anywhere.
        return deviceText ? *deviceText : GestGen::DeviceNumberText(values.FieldText(index));
    case FileKind::C:
        return QString::number(codeOr(values.CheckValue(index)));
    case FileKind::L: {
        const int code = codeOr(values.ListCode(index));
        QString shown = listText ? listText(index).trimmed() : QString();
        // A list that shows nothing (a fresh start) is saved with its code's name.
        if (shown.isEmpty() && code >= std::numeric_limits<int16_t>::min() &&
            code <= std::numeric_limits<int16_t>::max())
            shown = DSModule::CmbCfg_ParamText(index, int16_t(code));
        return codeWithText(code, shown);
    }
    case FileKind::O: {
        const int code = codeOr(values.OptionCode(index));
        return codeWithText(code, DSModule::OptCfg_ParamText(index, int16_t(code)));
    }
    case FileKind::S: {
        const int code = codeOr(values.SizeCode());
        return codeWithText(code, DSModule::ActSizeText(int16_t(code)));
    }
    case FileKind::V:
        if (deviceText) return *deviceText;
        if (index == 68 || index == 69) return QString::number(values.DigOutCfg(int16_t(index - 67)));
        return GestGen::SingleText(values.UserCurvePoint(int16_t(index - 50)));
    case FileKind::None:
        break;
    }
    return std::nullopt;
}

QByteArray Compose(const ParamTransfer::ConfigValues& values,
                   const std::function<QString(int16_t)>& listText) {
    QString text;
    for (int16_t i = 0; i < IndexCount; ++i)
        if (const std::optional<QString> value = SavedValue(i, values, listText))
            text += Key(i) + *value + QStringLiteral("\r\n");
    return text.toLatin1();
}

bool Loaded::sets(int16_t index) const {
    if (index < 0 || index >= IndexCount) return false;
    const size_t i = size_t(index);
    return text[i] || ticked[i] || code[i] || point[i] || mask[i];
}

ReadResult Read(const QByteArray& bytes) {
    ReadResult result;
    if (bytes.size() > MaxFileBytes) {
        result.refusal = {
            0,
            QStringLiteral("The file is larger than a parameter file can be (%1 bytes)").arg(bytes.size())};
        return result;
    }
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);

    const TextLines lines = splitLines(QString::fromLatin1(data));
    for (qsizetype n = 0; n < lines.lines.size(); ++n) {
        for (const QChar c : lines.lines.at(n)) {
            const auto b = uint8_t(c.unicode());
            if (!isBinaryByte(b)) continue;
            const int line = int(n + 1);
            result.refusal = {line,
                              QStringLiteral("Line %1 holds binary data (byte %2): not a parameter file")
                                  .arg(line)
                                  .arg(QString::number(b, 16).toUpper().rightJustified(2, u'0'))};
            return result;
        }
    }

    Loaded loaded;
    for (qsizetype n = 0; n < lines.lines.size(); ++n) {
        const QString& l = lines.lines.at(n);
        const int16_t index = keyIndex(l);
        if (index < 0 || kindOf(index) == DSModule::FileKind::None) continue;
        ++loaded.keyLines;
        if (std::optional<Refusal> refusal = stage(loaded, int(n + 1), index, l.mid(Key(index).size()))) {
            result.refusal = *refusal;
            return result;
        }
    }
    if (loaded.keyLines == 0) {
        result.refusal = {0, QStringLiteral("The file holds no parameter line (Cfg_Param-n = value)")};
        return result;
    }
    // Every line the tool writes ends with CR LF: a last line without its end was cut.
    if (!lines.lastEnded) {
        const int last = int(lines.lines.size());
        result.refusal = {last, QStringLiteral("Line %1 has no line end: the file was cut short").arg(last)};
        return result;
    }
    result.loaded = loaded;
    return result;
}

} // namespace ParamFile
