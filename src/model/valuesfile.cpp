#include "model/valuesfile.h"

#include "model/gestgen.h"
#include "model/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <cmath>
#include <limits>

namespace ValuesFile {

namespace {

// A header or point line is a few hundred characters at most.
constexpr qsizetype kMaxLineChars = 1024;
constexpr double kMax32 = 2147483647.0;
constexpr double kMin32 = -2147483648.0;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A whole number of at most 10 digits after an optional minus, within 32 bits.
std::optional<int64_t> wholeNumber(const QString& word) {
    qsizetype i = word.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = word.size() - i;
    if (digits < 1 || digits > 10) return std::nullopt;
    int64_t v = 0;
    for (; i < word.size(); ++i) {
        if (!isDigit(word[i])) return std::nullopt;
        v = v * 10 + (word[i].unicode() - u'0');
    }
    if (word.startsWith(u'-')) v = -v;
    if (double(v) > kMax32 || double(v) < kMin32) return std::nullopt;
    return v;
}

// The dead band: a whole number, or one with a fraction after "." or "," (the digits on
// either side may be missing: ".5" as older files hold it), with or without an exponent
// ("1e-05", "1E-05"), within 32 bits.
std::optional<double> deadBandNumber(const QString& word) {
    if (auto whole = wholeNumber(word)) return double(*whole);
    qsizetype i = word.startsWith(u'-') ? 1 : 0;
    int digits = 0;
    for (; i < word.size() && isDigit(word[i]); ++i) ++digits;
    if (i < word.size() && (word[i] == u'.' || word[i] == u',')) {
        for (++i; i < word.size() && isDigit(word[i]); ++i) ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < word.size() && (word[i] == u'e' || word[i] == u'E')) {
        ++i;
        if (i < word.size() && (word[i] == u'+' || word[i] == u'-')) ++i;
        int exponentDigits = 0;
        for (; i < word.size() && isDigit(word[i]); ++i) ++exponentDigits;
        if (exponentDigits == 0 || exponentDigits > 3) return std::nullopt;
    }
    if (i != word.size()) return std::nullopt;
    QByteArray text = word.toLatin1();
    text.replace(',', '.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v > kMax32 || v < kMin32) return std::nullopt;
    return v;
}

// The numbers of a line: its blank-parted words, without the empty words that the
// leading and trailing blanks give.
QStringList numbersOf(const QString& line) {
    QStringList words = GestGen::DividiParole(line);
    if (!words.isEmpty() && words.first().isEmpty()) words.removeFirst();
    if (!words.isEmpty() && words.last().isEmpty()) words.removeLast();
    return words;
}

QString shown(const QString& word) {
    return word.size() > 20 ? word.left(20) + QStringLiteral("...") : word;
}

QString checkHeader(const QStringList& words, Contents& contents) {
    const qsizetype n = words.size();
    if (n != kHeaderNumbers && n > kShortHeaderMax)
        return QStringLiteral("the header holds %1 numbers; it holds %2").arg(n).arg(kHeaderNumbers);
    const std::optional<double> deadBand = deadBandNumber(words[0]);
    if (!deadBand)
        return QStringLiteral("the dead band \"%1\" is not a number of 32 bits").arg(shown(words[0]));
    std::array<int64_t, kHeaderNumbers> v{};
    for (qsizetype k = 1; k < n; ++k) {
        const std::optional<int64_t> value = wholeNumber(words[k]);
        if (!value) return QStringLiteral("\"%1\" is not a whole number of 32 bits").arg(shown(words[k]));
        v[size_t(k)] = *value;
    }
    contents.hasHeader = true;
    contents.header.deadBand = *deadBand;
    if (n != kHeaderNumbers) return QString();
    for (size_t b = 0; b < kHeaderBoxes.size(); ++b) {
        const int64_t state = v[1 + 2 * b];
        const int64_t color = v[2 + 2 * b];
        if (state < 0 || state > 2)
            return QStringLiteral("the state %1 of box %2 is not 0, 1 or 2").arg(state).arg(kHeaderBoxes[b]);
        if (color < 0 || color > 0xFFFFFF)
            return QStringLiteral("the colour %1 of box %2 is no colour").arg(color).arg(kHeaderBoxes[b]);
        contents.header.boxes[size_t(kHeaderBoxes[b])] = {int16_t(state), uint32_t(color)};
    }
    contents.hasBoxes = true;
    return QString();
}

QString checkPoint(const QStringList& words, Contents& contents) {
    if (words.size() != kPointNumbers)
        return QStringLiteral("it holds %1 numbers; a point holds %2").arg(words.size()).arg(kPointNumbers);
    Sample sample{};
    for (int k = 0; k < kPointNumbers; ++k) {
        const std::optional<int64_t> value = wholeNumber(words[k]);
        if (!value) return QStringLiteral("\"%1\" is not a whole number of 32 bits").arg(shown(words[k]));
        sample[size_t(kPointSlots[size_t(k)])] = int32_t(*value);
    }
    contents.samples.push_back(sample);
    return QString();
}

} // namespace

QByteArray NumberText(double value) {
    QByteArray text(value < 0 ? "-" : " ");
    const double a = std::abs(value);
    if (a == std::floor(a) && a < 1e15) {
        text += QByteArray::number(qint64(a));
    } else {
        // Plain decimal digits, as few as give the value back exactly: never an exponent,
        // which a reader of whole numbers and fractions would not take. The system's
        // decimal comma stays as the file has always had it; any other separator
        // (Arabic, Persian) becomes "." so the file stays plain text that every reader takes.
        QByteArray digits = QByteArray::number(a, 'f', QLocale::FloatingPointShortest);
        if (QLocale().decimalPoint() == QStringLiteral(",")) digits.replace('.', ',');
        text += digits;
    }
    return text + ' ';
}

QByteArray HeaderLine(const Header& header) {
    QByteArray line = NumberText(header.deadBand);
    for (int n : kHeaderBoxes) {
        const Box& box = header.boxes[size_t(n)];
        line += NumberText(box.state);
        line += NumberText(double(box.color));
    }
    return line + "\r\n";
}

QByteArray PointLine(const Sample& sample) {
    QByteArray line;
    for (int slot : kPointSlots)
        line += NumberText(sample[size_t(slot)]);
    return line + "\r\n";
}

QByteArray FileBytes(const Header& header, const std::vector<Sample>& samples) {
    QByteArray bytes = HeaderLine(header);
    bytes.reserve(bytes.size() + qsizetype(samples.size()) * 64);
    for (const Sample& s : samples)
        bytes += PointLine(s);
    return bytes;
}

std::optional<Util::RunError> Write(const QString& path, const Header& header,
                                    const std::vector<Sample>& samples) {
    return Util::SaveFileBytes(path, FileBytes(header, samples));
}

ReadResult Parse(const QByteArray& bytes) {
    ReadResult result;
    if (bytes.size() > kMaxFileBytes) {
        result.problem = QStringLiteral("the file is too large for a trend values file");
        return result;
    }
    // Latin-1 keeps every byte one character: anything but digits, signs and blanks is
    // refused below, whatever its encoding.
    QString text = QString::fromLatin1(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n'); // a line ended by CR alone is a line too
    Contents contents;
    int number = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        ++number;
        const QStringView lineView = QStringView(text).mid(start, end - start);
        start = end + 1;
        if (lineView.size() > kMaxLineChars) {
            result.badLine = number;
            result.problem = QStringLiteral("the line is too long");
            return result;
        }
        const QString line = lineView.toString();
        if (line.trimmed().isEmpty()) continue; // blank lines are no points
        const QStringList words = numbersOf(line);
        QString problem;
        if (words.isEmpty())
            problem = QStringLiteral("it holds no numbers");
        else
            problem = contents.hasHeader ? checkPoint(words, contents) : checkHeader(words, contents);
        if (!problem.isEmpty()) {
            result.badLine = number;
            result.problem = problem;
            return result;
        }
    }
    result.contents = std::move(contents);
    return result;
}

ReadResult Read(const QString& path) {
    ReadResult result;
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        result.fileError = Util::FileRunError(file, errno);
        return result;
    }
    if (file.size() > kMaxFileBytes) {
        result.problem = QStringLiteral("the file is too large for a trend values file");
        return result;
    }
    errno = 0;
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.fileError = Util::FileRunError(file, errno);
        return result;
    }
    return Parse(bytes);
}

QString ProblemText(const ReadResult& result, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (result.fileError) return QStringLiteral("%1: %2").arg(name, result.fileError->description);
    if (result.problem.isEmpty()) return QString();
    if (result.badLine == 0) return QStringLiteral("%1: %2").arg(name, result.problem);
    return QStringLiteral("%1, line %2: %3").arg(name).arg(result.badLine).arg(result.problem);
}

} // namespace ValuesFile
